#pragma once
// Keeps one rewarded ad loaded, reloads it with a growing delay after failed loads, shows it on request
// and runs the caller's reward action when the SDK reports the reward.
//
// Back-off: after the n-th failed load in a row the next load waits 2^min(6, n) seconds of game time
// (2, 4, 8, 16, 32, then 64 s), standing still while the time scale is 0; a successful load resets it.
// The reward action runs at most once: it is cleared when it runs, and a stored action is replaced by
// the next ShowRewarded.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <string>

namespace platform {
struct AdError;
struct AdInfo;
struct AdReward;
}  // namespace platform

class Rewarded : public engine::Component {
public:
    // The delay before the next load after `retryAttempt` failed loads in a row.
    static float RetryDelaySeconds(int32_t retryAttempt);

    // Shows the loaded ad for `adUnitId`; nothing when none is ready (the action stays stored).
    void ShowRewarded();
    // Subscribes to the SDK's events, then loads.
    void InitializeRewardedAds();
    void LoadRewardedAd();

    std::string adUnitId;               // 16 hexadecimal digits, from the ads settings
    engine::Callback<> rewardCallback;  // the reward action of the ad being shown; empty: none
    int32_t retryAttempt = 0;           // failed loads since the last successful load
    // The game time at which the pending retry load runs; negative when none is pending.
    double PendingRetryAt() const { return pendingRetryAt; }

    void OnStart() override;
    void OnDestroy() override;

private:
    void OnAdLoaded(std::string adUnit, platform::AdInfo info);
    void OnAdLoadFailed(std::string adUnit, platform::AdError error);
    void OnAdDisplayFailed(std::string adUnit, platform::AdError error, platform::AdInfo info);
    void OnAdHidden(std::string adUnit, platform::AdInfo info);
    void OnAdReceivedReward(std::string adUnit, platform::AdReward reward, platform::AdInfo info);
    engine::Routine LoadAfter(float seconds);
    void Unsubscribe();

    engine::RoutineHandle retry;
    double pendingRetryAt = -1;
    bool subscribed = false;
};
