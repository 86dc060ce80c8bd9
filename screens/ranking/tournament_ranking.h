#pragma once
// The ranking window: a list of rows in the order they were handed in, coloured alternately (the first
// row, counting from 0, takes evenRankColor). Rows are children of the grid and go with the window.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <vector>

namespace engine {
class RectTransform;
}
class RankingPlayer;

class TournamentRanking : public engine::Component {
public:
    // Colours the row's background, moves it under the grid and appends it. A row already in the list
    // or none is ignored (logged).
    void InitPlayer(RankingPlayer* rankingPlayer);
    // For the window's close button: the manager closes its window.
    void CloseRanking();

    const std::vector<engine::Handle<RankingPlayer>>& PlayerRanks() const { return playerRanks; }

    // Settings, set in the template.
    engine::Handle<engine::RectTransform> playerGridContainer;  // the rows' parent
    engine::Color oddRankColor{1, 1, 1, 1};
    engine::Color evenRankColor{1, 1, 1, 1};

private:
    std::vector<engine::Handle<RankingPlayer>> playerRanks;
};
