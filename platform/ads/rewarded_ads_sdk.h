#pragma once
// The rewarded-video advertising SDK, behind one interface: exactly the operations and events the game
// uses. Events are raised on the main thread, each with the ad unit and the SDK's information record.
//
// Backends: DesktopRewardedAds (a stand-in a person can use, with settings for latency and faults) and
// AndroidRewardedAds (the bridge to the Android SDK). The installed one is reached through Current().
#include "engine/core/event.h"

#include <memory>
#include <string>

namespace platform {

// The SDK's information record of an ad.
struct AdInfo {
    std::string adUnitIdentifier;
    std::string networkName;
    std::string placement;
    double revenue = 0;  // in the account's currency; 0 until paid
};

struct AdError {
    int code = 0;  // the SDK's error code
    std::string message;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

class RewardedAdsSdk {
public:
    virtual ~RewardedAdsSdk() = default;

    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;

    virtual void LoadRewardedAd(const std::string& adUnitIdentifier) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitIdentifier) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitIdentifier, const std::string& placement,
                                const std::string& customData) = 0;

    engine::Event<> OnSdkInitializedEvent;
    engine::Event<std::string, AdInfo> OnAdLoadedEvent;
    engine::Event<std::string, AdError> OnAdLoadFailedEvent;
    engine::Event<std::string, AdInfo> OnAdDisplayedEvent;
    engine::Event<std::string, AdError, AdInfo> OnAdDisplayFailedEvent;
    engine::Event<std::string, AdInfo> OnAdClickedEvent;
    engine::Event<std::string, AdInfo> OnAdHiddenEvent;
    engine::Event<std::string, AdReward, AdInfo> OnAdReceivedRewardEvent;
    engine::Event<std::string, AdInfo> OnAdRevenuePaidEvent;

    // The installed SDK; a desktop stand-in with default settings until one is installed.
    static RewardedAdsSdk& Current();
    // Installs `sdk` (null: a fresh default stand-in on the next Current) and returns the one it replaced.
    static std::unique_ptr<RewardedAdsSdk> Install(std::unique_ptr<RewardedAdsSdk> sdk);
};

}  // namespace platform
