#pragma once
// Sits on a state of the board's animator: whenever that state exits, the board's Reach runs.
#include "engine/anim/state_behaviour.h"

class BoardState : public engine::StateBehaviour {
public:
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;
};
