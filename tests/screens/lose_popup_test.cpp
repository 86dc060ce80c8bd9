// The lose popup against the local platform server: keeping or giving up the run's coins, the continue
// and the second loss, bad stored values, ads that never come, and the bound of the log it fills.
#include "screens/lose_popup.h"

#include "engine/core/game_object.h"
#include "engine/core/key_value_store.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "platform/ads/desktop_rewarded_ads.h"
#include "progress/config_keys.h"
#include "progress/game_data_manager.h"
#include "screens/ads_manager.h"
#include "screens/popup_templates.h"
#include "services/ui_service.h"
#include "tests/screens/ads_stand_in.h"
#include "tests/screens/screens_platform_suite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using progresstest::ReadStoredGame;

// Runs the popup against a platform suite with a "Board" scene standing for the level. A test
// normally installs ads with UseAds, sets the stored values, opens the popup with Lose, and then
// checks the local config, the server's stored game and the number of board reloads.
class LosePopupTest : public screenstest::ScreensPlatformSuite {
protected:
    void SetUp() override {
        ScreensPlatformSuite::SetUp();
        // The scene has no content; its loader just counts, which is how the tests notice that the
        // popup has reloaded the level.
        engine::SceneManager::Register("Board", [this](engine::Scene&) { ++reloads; });
        engine::SceneManager::LoadScene("Board");
        game->H().Frame();
        // The set-up's own load has been counted by now, so the counter goes back to zero and a
        // later value of 1 means one reload caused by the test.
        reloads = 0;
        engine::GameObject* root = engine::GameObject::Create("UIService");
        root->AddComponent<engine::Canvas>();
        root->AddComponent<UIService>();
        PopupTemplates::Register();
    }
    void TearDown() override {
        ScreensPlatformSuite::TearDown();
        // The ads SDK is installed globally, so it's taken out here rather than carried into the
        // next test.
        platform::RewardedAdsSdk::Install(nullptr);
    }
    // The quick stand-in with the faults of `faults`.
    void UseAds(platform::StandInAdSettings faults) {
        // Just the three fault flags are copied over. Any other field set in `faults` is ignored,
        // so the quick timings stay in force.
        platform::StandInAdSettings settings = screenstest::QuickAdSettings();
        settings.neverInitializes = faults.neverInitializes;
        settings.noFill = faults.noFill;
        settings.failEveryShow = faults.failEveryShow;
        sdk = screenstest::InstallQuickAds(settings);
        // The result is dropped because the call matters for its effect. Half a second then passes
        // before a test opens the popup.
        AdsManager::Instance();
        game->Run(0.5f);
    }
    // Opens the popup as a lost run would, taking the score from the stored config. Values a test
    // wants the popup to see must therefore be set before this call. The 0.8 seconds let the popup
    // settle before its buttons are used.
    LosePopup* Lose() {
        auto* popup = dynamic_cast<LosePopup*>(UIService::Instance()->OpenPopup(PopupType::LosePopup, false));
        popup->isSoundShow = false;
        popup->Setup(static_cast<float>(Config(GameConfigNames::Score)), false);
        game->Run(0.8f);
        return popup;
    }
    // Plays the current video to 0.2 seconds past its length and then closes it, so it counts as
    // watched. A failed ASSERT here leaves this helper alone; the calling test carries on with its
    // next line.
    void WatchVideo() {
        ASSERT_TRUE(sdk->IsShowing());
        game->Run(sdk->Settings().videoSeconds + 0.2f);
        sdk->Close();
    }
    // Reads the game as the server has stored it, not the client's copy, so a change shows here
    // once it has been uploaded.
    int64_t ServerCoins() { return ReadStoredGame(*server, token).coins; }

    platform::DesktopRewardedAds* sdk = nullptr;
    int reloads = 0;
};

// The server's game starts with 100 coins, so keeping 7 gives 107, and the daily limit falls from
// 100 to 93. The local values change as soon as the video closes, while the server is given up to
// two seconds to follow.
TEST_F(LosePopupTest, KeepingSevenCoinsAfterAVideoCreditsThemLowersTheDailyLimitAndReloadsTheLevel) {
    UseAds({});
    SetConfig(ConfigKeys::CollectedCoinAmount, 7);
    SetConfig(ConfigKeys::DailyCollectableCoinLimit, 100);
    LosePopup* popup = Lose();
    EXPECT_EQ(popup->collectedCoinAmount, 7);
    popup->RewardsTaken();
    popup->RewardsTaken();  // pressed twice: one video, one reward
    WatchVideo();
    EXPECT_EQ(Config(ConfigKeys::CollectedCoinAmount), 0);
    EXPECT_EQ(Config(ConfigKeys::DailyCollectableCoinLimit), 93);
    ASSERT_TRUE(game->RunUntil([&] { return reloads == 1; }, 0.5f));
    EXPECT_TRUE(game->RunUntil([&] { return ServerCoins() == 107; }, 2.0f));
    // Runs on after the total was reached, so that a second credit from the double press would
    // have time to arrive and show as 114.
    game->Run(1.5f);
    EXPECT_EQ(ServerCoins(), 107);
    EXPECT_EQ(ServerValue(ConfigKeys::DailyCollectableCoinLimit), 93);
}

TEST_F(LosePopupTest, GivingTheCoinsUpCreditsNothing) {
    UseAds({});
    SetConfig(ConfigKeys::CollectedCoinAmount, 7);
    LosePopup* popup = Lose();
    popup->UserDoesntWantToEarn();
    ASSERT_TRUE(game->RunUntil([&] { return reloads == 1; }, 0.5f));
    EXPECT_EQ(Config(ConfigKeys::CollectedCoinAmount), 0);
    // Waits as long as an upload might take, so that an unwanted credit would be seen before the
    // total is compared with the starting 100.
    game->Run(1.5f);
    EXPECT_EQ(ServerCoins(), 100);
}

TEST_F(LosePopupTest, AdsThatNeverComeLeaveTheGiveUpAndMenuControlsWorking) {
    struct Case {
        const char* name;
        platform::StandInAdSettings settings;
    };
    platform::StandInAdSettings never, noFill, failing;
    never.neverInitializes = true;
    noFill.noFill = true;
    failing.failEveryShow = true;
    // The three cases share one fixture, so each pass installs its own ads, clears the reload
    // count and sets the 4 coins again, because giving up in the pass before took them to 0.
    for (const Case& c : {Case{"never initializes", never}, Case{"no fill", noFill}, Case{"every show fails", failing}}) {
        SCOPED_TRACE(c.name);
        reloads = 0;
        UseAds(c.settings);
        SetConfig(ConfigKeys::CollectedCoinAmount, 4);
        LosePopup* popup = Lose();
        popup->RewardsTaken();
        popup->WatchADToContinue();
        // Long enough for both requests to come to nothing. The coins and the level must be
        // untouched afterwards, which shows that a failed ad neither pays out nor ends the run.
        game->Run(3.0f);
        EXPECT_FALSE(sdk->IsShowing());
        EXPECT_EQ(reloads, 0);
        EXPECT_EQ(Config(ConfigKeys::CollectedCoinAmount), 4);
        popup->UserDoesntWantToEarn();
        ASSERT_TRUE(game->RunUntil([&] { return reloads == 1; }, 0.5f));
        game->Run(1.0f);  // the closed popup goes
    }
}

// The run's 900 equals the best score, so the best came from this run. Continuing returns the
// score to the stage's start of 500, and the best has to drop to 500 with it. The revive flag
// becomes 1, which is what the next test starts from.
TEST_F(LosePopupTest, AContinueWhenTheRunHoldsTheBestScoreSetsTheBestBackToTheStagesStart) {
    UseAds({});
    SetConfig(GameConfigNames::Score, 900);
    SetConfig(GameConfigNames::HighScore, 900);
    SetConfig(GameConfigNames::StartingScore, 500);
    LosePopup* popup = Lose();
    popup->WatchADToContinue();
    WatchVideo();
    EXPECT_TRUE(game->H().Log().Contains("WatchToContinue Kazandin"));
    EXPECT_EQ(Config(GameConfigNames::HighScore), 500);
    EXPECT_EQ(Config(GameConfigNames::Score), 500);
    EXPECT_EQ(Config(ConfigKeys::IsReviveUsed), 1);
}

TEST_F(LosePopupTest, ASecondLossAfterAContinueEndsTheRunAtOnce) {
    UseAds({});
    // With the flag already set the popup skips the offer to continue. Opening it is enough to
    // clear the score, the stage's starting score and the flag, with no button pressed.
    SetConfig(ConfigKeys::IsReviveUsed, 1);
    SetConfig(GameConfigNames::Score, 700);
    SetConfig(GameConfigNames::StartingScore, 500);
    LosePopup* popup = Lose();
    EXPECT_FALSE(popup->againPanel->ActiveSelf());
    EXPECT_TRUE(popup->losePanel->ActiveSelf());
    EXPECT_TRUE(popup->rewardPanel->ActiveSelf());
    EXPECT_FALSE(popup->isAgain);
    EXPECT_EQ(Config(GameConfigNames::Score), 0);
    EXPECT_EQ(Config(GameConfigNames::StartingScore), 0);
    EXPECT_EQ(Config(ConfigKeys::IsReviveUsed), 0);
}

TEST_F(LosePopupTest, AStoredContinueFlagThatIsNotANumberReadsAsNoContinueAndIsRewritten) {
    UseAds({});
    // Writes a JSON string where a number belongs, going past SetConfig to store the wrong type.
    Data().UpdateGameConfig(ConfigKeys::IsReviveUsed, engine::Json("yes"));
    LosePopup* popup = Lose();
    EXPECT_FALSE(popup->isAgain);
    EXPECT_TRUE(game->H().Log().Contains(engine::LogLevel::Warning, "XXXX 0"));
    // Losing focus and running a frame come before the stored value is read back.
    game->H().GetEngine().SetAppFocused(false);
    game->H().Frame();
    // The fallback of -1 separates the two outcomes: a rewritten flag reads 0, while a missing one
    // would read -1.
    EXPECT_EQ(Data().GetGameConfig(ConfigKeys::IsReviveUsed, engine::Json(-1)).Value, engine::Json(0));
}

TEST_F(LosePopupTest, LeavingTheAppDuringTheContinueVideoGrantsNothingAndLosesNothing) {
    UseAds({});
    SetConfig(ConfigKeys::CollectedCoinAmount, 3);
    LosePopup* popup = Lose();
    popup->WatchADToContinue();
    // Lets the request get under way first, so that the pause falls after it and not before.
    game->Run(0.3f);
    game->H().GetEngine().SetAppPaused(true);
    game->H().Frame();
    game->H().GetEngine().SetAppPaused(false);
    game->Run(2.0f);
    EXPECT_EQ(Config(ConfigKeys::IsReviveUsed), 0);
    EXPECT_EQ(Config(ConfigKeys::CollectedCoinAmount), 3);
    EXPECT_EQ(reloads, 0);
    EXPECT_TRUE(popup->coinRewardPanel);  // still open, its choices still there
}

// Uses a plain harness and no platform server, since the popup only has to stay open and write to
// the log.
TEST(LosePopupLog, AnHourOfAnOpenLosePopupKeepsTheLogFilesWithinTheirBound) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder, and the removal below clears leftovers from an earlier process with the same id.
    const fs::path dir = fs::temp_directory_path() / ("twofold-log-bound-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const engine::LogFileLimits limits{};
    {
        // The harness lives in an inner block, so the engine has shut down before the files are
        // counted and measured.
        engine::testing::Harness h;
        ASSERT_TRUE(engine::Log::OpenFile((dir / "twofold.log").string(), limits));
        engine::GameObject* root = engine::GameObject::Create("UIService");
        root->AddComponent<engine::Canvas>();
        root->AddComponent<UIService>();
        PopupTemplates::Register();
        h.Frame();
        ASSERT_NE(UIService::Instance()->OpenPopup(PopupType::LosePopup, false), nullptr);
        // Each pass runs 3,600 frames, a minute at 60 frames a second, which makes 216,000 frames
        // in all. The harness's own log is emptied after each minute so that it doesn't pile up in
        // memory; the files are what is being measured.
        for (int minute = 0; minute < 60; ++minute) {
            h.Frames(60 * 60);
            h.Log().Clear();
        }
        engine::Log::OpenFile("");
    }
    uintmax_t total = 0;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        total += entry.file_size();
        ++files;
    }
    // The allowance is the file being written plus its backups, each up to maxBytes. The lower
    // bound after it keeps the test from passing on a log that was hardly written to.
    EXPECT_LE(files, static_cast<int>(limits.backups) + 1);
    EXPECT_LE(total, (limits.backups + 1) * limits.maxBytes);
    EXPECT_GE(total, limits.maxBytes);  // the popup did write: the files filled and rotated
    fs::remove_all(dir);
}

}  // namespace
