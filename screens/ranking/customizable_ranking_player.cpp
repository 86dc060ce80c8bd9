/*
 * Takes over a list of tabs, lets each build its view under this row, and places the new views
 * side by side.
 */
#include "screens/ranking/customizable_ranking_player.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

void CustomizableRankingPlayer::Setup(std::vector<std::unique_ptr<RankingTab>> rowTabs) {
    tabs = std::move(rowTabs);
    float x = leftPadding;
    for (const auto& tab : tabs) {
        const size_t before = GetTransform().Children().size();
        tab->SetupTab(GetTransform());
        if (GetTransform().Children().size() == before) continue;  // no view made
        auto* rect = GetTransform().Children().back()->Owner().GetComponent<engine::RectTransform>();
        if (!rect) continue;
        rect->SetAnchors({0, 0.5f}, {0, 0.5f});
        rect->pivot = {0, 0.5f};
        rect->anchoredPosition = {x, 0};
        // With the default settings, a first view 40 wide puts the next at 16 + 40 + 12 = 68; a
        // skipped tab takes no room.
        x += rect->sizeDelta.x + tabSpacing;
    }
}
