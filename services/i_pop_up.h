#pragma once
// Base of every popup: opening and closing transitions of a fixed 0.7 s of scaled time, and removal of
// the popup's object when its closing transition ends. The UI service keeps open popups on a stack.
#include "engine/anim/time_mode.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "services/popup_type.h"

namespace engine {
class Animator;
}

class IPopUp : public engine::Component {
public:
    static constexpr float TRANSITION_SECONDS = 0.7f;
    static constexpr const char* TRANSITION_OUT_TRIGGER = "DoTransitionOut";

    // Starts the opening transition.
    virtual void Open();
    // Deactivates, raises OnClose, starts the closing transition; the object is destroyed when it ends.
    virtual void Close();
    virtual void CloseRestart();
    // Hooks: the popup became the top of the stack again, or was covered. Nothing in the base class.
    virtual void Activate() {}
    virtual void Deactivate() {}

    // Ends the running transition now: a closing popup's object is destroyed.
    void ForceTransition();
    bool IsOnTransition() const { return isOnTransition; }

    engine::Event<IPopUp*> OnClose;    // raised when the popup starts to close
    PopupType type = PopupType::None;  // set on the template

    void OnCreate() override;
    void OnAppPause(bool paused) override;

protected:
    // The clock of the transitions (and of the popup's animator): scaled by default, so a pause holds a
    // transition still; a popup that stops game time itself runs them on real time.
    engine::TimeMode transitionTimeMode = engine::TimeMode::Scaled;

    engine::Routine WaitForAnimationEnds(bool closing);
    void StartTransition(bool closing);

private:
    engine::Handle<engine::Animator> anim;  // taken from the popup's own object when created
    engine::RoutineHandle transition;
    bool isOnTransition = false;
    bool isClosing = false;
};
