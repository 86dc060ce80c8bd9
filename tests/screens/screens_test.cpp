/*
 * Checks the compact number format, the timed clearing of the chain list, an ad request with no ad
 * at hand, and the high-result and lose popups, without a platform server. The popup tests share a
 * fixture that builds the UIService and registers the templates; they open a popup through the
 * service, fill it with Setup and read its fields. An open high-result popup holds the time scale
 * at 0 until OnNextButtonPressed puts it back to 1, so a wait between the two advances real time
 * only.
 */
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/testing/test_harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "gameplay/gameplay_rules.h"
#include "screens/ads_manager.h"
#include "screens/high_result_popup.h"
#include "screens/indicator_controller.h"
#include "screens/lose_popup.h"
#include "screens/popup_templates.h"
#include "services/ui_service.h"

#include <gtest/gtest.h>

namespace {

TEST(IndicatorController, CompactNumbersTruncateToOneDigit) {
    // Digits are cut, not rounded: 1250 is 1.25 thousand and gives 1.2k, and 999999 gives 999.9k
    // where rounding would give 1000.0k. Below 1000 the number stands without a decimal.
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {0, "0"}, {999, "999"}, {1000, "1.0k"}, {1250, "1.2k"}, {999999, "999.9k"}, {1000000, "1.0m"}, {1234567, "1.2m"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(IndicatorController::CompactNumber(n), text) << n;
}

TEST(IndicatorController, TheChainListEmptiesFourSecondsOfGameTimeLater) {
    engine::testing::Harness h;
    auto* indicators = engine::GameObject::Create("Indicators")->AddComponent<IndicatorController>();
    indicators->closestCubeMatch.resize(1);
    indicators->GiveTimeToClear();
    engine::Time::SetTimeScale(0);
    // Five seconds would be enough to clear the list if the timer ran on real time. After that,
    // 3.9 and 0.2 seconds of game time fall on either side of the four-second mark.
    h.Seconds(5);
    EXPECT_EQ(indicators->closestCubeMatch.size(), 1u);
    engine::Time::SetTimeScale(1);
    h.Seconds(3.9f);
    EXPECT_EQ(indicators->closestCubeMatch.size(), 1u);
    h.Seconds(0.2f);
    EXPECT_TRUE(indicators->closestCubeMatch.empty());
}

TEST(AdsManager, WithoutAnAdTheRewardActionIsDropped) {
    engine::testing::Harness h;
    bool rewarded = false;
    AdsManager::Instance()->ShowRewarded(engine::Callback<>::Make<AdsManager>(nullptr, "reward", [&] { rewarded = true; }));
    // The frames give a delayed callback the chance to run before the flag is read.
    h.Frames(10);
    EXPECT_FALSE(rewarded);
    EXPECT_TRUE(h.Log().ContainsSubstring("Rewarded ad not available"));
}

class PopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GameObject* root = engine::GameObject::Create("UIService");
        // The canvas sits on the same object as the service, where the draw-order test looks it up
        // through the service's owner.
        root->AddComponent<engine::Canvas>();
        root->AddComponent<UIService>();
        PopupTemplates::Register();
        h.Frame();
    }
    engine::testing::Harness h;
};

TEST_F(PopupTest, TheHighResultPopupIsDrawnAboveTheHudAndPutsTheOrderBackWhenItCloses) {
    engine::GameObject* hud = engine::GameObject::Create("HUD");
    // Gives the popup a canvas to beat: the service must rise above 5 while the popup is open and
    // return to its earlier order afterwards.
    hud->AddComponent<engine::Canvas>()->sortOrder = 5;
    engine::Canvas* service = UIService::Instance()->Owner().GetComponent<engine::Canvas>();
    const int before = service->sortOrder;
    auto* popup = dynamic_cast<HighResultPopup*>(UIService::Instance()->OpenPopup(PopupType::HighResultPopup, false));
    ASSERT_NE(popup, nullptr);
    popup->Setup(6, 128, false, 1);
    EXPECT_GT(service->sortOrder, 5);
    EXPECT_EQ(engine::Canvas::RootCanvasesInOrder().back(), service);
    popup->OnNextButtonPressed();
    EXPECT_EQ(service->sortOrder, before);
}

TEST_F(PopupTest, TheHighResultPopupFinishesOpeningOnRealTimeWhileGameTimeStands) {
    auto* popup = dynamic_cast<HighResultPopup*>(UIService::Instance()->OpenPopup(PopupType::HighResultPopup, false));
    ASSERT_NE(popup, nullptr);
    popup->Setup(6, 128, false, 1);
    ASSERT_EQ(engine::Time::TimeScale(), 0.0f);
    // At time scale 0 an animation driven by game time would never finish, so the end of the
    // transition proves it follows real time.
    h.Seconds(IPopUp::TRANSITION_SECONDS + 0.05f);
    EXPECT_FALSE(popup->IsOnTransition());
    popup->OnNextButtonPressed();
}

TEST_F(PopupTest, TheHighResultPopupPicturesTheNumberAndStopsTimeUntilNext) {
    auto* popup = dynamic_cast<HighResultPopup*>(UIService::Instance()->OpenPopup(PopupType::HighResultPopup, false));
    ASSERT_NE(popup, nullptr);
    ASSERT_GE(popup->cubesIcons.size(), 3u);
    struct Case {
        int32_t number;
        size_t picture;
    };
    // The picture is held within the list: 128 takes the first and 256 the second, 64 falls below
    // the range and takes the first, and 2 to the power of 30 takes the last. The first argument
    // of Setup follows from the number, as in 128, whose logarithm 7 gives 6.
    for (const Case& c : {Case{128, 0}, Case{256, 1}, Case{64, 0}, Case{1 << 30, popup->cubesIcons.size() - 1}}) {
        popup->Setup(GameRules::Log2Floor(c.number) - 1, c.number, false, 1);
        EXPECT_EQ(popup->cubeImg->color, popup->cubesIcons[c.picture]) << c.number;
        EXPECT_EQ(popup->numberTxt->text, std::to_string(c.number));
    }
    EXPECT_TRUE(popup->normalViewObj->ActiveSelf());
    EXPECT_FALSE(popup->endViewObj->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    popup->OnNextButtonPressed();
    // A second press must change nothing: time still runs at 1 and no popup is active.
    popup->OnNextButtonPressed();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(UIService::Instance()->CurrentActivePopup(), nullptr);
    h.Seconds(0.8f);
    EXPECT_EQ(engine::FindAnyComponent<HighResultPopup>(), nullptr);
}

TEST_F(PopupTest, TheEndMessageNamesHowManyHighestCubesWereMade) {
    auto* popup = dynamic_cast<HighResultPopup*>(UIService::Instance()->OpenPopup(PopupType::HighResultPopup, false));
    ASSERT_NE(popup, nullptr);
    const std::string format = "{0} cube{1}";
    EXPECT_EQ(popup->EndMessage(format, 1), "one cube");
    EXPECT_EQ(popup->EndMessage(format, 3), "three cubes");
    // The number word is held between one and ten, but the plural follows the count as given. So 0
    // reads "one cubes" and 11 reads "ten cubes", and a format that cannot be parsed comes back
    // unchanged.
    EXPECT_EQ(popup->EndMessage(format, 0), "one cubes");
    EXPECT_EQ(popup->EndMessage(format, 11), "ten cubes");
    EXPECT_EQ(popup->EndMessage("{broken", 2), "{broken");
}

TEST_F(PopupTest, TheLosePopupShowsTheScoreAndTheNewBestMark) {
    auto* popup = dynamic_cast<LosePopup*>(UIService::Instance()->OpenPopup(PopupType::LosePopup, false));
    ASSERT_NE(popup, nullptr);
    popup->Setup(1234.0f, true);
    EXPECT_EQ(popup->scoreText->text, "1234");
    EXPECT_TRUE(popup->highscoreText->Owner().ActiveSelf());
    // The same popup is filled again, so Setup has to switch the mark off as well as on.
    popup->Setup(10.0f, false);
    EXPECT_FALSE(popup->highscoreText->Owner().ActiveSelf());
}

}  // namespace
