// Every screen and state of the run loop drawn offscreen: the menu (also without energy), the pause
// screen, the lose popup of a first loss with and without coins, the stand-in video and both views of
// the high-result popup. The pictures are written as PNG files (into TWOFOLD_SCREENSHOT_DIR, or the
// working folder) for a person to look at; each test checks the colour where its panel must show.
#include "tests/gameplay/gameplay_test_support.h"
#include "tests/gameplay/render_support.h"
#include "tests/screens/ads_stand_in.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/screenshot.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/window/window.h"
#include "platform/ads/desktop_rewarded_ads.h"
#include "progress/config_keys.h"
#include "progress/game_data_manager.h"
#include "progress/online/health_manager.h"
#include "screens/ads_manager.h"
#include "screens/canvas_controller.h"
#include "screens/high_result_popup.h"
#include "screens/lose_popup.h"
#include "screens/main_canvas.h"
#include "screens/rewarded.h"
#include "services/ui_service.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
// The GL driver keeps small allocations for the life of the process that the leak checker cannot tell
// from leaks; this executable draws, so it leaves leak checking to the others.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

namespace {

using engine::Color;

float Distance(Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class ScreensRenderTest : public ::testing::Test {
protected:
    ~ScreensRenderTest() override { platform::RewardedAdsSdk::Install(nullptr); }

    bool Draw(engine::testing::Harness& h) { return gameplay_test::DrawOffscreen(h); }
    engine::Image Capture(engine::testing::Harness& h, const char* file) { return gameplay_test::CaptureShot(h, file); }
    // The average colour around a point given in reference canvas units (540 x 960, bottom-left origin).
    static Color At(const engine::Image& image, float x, float y) {
        const float k = image.height / 960.0f;
        const int px = static_cast<int>(x * k), py = static_cast<int>(y * k);
        return image.Average(px - 4, py - 4, px + 4, py + 4);
    }
    void UseAds() {
        sdk = screenstest::InstallQuickAds();
        AdsManager::Instance();
    }
    LosePopup* Lose(gameplay_test::SceneHarness& s, int32_t coins) {
        GameDataManager::Instance()->UpdateGameConfig(ConfigKeys::CollectedCoinAmount, engine::Json(coins));
        s.Manager().stageNumToReach = 256;  // a later stage: the continue is offered
        s.Manager().OnLose();
        s.h.Seconds(1.0f);
        return engine::FindAnyComponent<LosePopup>();
    }

    platform::DesktopRewardedAds* sdk = nullptr;
    const Color white = Color::FromHex(0xFFFFFF);
};

TEST_F(ScreensRenderTest, TheMenuShowsPlayAndWithoutEnergyTheMarketplacePanel) {
    engine::testing::Harness h;
    CanvasController* menu = BuildMainCanvas();
    h.Seconds(0.5f);
    if (!Draw(h)) GTEST_SKIP() << "no offscreen rendering here";
    const engine::Image image = Capture(h, "menu.png");
    ASSERT_FALSE(image.Empty());
    EXPECT_LT(Distance(At(image, 130, 345), Color::FromHex(0x3CC47C)), 0.15f);  // the PLAY button's green

    HealthManager::Instance()->currentHealth = 0;
    menu->StartGame();
    h.Frames(2);
    const engine::Image empty = Capture(h, "menu_no_energy.png");
    EXPECT_LT(Distance(At(empty, 80, 620), white), 0.1f);  // the marketplace card
}

// A screen's texts and plain panels come from one atlas and its rounded panels read no texture, so its
// many commands go out in few draws: only the sprites between them start draws of their own.
void ExpectFewDraws(const char* screen) {
    const engine::RenderStats stats = engine::Window::LastRenderStats();
    std::printf("%s: %d commands in %d draws\n", screen, stats.uiCommands, stats.uiDrawCalls);
    ASSERT_GT(stats.uiCommands, 10) << screen;
    EXPECT_LE(stats.uiDrawCalls * 2, stats.uiCommands) << screen;
}

TEST_F(ScreensRenderTest, TheMenuGoesOutInFewDraws) {
    engine::testing::Harness h;
    BuildMainCanvas();
    h.Seconds(0.5f);
    if (!Draw(h)) GTEST_SKIP() << "no offscreen rendering here";
    h.Frames(2);
    ExpectFewDraws("the menu");
}

TEST_F(ScreensRenderTest, ThePauseScreenGoesOutInFewDraws) {
    gameplay_test::SceneHarness s;
    s.Load(5);
    CanvasController::Instance()->Pause();
    s.h.Frames(2);
    if (!Draw(s.h)) GTEST_SKIP() << "no offscreen rendering here";
    s.h.Frames(2);
    ExpectFewDraws("the pause screen");
    CanvasController::Instance()->Resume();
}

TEST_F(ScreensRenderTest, ThePauseScreenAndItsKeepCoinsOfferCoverTheBoardWithTheirCards) {
    gameplay_test::SceneHarness s;
    s.Load(5);
    ASSERT_NE(CanvasController::Instance(), nullptr);
    CanvasController::Instance()->Pause();
    s.h.Frames(2);
    if (!Draw(s.h)) GTEST_SKIP() << "no offscreen rendering here";
    const engine::Image image = Capture(s.h, "pause.png");
    EXPECT_LT(Distance(At(image, 270, 250), white), 0.1f);
    // The booster buttons lie under the pause screen: the music switch shows whole where the bomb button is.
    const Color switchOverBomb = At(image, 115, 185);
    EXPECT_GT(switchOverBomb.b, switchOverBomb.r + 0.3f);
    // Leaving with coins: the offer to keep them covers the pause screen.
    GameDataManager::Instance()->UpdateGameConfig(ConfigKeys::CollectedCoinAmount, engine::Json(6));
    CanvasController::Instance()->LeaveButtonFunc();
    s.h.Frames(2);
    const engine::Image offer = Capture(s.h, "pause_keep_coins.png");
    EXPECT_TRUE(CanvasController::Instance()->playAgainPanel->ActiveInHierarchy());
    EXPECT_LT(Distance(At(offer, 80, 500), white), 0.1f);
    CanvasController::Instance()->Resume();
}

TEST_F(ScreensRenderTest, AFirstLossShowsTheContinueOfferAndTheCoinChoiceOrPlayAgain) {
    struct Case {
        int32_t coins;
        const char* file;
    };
    for (const Case c : {Case{12, "lose_with_coins.png"}, Case{0, "lose_without_coins.png"}}) {
        SCOPED_TRACE(c.file);
        gameplay_test::SceneHarness s;
        UseAds();
        s.Load(5);
        LosePopup* popup = Lose(s, c.coins);
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->AdPanel->ActiveInHierarchy());
        EXPECT_EQ(popup->coinRewardPanel->ActiveInHierarchy(), c.coins != 0);
        EXPECT_EQ(popup->tryAgainPanel->ActiveInHierarchy(), c.coins == 0);
        if (!Draw(s.h)) GTEST_SKIP() << "no offscreen rendering here";
        const engine::Image image = Capture(s.h, c.file);
        EXPECT_LT(Distance(At(image, 60, 480), white), 0.1f);  // the popup's card
        platform::RewardedAdsSdk::Install(nullptr);
    }
}

TEST_F(ScreensRenderTest, TheStandInVideoCoversTheWholeScreen) {
    engine::testing::Harness h;
    UseAds();
    BuildMainCanvas();
    AdsManager* ads = AdsManager::Instance();
    ASSERT_TRUE(h.FramesUntil([&] { return ads->isLoaded && sdk->IsRewardedAdReady(ads->RewardedController->adUnitId); }));
    ads->ShowRewarded({});
    h.Seconds(1.2f);
    if (!Draw(h)) GTEST_SKIP() << "no offscreen rendering here";
    const engine::Image image = Capture(h, "video.png");
    EXPECT_LT(Distance(At(image, 20, 20), Color::FromHex(0x101018)), 0.1f);
    EXPECT_LT(Distance(At(image, 40, 528), Color::FromHex(0x3A86FF)), 0.15f);
}

TEST_F(ScreensRenderTest, TheHighResultPopupOpensFullyThoughItStopsGameTime) {
    struct Case {
        bool endView;
        const char* file;
    };
    for (const Case c : {Case{false, "high_result.png"}, Case{true, "high_result_end.png"}}) {
        SCOPED_TRACE(c.file);
        gameplay_test::SceneHarness s;
        s.Load(5);
        auto* popup = dynamic_cast<HighResultPopup*>(UIService::Instance()->OpenPopup(PopupType::HighResultPopup, false));
        ASSERT_NE(popup, nullptr);
        popup->Setup(c.endView ? 11 : 7, c.endView ? 4096 : 256, c.endView, 3);
        s.h.Seconds(IPopUp::TRANSITION_SECONDS + 0.1f);
        EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
        EXPECT_FALSE(popup->IsOnTransition());
        if (!Draw(s.h)) GTEST_SKIP() << "no offscreen rendering here";
        const engine::Image image = Capture(s.h, c.file);
        ASSERT_FALSE(image.Empty());
        if (!c.endView) {
            EXPECT_LT(Distance(At(image, 175, 600), popup->cubeImg->color), 0.15f);
        }
        popup->OnNextButtonPressed();
        EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    }
}

}  // namespace
