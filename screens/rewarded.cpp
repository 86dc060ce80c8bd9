/*
 * Runs one ad unit as a cycle of SDK events: starting subscribes and loads, a failed load
 * schedules another, and an ad that was hidden or could not be displayed is followed by a new
 * load. Showing is a separate request that depends on an ad being ready. The reward action is run
 * by the reward event and not by the hidden event. Subscriptions last from the first
 * initialization until the component is destroyed.
 */
#include "screens/rewarded.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "platform/ads/rewarded_ads_sdk.h"

#include <algorithm>
#include <cmath>

// The exponent is held between 0 and 6: attempt 3 gives 8 s, attempt 10 still gives 64 s, and 0 or
// less gives 1 s.
float Rewarded::RetryDelaySeconds(int32_t attempt) { return std::pow(2.0f, static_cast<float>(std::clamp(attempt, 0, 6))); }

void Rewarded::OnStart() { InitializeRewardedAds(); }

void Rewarded::OnDestroy() { Unsubscribe(); }

void Rewarded::InitializeRewardedAds() {
    // A repeated call skips the subscription, so the handlers are not added a second time, and
    // goes straight to the load.
    if (!subscribed) {
        platform::RewardedAdsSdk& sdk = platform::RewardedAdsSdk::Current();
        sdk.OnAdLoadedEvent.Add(engine::Callback<std::string, platform::AdInfo>::Bind(this, &Rewarded::OnAdLoaded));
        sdk.OnAdLoadFailedEvent.Add(engine::Callback<std::string, platform::AdError>::Bind(this, &Rewarded::OnAdLoadFailed));
        sdk.OnAdDisplayFailedEvent.Add(
            engine::Callback<std::string, platform::AdError, platform::AdInfo>::Bind(this, &Rewarded::OnAdDisplayFailed));
        sdk.OnAdHiddenEvent.Add(engine::Callback<std::string, platform::AdInfo>::Bind(this, &Rewarded::OnAdHidden));
        sdk.OnAdReceivedRewardEvent.Add(
            engine::Callback<std::string, platform::AdReward, platform::AdInfo>::Bind(this, &Rewarded::OnAdReceivedReward));
        subscribed = true;
    }
    LoadRewardedAd();
}

void Rewarded::Unsubscribe() {
    if (!subscribed) return;
    subscribed = false;
    platform::RewardedAdsSdk& sdk = platform::RewardedAdsSdk::Current();
    // Each removal binds the same object and method as the matching Add in InitializeRewardedAds,
    // so an event added there needs its counterpart here.
    sdk.OnAdLoadedEvent.Remove(engine::Callback<std::string, platform::AdInfo>::Bind(this, &Rewarded::OnAdLoaded));
    sdk.OnAdLoadFailedEvent.Remove(engine::Callback<std::string, platform::AdError>::Bind(this, &Rewarded::OnAdLoadFailed));
    sdk.OnAdDisplayFailedEvent.Remove(
        engine::Callback<std::string, platform::AdError, platform::AdInfo>::Bind(this, &Rewarded::OnAdDisplayFailed));
    sdk.OnAdHiddenEvent.Remove(engine::Callback<std::string, platform::AdInfo>::Bind(this, &Rewarded::OnAdHidden));
    sdk.OnAdReceivedRewardEvent.Remove(
        engine::Callback<std::string, platform::AdReward, platform::AdInfo>::Bind(this, &Rewarded::OnAdReceivedReward));
}

void Rewarded::LoadRewardedAd() { platform::RewardedAdsSdk::Current().LoadRewardedAd(adUnitId); }

void Rewarded::ShowRewarded() {
    platform::RewardedAdsSdk& sdk = platform::RewardedAdsSdk::Current();
    // With nothing ready the request is dropped, not queued: an ad that loads later is not shown
    // by itself.
    if (!sdk.IsRewardedAdReady(adUnitId)) {
        engine::Log::Info("No rewarded ad is ready");
        return;
    }
    sdk.ShowRewardedAd(adUnitId, "", "");
}

void Rewarded::OnAdLoaded(std::string, platform::AdInfo) { retryAttempt = 0; }

void Rewarded::OnAdLoadFailed(std::string, platform::AdError error) {
    // Counted before the delay is worked out, so the first failure is attempt 1 and waits 2 s, not
    // 1 s.
    ++retryAttempt;
    const float delay = RetryDelaySeconds(retryAttempt);
    engine::Log::Info("Rewarded ad failed to load ({}: {}); next try in {} s", error.code, error.message, delay);
    // Any retry still waiting is stopped first, so two failures close together do not leave two
    // loads scheduled.
    StopRoutine(retry);
    retry = StartRoutine(LoadAfter(delay));
}

engine::Routine Rewarded::LoadAfter(float seconds) {
    pendingRetryAt = engine::Time::Now() + seconds;
    co_await engine::WaitSeconds{seconds};
    // Reset before the load and not after it, so that a new retry time set as a result of the load
    // is not overwritten.
    pendingRetryAt = -1;
    LoadRewardedAd();
}

void Rewarded::OnAdDisplayFailed(std::string, platform::AdError error, platform::AdInfo) {
    engine::Log::Info("Rewarded ad failed to show ({}: {})", error.code, error.message);
    // A display failure loads again at once; the back-off applies to failed loads.
    LoadRewardedAd();
}

void Rewarded::OnAdHidden(std::string, platform::AdInfo) { LoadRewardedAd(); }

void Rewarded::OnAdReceivedReward(std::string, platform::AdReward, platform::AdInfo) {
    engine::Log::Info("Reward claimed");
    // With no action stored, or with its target already destroyed, the reward is logged and
    // nothing is run.
    if (!rewardCallback || rewardCallback.TargetDestroyed()) {
        rewardCallback = {};
        return;
    }
    // Cleared before it runs: a second reward event, or a reward action that shows another ad, can
    // never run this one again.
    engine::Callback<> action = std::move(rewardCallback);
    rewardCallback = {};
    action();
}
