#pragma once
// The animator: runs an AnimatorController on its object. Each animator has its own parameter values and
// current state; the state's clip is sampled onto the object (and the children its curves name) every
// frame.
//
// Timing: the animator advances in the per-frame phase (OnUpdate) by the frame's scaled time (or real
// time in TimeMode::Unscaled) times its speed and the state's speed. While that time is 0 (the game is
// paused with time scale 0) it does nothing at all: no time passes, no transition fires, nothing is
// written. Within one update, transitions that only wait for parameters fire first (the new state then
// plays the frame's time); a transition on exit time fires at the moment its exit point is passed, and the
// time left over in the frame goes to the next state, so chains of states keep exact time.
//
// Triggers stay set until a transition uses them (or ResetTrigger). Disabling the animator and enabling it
// again starts over from the default state with default parameters, unless SetKeepStateOnDisable(true).
// The default state is entered (its behaviours' OnStateEnter) at the first update.
#include "engine/anim/animator_controller.h"
#include "engine/anim/state_behaviour.h"
#include "engine/anim/time_mode.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Animator : public Component {
public:
    Animator() = default;
    ~Animator() override;

    // Takes a controller and starts over from its default state; logs the controller's faults once.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    // SetController with the controller asset at `path`; false (logged) when it cannot be loaded.
    bool LoadController(const std::string& path);
    const AnimatorController* Controller() const { return controller.get(); }

    // Parameters. Unknown names and calls that do not fit the parameter's type log a warning (once per
    // name) and change nothing; getters then read 0 / false.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(std::string_view name) const;  // still set, waiting for a transition
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Jumps to a state at once, at `normalizedTime` lengths of its clip (0 is its start). Playing the
    // current state restarts it (its behaviours see an exit and an enter). Unknown states are logged.
    void Play(std::string_view stateName, float normalizedTime = 0);
    // The current state's name; empty without a controller.
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view stateName) const { return CurrentStateName() == stateName; }
    AnimatorStateInfo CurrentStateInfo() const;

    // Multiplies the time every state plays with; 1 is normal, 0.5 half speed, 0 holds the pose.
    float Speed() const { return speed; }
    void SetSpeed(float value) { speed = value; }
    TimeMode UpdateMode() const { return updateMode; }
    void SetUpdateMode(TimeMode mode) { updateMode = mode; }
    bool KeepStateOnDisable() const { return keepStateOnDisable; }
    void SetKeepStateOnDisable(bool keep) { keepStateOnDisable = keep; }

    // Attaches a behaviour of type T to the state named `stateName` and returns it (owned by the animator).
    template <typename T, typename... Args>
    T* AddStateBehaviour(std::string_view stateName, Args&&... args) {
        auto b = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = b.get();
        AttachBehaviour(stateName, std::move(b), false);
        return raw;
    }
    // The first behaviour of type T on any state.
    template <typename T>
    T* GetBehaviour() const {
        for (const auto& b : behaviours)
            if (auto* t = dynamic_cast<T*>(b.behaviour.get())) return t;
        return nullptr;
    }

    // Raised with the event's name when play passes a clip event (in clip order; an event at the clip's
    // start fires when the state is entered).
    Event<std::string>& ClipEvent() { return clipEvent; }

    void OnEnable() override;
    void OnUpdate() override;

private:
    struct AttachedBehaviour {
        std::string stateName;
        int state = -1;  // index in the controller, -1 while no state has that name
        bool fromController = false;
        std::unique_ptr<StateBehaviour> behaviour;
    };

    void AttachBehaviour(std::string_view stateName, std::unique_ptr<StateBehaviour> behaviour, bool fromController);
    void ResetToDefault();
    void Advance(float seconds);
    bool TryTransition(float& remaining);
    bool ConditionsHold(const AnimatorTransition& t) const;
    void Take(const AnimatorTransition& t);
    void ChangeState(int index, float time);
    void NotifyBehaviours(int index, int which);  // which: 0 enter, 1 update, 2 exit
    void PlayTime(float from, float to);
    float ClipLength() const;
    int ParameterIndex(std::string_view name, int allowedTypes) const;  // -1 (warned once) unless it fits
    AnimatorStateInfo InfoFor(int index, float time) const;

    std::shared_ptr<const AnimatorController> controller;
    std::vector<float> values;  // one per controller parameter
    std::vector<AttachedBehaviour> behaviours;
    int current = -1;
    float stateTime = 0;          // clip seconds since the current state was entered
    bool entered = false;         // the current state's OnStateEnter has run
    bool eventsFromStart = true;  // the next stretch of play includes events at its start time
    uint64_t stateSerial = 0;     // bumped at every state change, to notice changes made by callbacks
    int changingState = 0;        // depth of ChangeState calls running behaviour callbacks
    std::string pendingPlay;      // Play asked for while a state change was running
    float pendingPlayTime = 0;
    bool hasPendingPlay = false;
    float speed = 1;
    TimeMode updateMode = TimeMode::Scaled;
    bool keepStateOnDisable = false;
    Event<std::string> clipEvent;
    mutable std::set<std::string, std::less<>> warnedNames;
};

}  // namespace engine
