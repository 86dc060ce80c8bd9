// Rewarded ads through the desktop stand-in SDK: loading with its back-off on game time, showing the
// video, the reward action that runs at most once, and the faults the stand-in can be set to.
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/testing/test_harness.h"
#include "platform/ads/desktop_rewarded_ads.h"
#include "screens/ads_manager.h"
#include "screens/rewarded.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Every test calls Start first: sdk and ads stay null until then.
class RewardedAdsTest : public ::testing::Test {
protected:
    void Start(platform::StandInAdSettings settings) {
        // The raw pointer is taken before the move because Install receives the ownership. From
        // then on sdk is only borrowed and must not be used once something else is installed.
        auto standIn = std::make_unique<platform::DesktopRewardedAds>(settings);
        sdk = standIn.get();
        platform::RewardedAdsSdk::Install(std::move(standIn));
        ads = AdsManager::Instance();
        h.Frame();
    }
    ~RewardedAdsTest() override { platform::RewardedAdsSdk::Install(nullptr); }

    engine::Callback<> CountReward() {
        // The lambda captures the fixture and counts in rewards, so it must not run after the test
        // object is gone.
        return engine::Callback<>::Make<AdsManager>(nullptr, "count", [this] { ++rewards; });
    }
    // Shows an ad once the stand-in has one ready.
    void ShowWhenReady() {
        // Both sides must agree: the manager's own flag and the SDK's answer for this ad unit. A
        // failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(h.FramesUntil([&] { return ads->isLoaded && sdk->IsRewardedAdReady(ads->RewardedController->adUnitId); }));
        ads->ShowRewarded(CountReward());
        ASSERT_TRUE(sdk->IsShowing());
    }

    engine::testing::Harness h;
    platform::DesktopRewardedAds* sdk = nullptr;
    AdsManager* ads = nullptr;
    int rewards = 0;
};

TEST_F(RewardedAdsTest, FailedLoadsBackOffTwoFourEightUpToSixtyFourSecondsOfGameTime) {
    platform::StandInAdSettings s;
    s.noFill = true;
    // With no load time, a failure follows its request quickly, and the waits measured below are
    // the back-off alone.
    s.loadSeconds = 0;
    Start(s);
    Rewarded* rewarded = ads->RewardedController.Get();
    // The delay doubles per failure and stops at 64: failure 3 waits 8 seconds, failure 6 waits
    // 64, and failures 7 and 8 wait 64 too, although retryAttempt keeps counting up to 8.
    const std::vector<float> expected = {2, 4, 8, 16, 32, 64, 64, 64};
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_TRUE(h.FramesUntil([&] { return rewarded->PendingRetryAt() >= 0; }, 10)) << i;
        EXPECT_NEAR(rewarded->PendingRetryAt() - engine::Time::Now(), expected[i], 0.05) << "after failure " << i + 1;
        EXPECT_EQ(rewarded->retryAttempt, static_cast<int32_t>(i + 1));
        const int loads = sdk->LoadsAsked();
        if (i == 2) {
            // Game time stands still at time scale 0, and so does the retry.
            engine::Time::SetTimeScale(0);
            h.Seconds(100);
            EXPECT_EQ(sdk->LoadsAsked(), loads);
            engine::Time::SetTimeScale(1);
        }
        // The wait is bracketed from both sides. For the third failure, 7.9 seconds must bring no
        // load, and the next few frames must bring exactly one.
        h.Seconds(expected[i] - 0.1f);
        EXPECT_EQ(sdk->LoadsAsked(), loads) << "too early after failure " << i + 1;
        ASSERT_TRUE(h.FramesUntil([&] { return sdk->LoadsAsked() == loads + 1; }, 12)) << i;
    }
    // A load that succeeds resets the delay.
    sdk->MutableSettings().noFill = false;
    // Longer than one full capped delay, so even if the last load asked for in the loop still
    // fails, its retry falls inside this wait and finds an ad.
    h.Seconds(64.5f);
    ASSERT_EQ(rewarded->retryAttempt, 0);
    // Set before the ad is shown, so that the load which follows its closing fails. As the first
    // failure after a success it must wait 2 seconds again, not 64.
    sdk->MutableSettings().noFill = true;
    sdk->Close();  // nothing is showing: changes nothing
    ads->ShowRewarded(CountReward());
    sdk->Close();
    ASSERT_TRUE(h.FramesUntil([&] { return rewarded->PendingRetryAt() >= 0; }, 400));
    EXPECT_NEAR(rewarded->PendingRetryAt() - engine::Time::Now(), 2.0, 0.05);
}

TEST_F(RewardedAdsTest, AnAdShownBeforeTheSdkIsInitializedDropsTheAction) {
    platform::StandInAdSettings s;
    s.neverInitializes = true;
    Start(s);
    ads->ShowRewarded(CountReward());
    // Leaves time for a late reward, which would show that the action had been kept.
    h.Seconds(10);
    EXPECT_FALSE(sdk->IsShowing());
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(h.Log().Contains("Rewarded ad not available: the ads SDK is not initialized"));
}

TEST_F(RewardedAdsTest, ARewardWithoutAStoredActionOnlyLogsRewardClaimed) {
    Start({});
    ASSERT_TRUE(h.FramesUntil([&] { return sdk->IsRewardedAdReady(ads->RewardedController->adUnitId); }, 200));
    ads->RewardedController->ShowRewarded();  // straight to the controller: no action stored
    h.Seconds(sdk->Settings().videoSeconds + 0.1f);
    EXPECT_TRUE(h.Log().Contains("Reward claimed"));
    EXPECT_EQ(rewards, 0);
}

TEST_F(RewardedAdsTest, AWatchedVideoRewardsOnceAtTheEndOfItsCountdownAndTheNextAdLoadsWhenItCloses) {
    Start({});
    ShowWhenReady();
    ads->ShowRewarded(CountReward());  // a second press while the video plays
    EXPECT_NE(engine::GameObject::Find("RewardedVideo"), nullptr);
    // Stops 0.2 seconds short of the end, and the next step of 0.3 lands 0.1 past it, so the
    // reward is pinned to the end of the countdown.
    h.Seconds(sdk->Settings().videoSeconds - 0.2f);
    EXPECT_EQ(rewards, 0);
    h.Seconds(0.3f);
    EXPECT_EQ(rewards, 1);
    h.Seconds(3);
    EXPECT_EQ(rewards, 1);
    // Counted just before closing, so the one extra load can only come from the close.
    const int loads = sdk->LoadsAsked();
    sdk->Close();
    h.Frame();
    EXPECT_EQ(engine::GameObject::Find("RewardedVideo"), nullptr);
    EXPECT_EQ(sdk->LoadsAsked(), loads + 1);
    h.Seconds(2);
    EXPECT_EQ(rewards, 1);
}

TEST_F(RewardedAdsTest, ClosingEarlyOrLeavingTheAppDuringTheVideoGrantsNothing) {
    Start({});
    ShowWhenReady();
    h.Seconds(2);
    sdk->Close();
    // Waits a whole video length after the close, to catch a countdown that would have run on
    // unseen.
    h.Seconds(sdk->Settings().videoSeconds);
    EXPECT_EQ(rewards, 0);

    ShowWhenReady();
    h.Seconds(1);
    h.GetEngine().SetAppFocused(false);
    // One frame passes without focus before it returns, and the video must stay gone afterwards.
    h.Frame();
    h.GetEngine().SetAppFocused(true);
    EXPECT_FALSE(sdk->IsShowing());
    h.Seconds(sdk->Settings().videoSeconds);
    EXPECT_EQ(rewards, 0);
}

TEST_F(RewardedAdsTest, AShowThatFailsGrantsNothingAndLoadsAgainAtOnce) {
    platform::StandInAdSettings s;
    s.failEveryShow = true;
    Start(s);
    ASSERT_TRUE(h.FramesUntil([&] { return ads->isLoaded && sdk->IsRewardedAdReady(ads->RewardedController->adUnitId); }));
    // Taken once an ad is ready, so the extra load within three frames is the one after the failed
    // show.
    const int loads = sdk->LoadsAsked();
    ads->ShowRewarded(CountReward());
    h.Frames(3);
    EXPECT_FALSE(sdk->IsShowing());
    EXPECT_EQ(sdk->LoadsAsked(), loads + 1);
    EXPECT_TRUE(h.Log().ContainsSubstring("Rewarded ad failed to show"));
    h.Seconds(sdk->Settings().videoSeconds + 1);
    EXPECT_EQ(rewards, 0);
}

TEST(StandInAdSettings, SettingsReadFromJsonKeepTheirDefaultsForMissingOrMistypedKeys) {
    engine::testing::Harness h;
    // failingLoads holds text where a number belongs: it keeps its default of 0 and is named in
    // the log. failEveryShow is absent and stays false.
    const auto s = platform::StandInAdSettings::FromJson(
        nlohmann::json::parse(R"({"loadSeconds": 2.5, "noFill": true, "failingLoads": "three"})"), platform::StandInAdSettings{});
    EXPECT_FLOAT_EQ(s.loadSeconds, 2.5f);
    EXPECT_TRUE(s.noFill);
    EXPECT_EQ(s.failingLoads, 0);
    EXPECT_FALSE(s.failEveryShow);
    EXPECT_TRUE(h.Log().ContainsSubstring("failingLoads"));
}

}  // namespace
