#include "services/i_pop_up.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"

void IPopUp::OnCreate() { anim = GetComponent<engine::Animator>(); }

void IPopUp::Open() { StartTransition(false); }

void IPopUp::Close() {
    Deactivate();
    OnClose.RaiseIfSubscribed(this);
    if (anim) anim->SetTrigger(TRANSITION_OUT_TRIGGER);
    StartTransition(true);
}

void IPopUp::CloseRestart() { Close(); }

void IPopUp::StartTransition(bool closing) {
    // A new transition replaces a running one, so a popup closed while still opening gets its full
    // closing time.
    if (transition) StopRoutine(transition);
    transition = StartRoutine(WaitForAnimationEnds(closing));
}

engine::Routine IPopUp::WaitForAnimationEnds(bool closing) {
    isOnTransition = true;
    isClosing = closing;
    Activate();
    if (anim) anim->SetUpdateMode(transitionTimeMode);
    if (transitionTimeMode == engine::TimeMode::Unscaled)
        co_await engine::WaitRealSeconds{TRANSITION_SECONDS};
    else
        co_await engine::WaitSeconds{TRANSITION_SECONDS};
    transition = {};  // this routine ends here; nothing to stop
    ForceTransition();
}

void IPopUp::ForceTransition() {
    if (transition) {
        StopRoutine(transition);
        transition = {};
    }
    isOnTransition = false;
    if (isClosing) engine::GameObject::Destroy(&Owner());
}

void IPopUp::OnAppPause(bool paused) {
    // A closing popup is off the UI service's stack already, so it ends its own transition on a pause;
    // the service ends the current popup's.
    if (paused && isOnTransition && isClosing) ForceTransition();
}
