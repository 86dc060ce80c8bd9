/*
 * Relays the engine's periodic calls to subscribers and keeps two queues of timed callbacks. A
 * handler added through the service goes both to its event, which calls it, and to a lifetime
 * list, which ClearAllEvents later reads to know what to detach. Timed actions live in parallel
 * lists matched by index, so entries are added to and erased from these lists together. The late
 * call drives one countdown over the one-shot entries, then over the repeating ones, and actions
 * may add or remove entries while it runs.
 */
#include "services/update_service.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_instance.h"
#include "engine/core/time.h"

#include <exception>

namespace {
// The first live service stays the only one; a later copy destroys its object.
using TheInstance = engine::SceneInstance<UpdateService>;

// Gives the lowest matching index, or list.size() when nothing matches, so callers must test the
// result before erasing.
template <typename T>
size_t FirstEqual(const std::vector<T>& list, const T& value) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == value) return i;
    return list.size();
}

}  // namespace

UpdateService* UpdateService::Instance() { return TheInstance::Get(); }

void UpdateService::OnCreate() {
    // The claim comes before any subscription, so a rejected copy leaves with its events
    // untouched.
    if (!TheInstance::Claim(this)) {
        // The first live service stays the only one.
        engine::GameObject::Destroy(&Owner());
        return;
    }
    auto doNothing = [] {};
    // Added to the event directly and not through AddHandler, so no lifetime list holds it and
    // ClearAllEvents does not detach it.
    OnUpdateEv.Add(Handler::Make(this, "DoNothing", doNothing));
    OnFixedUpdateEv.Add(Handler::Make(this, "DoNothing", doNothing));
    OnPauseEv.Add(Handler::Make(this, "DoNothing", doNothing));
    OnUnpauseEV.Add(Handler::Make(this, "DoNothing", doNothing));
}

void UpdateService::OnUpdate() { OnUpdateEv.Raise(); }
void UpdateService::OnFixedUpdate() { OnFixedUpdateEv.Raise(); }
// Each check subtracts the whole frame time, so a second call to CheckActionsToExecute in the same
// frame would count that time twice.
void UpdateService::OnLateUpdate() { CheckActionsToExecute(); }

// ---------------------------------------------------------------------------------------------------
// Handlers

void UpdateService::AddHandler(engine::Event<>& event, std::vector<Handler>& sceneBound, std::vector<Handler>& surviving,
                               Handler handler, bool dontDestroyOnLoad) {
    (dontDestroyOnLoad ? surviving : sceneBound).push_back(handler);
    // The list has taken its copy by now; moving the handler into the event first would leave the
    // list recording a moved-from callback.
    event.Add(std::move(handler));
}

// Takes the handler off the event and erases its oldest equal record. The flag must be the one
// used when adding: with the other flag the event lets go of the handler, but its record stays in
// the list that was not searched.
void UpdateService::RemoveHandler(engine::Event<>& event, std::vector<Handler>& sceneBound, std::vector<Handler>& surviving,
                                  const Handler& handler, bool dontDestroyOnLoad) {
    event.Remove(handler);
    auto& list = dontDestroyOnLoad ? surviving : sceneBound;
    if (size_t i = FirstEqual(list, handler); i < list.size()) list.erase(list.begin() + static_cast<long>(i));
}

// This and the methods below differ only in the event and the two lists they pass on. An add and
// its remove must name the same three, or records and subscriptions drift apart.
void UpdateService::AddOnUpdateHandler(Handler h, bool dontDestroyOnLoad) {
    AddHandler(OnUpdateEv, allUpdatesEv, allNotDestroyOnLoadUpdatesEv, std::move(h), dontDestroyOnLoad);
}
void UpdateService::RemoveOnUpdateHandler(const Handler& h, bool dontDestroyOnLoad) {
    RemoveHandler(OnUpdateEv, allUpdatesEv, allNotDestroyOnLoadUpdatesEv, h, dontDestroyOnLoad);
}
void UpdateService::AddOnFixedUpdateHandler(Handler h, bool dontDestroyOnLoad) {
    AddHandler(OnFixedUpdateEv, allFixedUpdateEv, allNotDestroyOnLoadFixedUpdateEv, std::move(h), dontDestroyOnLoad);
}
void UpdateService::RemoveOnFixedUpdateHandler(const Handler& h, bool dontDestroyOnLoad) {
    RemoveHandler(OnFixedUpdateEv, allFixedUpdateEv, allNotDestroyOnLoadFixedUpdateEv, h, dontDestroyOnLoad);
}
void UpdateService::AddOnPauseHandler(Handler h, bool dontDestroyOnLoad) {
    AddHandler(OnPauseEv, allPauseEv, allNotDestroyOnLoadPauseEv, std::move(h), dontDestroyOnLoad);
}
void UpdateService::RemoveOnPauseHandler(const Handler& h, bool dontDestroyOnLoad) {
    RemoveHandler(OnPauseEv, allPauseEv, allNotDestroyOnLoadPauseEv, h, dontDestroyOnLoad);
}
void UpdateService::AddOnUnpauseHandler(Handler h, bool dontDestroyOnLoad) {
    AddHandler(OnUnpauseEV, allUnPauseEv, allNotDestroyOnLoadUnPauseEv, std::move(h), dontDestroyOnLoad);
}
void UpdateService::RemoveOnUnpauseHandler(const Handler& h, bool dontDestroyOnLoad) {
    RemoveHandler(OnUnpauseEV, allUnPauseEv, allNotDestroyOnLoadUnPauseEv, h, dontDestroyOnLoad);
}

// Adds up the four lists of one lifetime. A handler added twice counts twice, while the do-nothing
// handlers and those attached to the events directly do not count.
int UpdateService::RecordedHandlerCount(bool dontDestroyOnLoad) const {
    if (dontDestroyOnLoad)
        return static_cast<int>(allNotDestroyOnLoadUpdatesEv.size() + allNotDestroyOnLoadFixedUpdateEv.size() +
                                allNotDestroyOnLoadPauseEv.size() + allNotDestroyOnLoadUnPauseEv.size());
    return static_cast<int>(allUpdatesEv.size() + allFixedUpdateEv.size() + allPauseEv.size() + allUnPauseEv.size());
}

void UpdateService::Pause() { OnPauseEv.Raise(); }
void UpdateService::Unpause() { OnUnpauseEV.Raise(); }
void UpdateService::SetTimeScale(float timeScale) { engine::Time::SetTimeScale(timeScale); }

void UpdateService::DetachAll(engine::Event<>& event, std::vector<Handler>& list) {
    if (list.empty()) return;
    // One removal is issued per record, so a handler recorded twice is removed twice. The list is
    // cleared only afterwards, as it is the sole record of what to detach.
    for (const Handler& h : list) event.Remove(h);
    list.clear();
}

// Timed actions carry no lifetime flag, so they are dropped whichever value is passed; the flag
// decides only about the surviving handlers.
void UpdateService::ClearAllEvents(bool dontDestroyOnLoadToo) {
    RemoveAllActionToExecute();
    RemoveAllActionToRepeat();
    DetachAll(OnFixedUpdateEv, allFixedUpdateEv);
    DetachAll(OnUpdateEv, allUpdatesEv);
    DetachAll(OnPauseEv, allPauseEv);
    DetachAll(OnUnpauseEV, allUnPauseEv);
    if (!dontDestroyOnLoadToo) return;
    DetachAll(OnFixedUpdateEv, allNotDestroyOnLoadFixedUpdateEv);
    DetachAll(OnUpdateEv, allNotDestroyOnLoadUpdatesEv);
    DetachAll(OnPauseEv, allNotDestroyOnLoadPauseEv);
    DetachAll(OnUnpauseEV, allNotDestroyOnLoadUnPauseEv);
}

// ---------------------------------------------------------------------------------------------------
// Timed actions

void UpdateService::AddActionToExecuteInSeconds(Handler action, float seconds) {
    actionsToExecute.push_back(std::move(action));
    timeToExecuteAction.push_back(seconds);
    ++actionsToExecuteCount;
}

// Erases one position from both lists and lowers the count, which keeps handler and time paired.
// The index must be below the list size.
void UpdateService::RemoveExecuteAt(size_t index) {
    actionsToExecute.erase(actionsToExecute.begin() + static_cast<long>(index));
    timeToExecuteAction.erase(timeToExecuteAction.begin() + static_cast<long>(index));
    --actionsToExecuteCount;
}

void UpdateService::RemoveActionToExecute(const Handler& action, bool all) {
    if (all) {
        // Runs from the end because an erase shifts only later positions, which have been visited
        // already. The test comes before the decrement, so the unsigned index stops after 0 and an
        // empty list is left alone.
        for (size_t i = actionsToExecute.size(); i-- > 0;)
            if (actionsToExecute[i] == action) RemoveExecuteAt(i);
        return;
    }
    if (size_t i = FirstEqual(actionsToExecute, action); i < actionsToExecute.size()) RemoveExecuteAt(i);
}

void UpdateService::RemoveAllActionToExecute() {
    for (size_t i = actionsToExecute.size(); i-- > 0;) RemoveExecuteAt(i);
}

void UpdateService::AddActionToRepeat(Handler action, float seconds) {
    actionsToRepeat.push_back(std::move(action));
    timeToRepeatAction.push_back(seconds);
    // The timer starts at a full period, not at 0, which is what delays the first run.
    timerToRepeatAction.push_back(seconds);
    ++actionsToRepeatCount;
}

// As RemoveExecuteAt, but for three lists: handler, period and running timer must leave together.
void UpdateService::RemoveRepeatAt(size_t index) {
    actionsToRepeat.erase(actionsToRepeat.begin() + static_cast<long>(index));
    timeToRepeatAction.erase(timeToRepeatAction.begin() + static_cast<long>(index));
    timerToRepeatAction.erase(timerToRepeatAction.begin() + static_cast<long>(index));
    --actionsToRepeatCount;
}

void UpdateService::RemoveActionToRepeat(const Handler& action, bool all) {
    if (all) {
        for (size_t i = actionsToRepeat.size(); i-- > 0;)
            if (actionsToRepeat[i] == action) RemoveRepeatAt(i);
        return;
    }
    if (size_t i = FirstEqual(actionsToRepeat, action); i < actionsToRepeat.size()) RemoveRepeatAt(i);
}

void UpdateService::RemoveAllActionToRepeat() {
    for (size_t i = actionsToRepeat.size(); i-- > 0;) RemoveRepeatAt(i);
}

// An empty callback, or one whose target is destroyed, is skipped without a log entry.
void UpdateService::Run(const Handler& action) {
    if (!action || action.TargetDestroyed()) return;
    // A failing action must not take the rest of the pass (or the frame) down with it.
    try {
        action();
    } catch (const std::exception& e) {
        engine::Log::Error("Exception in a timed action: {}", e.what());
    }
}

void UpdateService::CheckActionsToExecute() {
    // Read once, so that every entry visited in this check is charged the same time.
    const float frameTime = engine::Time::DeltaTime();

    // Positions are visited from the end, so entries appended by a running action wait for the next
    // frame, and among entries due together the newest runs first. When an action removed entries and
    // the next position is past the end, the rest of this check waits for the next frame.
    const int32_t executeCount = actionsToExecuteCount;
    // The index is signed because the loop ends by going below 0. If entries 0, 1 and 2 wait and
    // the action from 2 clears the queue, position 1 is past the end and the check stops there.
    for (int32_t i = executeCount - 1; i >= 0; --i) {
        const auto at = static_cast<size_t>(i);
        if (at >= actionsToExecute.size()) return;
        timeToExecuteAction[at] -= frameTime;
        // With a frame time of 0 a positive time stays as it is, but an entry added with 0 seconds
        // or less is due all the same.
        if (timeToExecuteAction[at] <= 0) {
            // Copied because the next line erases the stored entry.
            Handler action = actionsToExecute[at];
            RemoveExecuteAt(at);  // gone before it runs: it may schedule itself again
            Run(action);
        }
    }

    const int32_t repeatCount = actionsToRepeatCount;
    for (int32_t i = repeatCount - 1; i >= 0; --i) {
        const auto at = static_cast<size_t>(i);
        if (at >= actionsToRepeat.size()) return;
        timerToRepeatAction[at] -= frameTime;
        if (timerToRepeatAction[at] <= 0) {
            // Copied because the action may add or remove repeating entries, which can move or
            // destroy the stored one while it runs.
            Handler action = actionsToRepeat[at];
            Run(action);
            // The action may have removed entries; reset the timer of the entry now at this position,
            // if any, as the pass goes on by position.
            if (at < timerToRepeatAction.size()) timerToRepeatAction[at] = timeToRepeatAction[at];
        }
    }
}
