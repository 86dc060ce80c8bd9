#pragma once
// The ranking's development scene: buttons that open the window with four default rows, or eight
// customizable rows of two or four tabs, and close it.
#include "engine/core/component.h"

#include <string>

class TournamentRankingTest : public engine::Component {
public:
    void OnDefaultShowRankingManagerHandler();
    void OnCustomizableTwoShowRankingManagerHandler();
    void OnCustomizableThreeShowRankingManagerHandler();
    void OnCloseRankingManagerHandler();

    // Settings, set on the scene: the row templates.
    std::string defaultRankingPlayerTemplate = "Ranking/DefaultRow";
    std::string customizablePlayerTemplate = "Ranking/CustomizableRow";

    void OnCreate() override;
};
