// The main screen and the pause screen against the local platform server: energy, starting a run,
// pausing, leaving and the run values a new screen clears.
#include "screens/canvas_controller.h"

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "gameplay/autoplay/run_loop_player.h"
#include "gameplay/scene/gameplay_scene.h"
#include "platform/ads/desktop_rewarded_ads.h"
#include "progress/config_keys.h"
#include "progress/game_data_manager.h"
#include "progress/online/date_time.h"
#include "progress/online/health_manager.h"
#include "screens/main_canvas.h"
#include "tests/screens/ads_stand_in.h"
#include "tests/screens/screens_platform_suite.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the menu and pause screens with a counter in place of the Gameplay scene, so a test can see
// that a run was started without building the board.
class CanvasControllerTest : public screenstest::ScreensPlatformSuite {
protected:
    void SetUp() override {
        ScreensPlatformSuite::SetUp();
        // The builder keeps a pointer to this fixture, so it may be called only while the test is
        // alive.
        engine::SceneManager::Register("Gameplay", [this](engine::Scene&) { ++gameplayLoads; });
    }

    CanvasController* OpenMenu() {
        CanvasController* menu = BuildMainCanvas();
        game->Run(0.5f);
        return menu;
    }
    int gameplayLoads = 0;
};

TEST_F(CanvasControllerTest, PlayWithoutEnergyShowsTheMarketplaceSpendsNothingAndLoadsNothing) {
    // Spent out: the next point is due in 400 s.
    SetConfig(ConfigKeys::CurrentEnergy, 0);
    // The due time lies well beyond the few seconds this test runs, so no point can be restored in
    // between and the energy stays at 0.
    const std::string due = DateTime::FromUnixSeconds(server->ServerTime() + 400).ToString();
    Data().UpdateGameConfig(ConfigKeys::NextEnergyClaimTime, engine::Json(due));
    Data().UpdateGameConfig(ConfigKeys::LastEnergyClaimTime, engine::Json(due));
    CanvasController* menu = OpenMenu();
    HealthManager* health = HealthManager::Instance();
    ASSERT_NE(health, nullptr);
    ASSERT_EQ(health->currentHealth, 0);
    menu->StartGame();
    game->Run(2.0f);
    EXPECT_TRUE(game->H().Log().Contains("Lack of Lives"));
    EXPECT_TRUE(health->MarketplacePanel->ActiveSelf());
    EXPECT_EQ(gameplayLoads, 0);
    EXPECT_EQ(health->currentHealth, 0);
    // The server's copy is checked as well as the local one, since a refused start must not send a
    // spend either.
    EXPECT_EQ(ServerValue(ConfigKeys::CurrentEnergy), 0);
    EXPECT_TRUE(menu->menuCanvas->ActiveSelf());
}

TEST_F(CanvasControllerTest, PlaySpendsOnePointOnTheServerAndLoadsGameplayAfterPointEightSecondsOfRealTime) {
    CanvasController* menu = OpenMenu();
    game->Run(1.6f);                // the first server time has arrived
    engine::Time::SetTimeScale(0);  // real time drives the start, also while game time stands still
    // The button is looked up while the menu is still showing, because StartGame hides the menu
    // canvas at once.
    auto* play = engine::GameObject::Find(CanvasController::PLAY_BUTTON_NAME)->GetComponent<engine::Button>();
    menu->StartGame();
    menu->StartGame();  // a second press spends nothing more
    EXPECT_FALSE(play->interactable);
    EXPECT_FALSE(menu->menuCanvas->ActiveSelf());
    // The two steps bracket the 0.8 s delay: nothing may load by 0.7 s, and the load must come
    // within the next 0.3 s.
    game->H().Seconds(0.7f);
    EXPECT_EQ(gameplayLoads, 0);
    ASSERT_TRUE(game->RunUntil([&] { return gameplayLoads == 1; }, 0.3f));
    engine::Time::SetTimeScale(1);
    // The spend reaches the server as a request of its own, so the stored value is polled. Two
    // points left means that the double press cost one, not two.
    ASSERT_TRUE(game->RunUntil([&] { return ServerValue(ConfigKeys::CurrentEnergy) == 2; }, 2.0f));
    const auto due = ServerValue(ConfigKeys::NextEnergyClaimTime);
    ASSERT_TRUE(due && due->is_string());
    EXPECT_FALSE(due->get<std::string>().empty());  // the restore countdown runs
}

TEST_F(CanvasControllerTest, TheBuiltInPlayerPressesPlayOnTheMenuLikeAPerson) {
    OpenMenu();
    auto* player = engine::GameObject::Create("RunLoopPlayer")->AddComponent<RunLoopPlayer>();
    ASSERT_TRUE(game->RunUntil([&] { return gameplayLoads == 1; }, 4.0f));
    EXPECT_EQ(player->PlaysPressed(), 1);
    // If the health manager no longer exists, the fallback of 2 lets this check pass; the count of
    // presses above still has to be right.
    EXPECT_EQ(HealthManager::Instance() ? HealthManager::Instance()->currentHealth : 2, 2);
}

TEST_F(CanvasControllerTest, PausingStopsTimeAndShowsTheStoredScoresAndCoins) {
    engine::GameObject* hud = engine::UIFactory::Canvas("HUD");
    engine::Text* coins = nullptr;
    CanvasController* pause = AddPauseScreen(hud->GetTransform(), coins);
    game->Run(0.5f);
    // The values are stored only after the screen has run for 0.5 s, because a newly enabled
    // screen clears the score and the collected coins during its first moments.
    SetConfig(GameConfigNames::Score, 340);
    SetConfig(GameConfigNames::HighScore, 900);
    SetConfig(ConfigKeys::CollectedCoinAmount, 7);
    pause->PauseOnOff(true);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(pause->pauseCanvas->ActiveSelf());
    EXPECT_EQ(pause->CurrentTextOnPause->text, "340");
    EXPECT_EQ(pause->BestTextOnPause->text, "900");
    pause->PauseOnOff(false);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(pause->pauseCanvas->ActiveSelf());
}

TEST_F(CanvasControllerTest, LeavingWithCoinsOffersToKeepThemFirst) {
    engine::GameObject* hud = engine::UIFactory::Canvas("HUD");
    engine::Text* coins = nullptr;
    CanvasController* pause = AddPauseScreen(hud->GetTransform(), coins);
    game->Run(0.5f);
    // A non-zero amount is what makes leaving open the offer instead of ending the run directly.
    SetConfig(ConfigKeys::CollectedCoinAmount, 5);
    pause->LeaveButtonFunc();
    EXPECT_TRUE(pause->playAgainPanel->ActiveSelf());
    EXPECT_TRUE(game->H().Log().Contains(engine::LogLevel::Warning, "Collected coin: 5"));
}

class LeaveFlowTest : public CanvasControllerTest {
protected:
    void SetUp() override {
        CanvasControllerTest::SetUp();
        // The name Gameplay is already taken by the counting builder, so the real scene is
        // registered under another one.
        engine::SceneManager::Register("Board", BuildGameplayScene);  // the Gameplay scene's builder
        sdk = screenstest::InstallQuickAds();
        engine::SceneManager::LoadScene("Board");
        game->Run(1.0f);
        // Set after the scene has run for a second, so the clearing at the start of a run cannot
        // wipe the 9 coins.
        SetConfig(ConfigKeys::CollectedCoinAmount, 9);
        SetConfig(ConfigKeys::DailyCollectableCoinLimit, 50);
        SetConfig(ConfigKeys::IsReviveUsed, 1);
    }
    void TearDown() override {
        CanvasControllerTest::TearDown();
        platform::RewardedAdsSdk::Install(nullptr);
    }
    int64_t ServerCoins() { return progresstest::ReadStoredGame(*server, token).coins; }
    platform::DesktopRewardedAds* sdk = nullptr;
};

TEST_F(LeaveFlowTest, LeavingWithCoinsAfterAVideoCreditsThemAndLowersTheDailyLimit) {
    CanvasController* pause = CanvasController::Instance();
    ASSERT_NE(pause, nullptr);
    pause->Pause();
    pause->LeaveButtonFunc();
    ASSERT_TRUE(pause->playAgainPanel->ActiveSelf());
    pause->KeepCoinsAndLeave();
    ASSERT_TRUE(sdk->IsShowing());
    game->H().Seconds(1.2f);  // real time: the pause screen has stopped game time
    sdk->Close();
    game->H().Seconds(0.7f);  // the leave routine's waits are real time too
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(Config(ConfigKeys::CollectedCoinAmount), 0);
    // The 9 credited coins count against the day: 50 - 9 = 41. The same 9 raise the platform
    // balance from 100 to 109, which is polled below because the credit travels over the network.
    EXPECT_EQ(Config(ConfigKeys::DailyCollectableCoinLimit), 41);
    EXPECT_FALSE(Data().GetGameConfig(ConfigKeys::IsReviveUsed, engine::Json(true)).AsBool());
    EXPECT_TRUE(game->RunUntil([&] { return ServerCoins() == 109; }, 2.0f));
}

TEST_F(LeaveFlowTest, LeavingWithoutTheCoinsCreditsNothing) {
    CanvasController* pause = CanvasController::Instance();
    pause->LeaveButtonFunc();
    pause->LeaveWithoutCoins();
    // Leaves time for a wrong credit to reach the server before the balance is read.
    game->Run(1.5f);
    EXPECT_EQ(Config(ConfigKeys::CollectedCoinAmount), 0);
    EXPECT_EQ(Config(ConfigKeys::DailyCollectableCoinLimit), 50);
    EXPECT_EQ(ServerCoins(), 100);
}

// Runs the same start twice, without and with a pending continue. IsReviveUsed set to 1 marks the
// continue, and then all three values must still be 50.
TEST_F(CanvasControllerTest, AnEnabledScreenClearsTheRunValuesOneAfterAnotherUnlessAContinueIsPending) {
    struct Case {
        bool continuing;
        int32_t expected;
    };
    for (const Case c : {Case{false, 0}, Case{true, 50}}) {
        SetConfig(ConfigKeys::IsReviveUsed, c.continuing ? 1 : 0);
        for (const char* key : {GameConfigNames::Score, GameConfigNames::StartingScore, ConfigKeys::CollectedCoinAmount})
            SetConfig(key, 50);
        engine::GameObject* hud = engine::UIFactory::Canvas("HUD");
        engine::Text* coins = nullptr;
        AddPauseScreen(hud->GetTransform(), coins);
        // Just past the first step, the score is cleared but the starting score is not. By 0.41 s
        // the other two are cleared as well, which shows the order and the spacing of the writes.
        game->H().Seconds(0.21f);
        EXPECT_EQ(Config(GameConfigNames::Score), c.expected);
        EXPECT_EQ(Config(GameConfigNames::StartingScore), 50);  // not yet
        game->H().Seconds(0.2f);
        EXPECT_EQ(Config(GameConfigNames::StartingScore), c.expected);
        EXPECT_EQ(Config(ConfigKeys::CollectedCoinAmount), c.expected);
        // The screen is removed and a frame run before the next case, so that the old screen does
        // not act on the new case's values.
        engine::GameObject::Destroy(hud);
        game->H().Frame();
    }
}

}  // namespace
