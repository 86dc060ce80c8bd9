/*
 * Runs Reach on the Board beside the animator, and does nothing if there is none.
 */
#include "gameplay/board_state.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "gameplay/board.h"

void BoardState::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&) {
    if (Board* board = animator.Owner().GetComponent<Board>()) board->Reach();
}
