/*
 * Writes the score as plain digits, with a minus sign when negative.
 */
#include "screens/ranking/player_score_tab_mb.h"

#include "engine/ui/text.h"

#include <string>

void PlayerScoreTabMB::Setup(int32_t playerScore) {
    if (engine::Text* label = scoreText.Get()) label->text = std::to_string(playerScore);
}
