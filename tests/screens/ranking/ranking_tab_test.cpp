// The ranking's columns: each tab makes its view under the row and fills it; customizable rows lay
// their tabs out in list order.
#include "screens/ranking/ranking_tab.h"

#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "ranking_support.h"
#include "screens/ranking/customizable_ranking_player.h"
#include "screens/ranking/default_ranking_player.h"
#include "screens/ranking/fake_flag_tab_mb.h"
#include "screens/ranking/fake_ping_tab_mb.h"
#include "screens/ranking/player_crown_position_tab_mb.h"
#include "screens/ranking/player_name_tab_mb.h"
#include "screens/ranking/player_score_tab_mb.h"

#include <set>

namespace {

using RankingTabs = RankingTest;

TEST_F(RankingTabs, CrownsShowForTheFirstThreePlacesAndNothingElsewhere) {
    const struct {
        int place;
        const char* sprite;
        float alpha;
    } cases[] = {{0, "sprites/crown_gold.png", 1},
                 {1, "sprites/crown_silver.png", 1},
                 {2, "sprites/crown_bronze.png", 1},
                 {3, "", 0},
                 {-1, "", 0},
                 {1000, "", 0}};
    // A new view is made for each place, so a crown from an earlier case can't linger and pass for
    // the current one. Places count from 0, and those outside 0 to 2 are hidden by an alpha of 0.
    for (const auto& c : cases) {
        auto* view = Make<PlayerCrownPositionTabMB>("Ranking/CrownTab");
        view->Setup(c.place);
        EXPECT_EQ(view->crownImagePlaceholder->sprite, c.sprite) << c.place;
        EXPECT_EQ(view->crownImagePlaceholder->color, (engine::Color{1, 1, 1, c.alpha})) << c.place;
    }
}

TEST_F(RankingTabs, AUsaFlagShowsTheThirdSpriteOfTheList) {
    auto* view = Make<FakeFlagTabMB>("Ranking/FakeFlagTab");
    ASSERT_EQ(view->flagSprites.size(), 3u);
    // The list's order is Argentina, Spain, USA, which fixes the index of each flag. One view
    // serves all three cases, so each Setup must replace the sprite before it.
    const struct {
        FlagType type;
        size_t index;
    } cases[] = {{FlagType::USA, 2}, {FlagType::ARG, 0}, {FlagType::SPAIN, 1}};
    for (const auto& c : cases) {
        view->Setup(c.type);
        EXPECT_EQ(view->flagImage->sprite, view->flagSprites[c.index]) << static_cast<int>(c.type);
    }
}

TEST_F(RankingTabs, AFlagViewWithTooFewSpritesSaysSoAndShowsNothingForTheMissingOnes) {
    auto* object = engine::GameObject::Create("Flag");
    // Inactive until the image and the short list are set, because the view checks its sprite
    // count once it's activated, and the message below has to report the 1 sprite given.
    object->SetActive(false);
    auto* view = object->AddComponent<FakeFlagTabMB>();
    view->flagImage = object->AddComponent<engine::UIImage>();
    view->flagSprites = {"sprites/flag_arg.png"};
    object->SetActive(true);
    EXPECT_TRUE(h.Log().ContainsSubstring("1 flag sprites given, 3 needed"));
    // The USA flag needs index 2 and the list holds one sprite, so the image is made fully
    // transparent instead of showing a wrong flag.
    view->Setup(FlagType::USA);
    EXPECT_EQ(view->flagImage->color.a, 0.0f);
}

TEST_F(RankingTabs, APingMadeFromTwentyToFourHundredFirstShowsTheMiddleThenValuesInItsRange) {
    // The first text is the middle of the range, (20 + 400) / 2 = 210. The upper bound is
    // exclusive, so the values drawn later run from 20 to 399.
    FakePingTab tab(20, 400);
    auto* row = Make<CustomizableRankingPlayer>("Ranking/CustomizableRow");
    tab.SetupTab(row->GetTransform());
    FakePingTabMB* view = tab.TabView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ping->text, "210");
    view->timerToCheck = 0;  // a new value every frame
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        h.Frame();
        const int value = std::stoi(view->ping->text);
        ASSERT_GE(value, 20);
        ASSERT_LE(value, 399);
        // The light has to belong to the number shown in the same frame, so the expected colour is
        // worked out from the text just read.
        EXPECT_EQ(view->pingColor->color, FakePingTabMB::PingColor(value)) << value;
        seen.insert(value);
    }
    // With 380 possible values and 400 draws, more than 100 different ones shows that the text
    // really keeps changing across the range.
    EXPECT_GT(seen.size(), 100u);
}

TEST_F(RankingTabs, PingLightsAreGreenBelowNinetySixYellowToOneSixtyNineAndRedFromOneSeventy) {
    const engine::Color green{0, 1, 0, 1}, yellow{1, 0.92156863f, 0.015686275f, 1}, red{1, 0, 0, 1};
    const struct {
        int ping;
        engine::Color color;
    } cases[] = {{0, green}, {95, green}, {96, yellow}, {169, yellow}, {170, red}, {999, red}};
    // The cases sit on both sides of each limit: 95 is still green and 96 yellow, 169 still yellow
    // and 170 red.
    for (const auto& c : cases) EXPECT_EQ(FakePingTabMB::PingColor(c.ping), c.color) << c.ping;
}

TEST_F(RankingTabs, APingWithNoRangeShowsItsMinimum) {
    auto* view = Make<FakePingTabMB>("Ranking/FakePingTab");
    // With both ends equal there is nothing to draw from, and the view must settle on the minimum
    // even after a frame has passed.
    view->Setup(50, 50);
    h.Frame();
    EXPECT_EQ(view->ping->text, "50");
    view->Setup(2147483647, 2147483647);  // the middle of two large pings does not overflow
    EXPECT_EQ(view->ping->text, "2147483647");
}

TEST_F(RankingTabs, CustomizableRowsShowTheirTabsInListOrderLeftToRight) {
    auto* row = Make<CustomizableRankingPlayer>("Ranking/CustomizableRow");
    std::vector<std::unique_ptr<RankingTab>> tabs;
    tabs.push_back(std::make_unique<PlayerCrownPositionTab>(0));
    tabs.push_back(std::make_unique<PlayerNameTab>("Nee"));
    tabs.push_back(std::make_unique<PlayerScoreTab>(5555));
    tabs.push_back(std::make_unique<FakeFlagTab>(FlagType::SPAIN));
    // The row takes over the tabs, leaving the local list empty of them, so the last check reads
    // the name back through row->Tabs().
    row->Setup(std::move(tabs));
    const auto& children = row->GetTransform().Children();
    ASSERT_EQ(children.size(), 4u);
    EXPECT_NE(children[0]->Owner().GetComponent<PlayerCrownPositionTabMB>(), nullptr);
    EXPECT_EQ(children[1]->Owner().GetComponent<PlayerNameTabMB>()->playerName->text, "Nee");
    EXPECT_EQ(children[2]->Owner().GetComponent<PlayerScoreTabMB>()->scoreText->text, "5555");
    EXPECT_EQ(children[3]->Owner().GetComponent<FakeFlagTabMB>()->flagImage->sprite, "sprites/flag_spain.png");
    // Compares each tab's x with the one before it, so the test fixes the left-to-right order
    // without depending on exact widths.
    for (size_t i = 1; i < children.size(); ++i)
        EXPECT_GT(children[i]->Owner().GetComponent<engine::RectTransform>()->anchoredPosition.x,
                  children[i - 1]->Owner().GetComponent<engine::RectTransform>()->anchoredPosition.x);
    // The cast is unchecked and relies on the name tab having been pushed second.
    EXPECT_EQ(static_cast<PlayerNameTab&>(*row->Tabs()[1]).PlayerName(), "Nee");
}

TEST_F(RankingTabs, DefaultRowsFillCrownNameAndScore) {
    auto* row = Make<DefaultRankingPlayer>("Ranking/DefaultRow");
    // Places count from 0, so 2 is the third place and earns the bronze crown.
    row->Setup(2, "Test4", 2412989);
    EXPECT_EQ(row->playerPositionTab->crownImagePlaceholder->sprite, "sprites/crown_bronze.png");
    EXPECT_EQ(row->playerNameTab->playerName->text, "Test4");
    EXPECT_EQ(row->playerScoreTab->scoreText->text, "2412989");
}

TEST_F(RankingTabs, ATabWhoseTemplateIsMissingLeavesTheRowWithoutIt) {
    // Replaces the name tab's template with one that does produce an object, but an object without
    // the view component. The tab has to notice this, log it and keep a null view.
    engine::Resources::RegisterTemplate("Ranking/NameTab",
                                        [](engine::Transform* parent) { return engine::GameObject::Create("NotAView", parent); });
    PlayerNameTab tab("x");
    auto* row = Make<CustomizableRankingPlayer>("Ranking/CustomizableRow");
    tab.SetupTab(row->GetTransform());
    EXPECT_EQ(tab.TabView(), nullptr);
    EXPECT_TRUE(h.Log().ContainsSubstring("'Ranking/NameTab' has no view"));
    // The template list outlasts this test's replacement. The checks above use EXPECT, which
    // carries on after a failure, so this line is reached even when one of them fails.
    RegisterRankingTemplates();  // the real one back for the other tests
}

}  // namespace
