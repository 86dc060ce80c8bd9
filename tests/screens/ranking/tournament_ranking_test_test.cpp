// The ranking's development scene component: what each button puts in the window.
#include "screens/ranking/tournament_ranking_test.h"

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "ranking_support.h"
#include "screens/ranking/customizable_ranking_player.h"
#include "screens/ranking/default_ranking_player.h"
#include "screens/ranking/fake_ping_tab_mb.h"
#include "screens/ranking/player_crown_position_tab_mb.h"
#include "screens/ranking/player_name_tab_mb.h"
#include "screens/ranking/player_score_tab_mb.h"
#include "screens/ranking/tournament_ranking.h"

namespace {

// Adds the development component to the ranking fixture. Tests call its button handlers and then
// inspect the window that the fixture's manager holds, since the handlers return nothing the tests
// use.
class RankingButtons : public RankingTest {
protected:
    void SetUp() override {
        RankingTest::SetUp();
        // Leaves "Startup" as the sole scene in the list, so that is what the component loads when
        // its scene is opened alone.
        engine::SceneManager::ClearBuildList();
        engine::SceneManager::Register("Startup", [](engine::Scene&) { engine::GameObject::Create("StartupMarker"); });
        test = engine::GameObject::Create("TournamentRankingTest")->AddComponent<TournamentRankingTest>();
        h.Frames(2);
    }
    // Asks the manager anew on each call, so after a close and another open it gives the new
    // window rather than a stale pointer.
    TournamentRanking* Window() const { return manager->tournamentRanking.Get(); }
    // Checks the tab objects and the views under the row separately, because a tab whose template
    // has no view would still count in Tabs() but add no child. A failed ASSERT leaves this helper
    // and not the calling test.
    void ExpectEightRowsOf(size_t tabs) const {
        ASSERT_NE(Window(), nullptr);
        ASSERT_EQ(Window()->PlayerRanks().size(), 8u);
        for (const auto& row : Window()->PlayerRanks()) {
            auto* custom = dynamic_cast<CustomizableRankingPlayer*>(row.Get());
            ASSERT_NE(custom, nullptr);
            EXPECT_EQ(custom->Tabs().size(), tabs);
            EXPECT_EQ(custom->GetTransform().Children().size(), tabs);
        }
    }
    TournamentRankingTest* test = nullptr;
};

TEST_F(RankingButtons, OpeningTheSceneAloneLoadsTheStartUpSceneBesideIt) {
    EXPECT_NE(engine::GameObject::Find("StartupMarker"), nullptr);
    EXPECT_NE(engine::GameObject::Find("TournamentRankingTest"), nullptr);
}

TEST_F(RankingButtons, TheDefaultButtonShowsFourRowsWithCrownsNamesAndScores) {
    test->OnDefaultShowRankingManagerHandler();
    ASSERT_NE(Window(), nullptr);
    const auto& rows = Window()->PlayerRanks();
    ASSERT_EQ(rows.size(), 4u);
    const char* names[] = {"Test1", "Test2", "Test3", "Test4"};
    const char* scores[] = {"888", "777", "333", "2412989"};
    for (size_t i = 0; i < 4; ++i) {
        auto* row = dynamic_cast<DefaultRankingPlayer*>(rows[i].Get());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->playerNameTab->playerName->text, names[i]);
        EXPECT_EQ(row->playerScoreTab->scoreText->text, scores[i]);
        // Rows take their index as place, so the first three show a crown and the fourth, at place
        // 3, has its image hidden with an alpha of 0.
        EXPECT_EQ(row->playerPositionTab->crownImagePlaceholder->color.a, i < 3 ? 1.0f : 0.0f);
    }
}

TEST_F(RankingButtons, TheCustomizableButtonsShowEightRowsOfTwoOrFourTabs) {
    test->OnCustomizableTwoShowRankingManagerHandler();
    ExpectEightRowsOf(2);
    // The first window is closed and a frame runs before the next opens, so the second count is
    // taken from a new window and not from one that already holds eight rows.
    test->OnCloseRankingManagerHandler();
    h.Frame();
    test->OnCustomizableThreeShowRankingManagerHandler();
    // Despite its name, the handler for three builds rows of four tabs.
    ExpectEightRowsOf(4);
}

TEST_F(RankingButtons, FourTabRowsShowASilverCrownAndAChangingPing) {
    test->OnCustomizableThreeShowRankingManagerHandler();
    auto* row = Window()->PlayerRanks()[0].Get();
    auto* crown = row->Owner().GetComponentInChildren<PlayerCrownPositionTabMB>();
    // The first row is given the silver crown, which means place 1, so a row's place in these
    // lists isn't its index.
    EXPECT_EQ(crown->crownImagePlaceholder->sprite, "sprites/crown_silver.png");
    auto* ping = row->Owner().GetComponentInChildren<FakePingTabMB>();
    // The middle of the range 20 to 400 stands until a frame has run, so it must be read before
    // the next Frame call; afterwards the text may be any value from 20 to 399.
    EXPECT_EQ(ping->ping->text, "210");
    h.Frame();
    const int value = std::stoi(ping->ping->text);
    EXPECT_GE(value, 20);
    EXPECT_LT(value, 400);
}

TEST_F(RankingButtons, TheCloseButtonRemovesTheWindowAndItsRows) {
    test->OnDefaultShowRankingManagerHandler();
    // Both are taken as handles before the close, so that the window and one of its rows can be
    // asked afterwards whether they still exist.
    engine::Handle<TournamentRanking> window = Window();
    engine::Handle<RankingPlayer> row = window->PlayerRanks()[0];
    test->OnCloseRankingManagerHandler();
    h.Frame();
    EXPECT_FALSE(window);
    EXPECT_FALSE(row);
}

}  // namespace
