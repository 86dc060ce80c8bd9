#pragma once
// The game's frame-loop service: turns the engine's periodic calls into events that plain objects can
// join, and runs one-shot and repeating actions counted on scaled frame time.
//
// Timing within a frame: the fixed-step event is raised in every physics step, the per-frame event in
// the per-frame pass, and the timed actions are counted down in the late pass, once the frame's
// per-frame work and routines are done. At time scale 0 no timed action advances; per-frame handlers
// keep running.
//
// Handlers and actions are engine callbacks: two are equal when bound to the same target and operation,
// so a caller cancels with a freshly bound callback. A callback whose target object has been destroyed
// is skipped by the events; a pending action whose target is gone is dropped when it falls due.
#include "engine/core/component.h"
#include "engine/core/event.h"

#include <cstdint>
#include <vector>

class UpdateService : public engine::Component {
public:
    using Handler = engine::Callback<>;

    // The live service, or null when there is none.
    static UpdateService* Instance();

    // Per-frame handlers. `dontDestroyOnLoad` picks the lifetime list the handler is recorded in:
    // scene-bound handlers (false) are detached by ClearAllEvents(false) before every level load.
    void AddOnUpdateHandler(Handler updateHandler, bool dontDestroyOnLoad);
    void RemoveOnUpdateHandler(const Handler& updateHandler, bool dontDestroyOnLoad);
    void AddOnFixedUpdateHandler(Handler updateHandler, bool dontDestroyOnLoad);
    void RemoveOnFixedUpdateHandler(const Handler& updateHandler, bool dontDestroyOnLoad);
    void AddOnPauseHandler(Handler onPauseHandler, bool dontDestroyOnLoad);
    void RemoveOnPauseHandler(const Handler& onPauseHandler, bool dontDestroyOnLoad);
    void AddOnUnpauseHandler(Handler OnUnpauseHandler, bool dontDestroyOnLoad);
    void RemoveOnUnpauseHandler(const Handler& OnUnpauseHandler, bool dontDestroyOnLoad);

    // One-shot actions: run once after `seconds` of scaled time (0 or less: at the next check).
    // Duplicates are allowed; each entry runs once.
    void AddActionToExecuteInSeconds(Handler action, float seconds);
    // `all` true removes every equal pending entry; false removes the oldest one.
    void RemoveActionToExecute(const Handler& action, bool all);
    void RemoveAllActionToExecute();

    // Repeating actions: first run one period after adding, then every period, at most once per frame.
    void AddActionToRepeat(Handler action, float seconds);
    void RemoveActionToRepeat(const Handler& action, bool all);
    void RemoveAllActionToRepeat();

    // Raise the pause and unpause events; nothing else changes (time scale, actions, handlers).
    void Pause();
    void Unpause();
    // The engine's global time scale: 0 stops timed play, 1 is normal speed.
    void SetTimeScale(float timeScale);

    // Drops every timed action and detaches the scene-bound handlers (and, when asked, the surviving
    // ones) that were added through this service. Handlers attached to the events directly stay.
    void ClearAllEvents(bool dontDestroyOnLoadToo);

    // Counts the timed actions down by this frame's scaled time and runs those that are due.
    void CheckActionsToExecute();

    int32_t ActionsToExecuteCount() const { return actionsToExecuteCount; }
    int32_t ActionsToRepeatCount() const { return actionsToRepeatCount; }
    // Sizes of the lifetime lists, for diagnostics.
    int RecordedHandlerCount(bool dontDestroyOnLoad) const;

    // Each event starts with one do-nothing handler that is never removed.
    engine::Event<> OnUpdateEv;
    engine::Event<> OnFixedUpdateEv;
    engine::Event<> OnPauseEv;
    engine::Event<> OnUnpauseEV;

    std::vector<Handler> actionsToRepeat;  // repeating actions, oldest first

    void OnCreate() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;
    void OnLateUpdate() override;

private:
    static void AddHandler(engine::Event<>& event, std::vector<Handler>& sceneBound, std::vector<Handler>& surviving,
                           Handler handler, bool dontDestroyOnLoad);
    static void RemoveHandler(engine::Event<>& event, std::vector<Handler>& sceneBound, std::vector<Handler>& surviving,
                              const Handler& handler, bool dontDestroyOnLoad);
    static void DetachAll(engine::Event<>& event, std::vector<Handler>& list);
    void RemoveExecuteAt(size_t index);
    void RemoveRepeatAt(size_t index);
    static void Run(const Handler& action);

    // Handlers attached through this service, split by lifetime; they serve only ClearAllEvents.
    std::vector<Handler> allUpdatesEv;
    std::vector<Handler> allNotDestroyOnLoadUpdatesEv;
    std::vector<Handler> allFixedUpdateEv;
    std::vector<Handler> allNotDestroyOnLoadFixedUpdateEv;
    std::vector<Handler> allPauseEv;
    std::vector<Handler> allNotDestroyOnLoadPauseEv;
    std::vector<Handler> allUnPauseEv;
    std::vector<Handler> allNotDestroyOnLoadUnPauseEv;

    // One-shot entries; the two lists always have the same length, equal to the count.
    int32_t actionsToExecuteCount = 0;
    std::vector<Handler> actionsToExecute;
    std::vector<float> timeToExecuteAction;  // scaled seconds left

    // Repeating entries; the three lists (with actionsToRepeat) always have the same length.
    int32_t actionsToRepeatCount = 0;
    std::vector<float> timeToRepeatAction;   // period in seconds
    std::vector<float> timerToRepeatAction;  // seconds left until the next run
};
