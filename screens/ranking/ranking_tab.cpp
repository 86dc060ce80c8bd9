/*
 * Turns a tab's plain data into a view in the row. SetupTab instantiates the tab's template, looks
 * for the view component on the new object, keeps a handle to it and passes it to Fill, which
 * calls the view's Setup with the stored data. A tab class therefore adds only its data, its
 * resource path and its Fill.
 */
#include "screens/ranking/ranking_tab.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "screens/ranking/fake_flag_tab_mb.h"
#include "screens/ranking/fake_ping_tab_mb.h"
#include "screens/ranking/player_crown_position_tab_mb.h"
#include "screens/ranking/player_name_tab_mb.h"
#include "screens/ranking/player_score_tab_mb.h"

engine::GameObject* RankingTab::MakeView(engine::Transform& parent) const {
    return engine::Resources::Instantiate(ResourcesTabPath(), &parent);
}

template <typename View>
void RankingTabOf<View>::SetupTab(engine::Transform& playerRank) {
    engine::GameObject* object = MakeView(playerRank);
    if (!object) return;
    view = object->GetComponent<View>();
    if (!view) {
        engine::Log::Error("Ranking tab template '{}' has no view", ResourcesTabPath());
        return;
    }
    Fill(*view);
}

// SetupTab's body is visible only in this file, so a new kind of tab needs its own line here or it
// won't link.
template class RankingTabOf<PlayerCrownPositionTabMB>;
template class RankingTabOf<PlayerNameTabMB>;
template class RankingTabOf<PlayerScoreTabMB>;
template class RankingTabOf<FakeFlagTabMB>;
template class RankingTabOf<FakePingTabMB>;

void PlayerCrownPositionTab::Fill(PlayerCrownPositionTabMB& tabView) const { tabView.Setup(indexPosition); }

void PlayerNameTab::Fill(PlayerNameTabMB& tabView) const { tabView.Setup(playerName); }

void PlayerScoreTab::Fill(PlayerScoreTabMB& tabView) const { tabView.Setup(playerScore); }

void FakeFlagTab::Fill(FakeFlagTabMB& tabView) const { tabView.Setup(flagType); }

void FakePingTab::Fill(FakePingTabMB& tabView) const { tabView.Setup(minPing, maxPing); }
