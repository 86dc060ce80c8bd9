#pragma once
// A ranking row with the three usual columns: crown for the place, name and score.
#include "engine/core/object.h"
#include "screens/ranking/ranking_player.h"

#include <cstdint>
#include <string>

class PlayerCrownPositionTabMB;
class PlayerNameTabMB;
class PlayerScoreTabMB;

class DefaultRankingPlayer : public RankingPlayer {
public:
    void Setup(int32_t positionIndex, const std::string& playerName, int32_t score);
    engine::UIImage* Background() const override { return background.Get(); }

    // Settings, set in the row template.
    engine::Handle<engine::UIImage> background;
    engine::Handle<PlayerCrownPositionTabMB> playerPositionTab;
    engine::Handle<PlayerScoreTabMB> playerScoreTab;
    engine::Handle<PlayerNameTabMB> playerNameTab;
};
