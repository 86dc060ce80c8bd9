/*
 * Adds rows to the window: InitPlayer refuses a null or repeated row, colours a new one by its
 * place, puts it under the grid and remembers it, while CloseRanking passes the request on to the
 * manager.
 */
#include "screens/ranking/tournament_ranking.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "screens/ranking/ranking_player.h"
#include "screens/ranking/tournament_ranking_manager.h"

#include <algorithm>

void TournamentRanking::InitPlayer(RankingPlayer* rankingPlayer) {
    if (!rankingPlayer || std::find(playerRanks.begin(), playerRanks.end(), rankingPlayer) != playerRanks.end()) {
        engine::Log::Error("TournamentRanking: a row is added once, and must exist");
        return;
    }
    // Counted before the append, so the first row gets 0 and the even colour, the second 1 and the
    // odd.
    const size_t n = playerRanks.size();
    if (engine::UIImage* background = rankingPlayer->Background()) background->color = n % 2 == 1 ? oddRankColor : evenRankColor;
    if (engine::RectTransform* grid = playerGridContainer.Get())
        rankingPlayer->GetTransform().SetParent(&grid->GetTransform(), false);
    playerRanks.push_back(rankingPlayer);
}

void TournamentRanking::CloseRanking() {
    // Without a manager the press does nothing.
    if (TournamentRankingManager* manager = TournamentRankingManager::Instance()) manager->CloseTournamentRankingManager();
}
