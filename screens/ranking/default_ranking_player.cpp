/*
 * Passes a player's place, name and score on to the three column tabs, skipping a column whose
 * handle is empty.
 */
#include "screens/ranking/default_ranking_player.h"

#include "screens/ranking/player_crown_position_tab_mb.h"
#include "screens/ranking/player_name_tab_mb.h"
#include "screens/ranking/player_score_tab_mb.h"

void DefaultRankingPlayer::Setup(int32_t positionIndex, const std::string& playerName, int32_t score) {
    if (playerPositionTab) playerPositionTab->Setup(positionIndex);
    if (playerNameTab) playerNameTab->Setup(playerName);
    if (playerScoreTab) playerScoreTab->Setup(score);
}
