#pragma once
// A ranking row made of any tabs, laid out left to right in list order, `tabSpacing` apart, from
// `leftPadding` (canvas units). The row keeps its tabs.
#include "engine/core/object.h"
#include "screens/ranking/ranking_player.h"
#include "screens/ranking/ranking_tab.h"

#include <memory>
#include <vector>

class CustomizableRankingPlayer : public RankingPlayer {
public:
    void Setup(std::vector<std::unique_ptr<RankingTab>> rowTabs);
    engine::UIImage* Background() const override { return background.Get(); }
    const std::vector<std::unique_ptr<RankingTab>>& Tabs() const { return tabs; }

    // Settings, set in the row template.
    engine::Handle<engine::UIImage> background;
    float leftPadding = 16;
    float tabSpacing = 12;

private:
    std::vector<std::unique_ptr<RankingTab>> tabs;
};
