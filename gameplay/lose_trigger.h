#pragma once
// The lose line: a trigger volume near the launcher. The first physics step in which a cube that is not
// exempt lies inside it ends the run, once: the trigger's object then removes itself, the saved board
// is deleted and the run score is set to 0.
#include "engine/core/component.h"
#include "engine/core/event.h"

class LoseTrigger : public engine::Component {
public:
    engine::Event<> OnLose;

    bool HasFired() const { return fired; }

    void OnTriggerStay(engine::Collider& other) override;

private:
    bool fired = false;
};
