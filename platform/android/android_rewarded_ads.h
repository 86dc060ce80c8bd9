#pragma once
// The rewarded-ads SDK on Android: every operation becomes a call of the app's Java side, which owns the
// vendor SDK and posts its events back to the main thread through Deliver... below. No Android build
// can be made on the development machines, so the calls are recorded as the requests the Java side
// receives; the event entry points are the ones the bridge calls.
#include "platform/ads/rewarded_ads_sdk.h"

#include <string>
#include <vector>

namespace platform {

class AndroidRewardedAds : public RewardedAdsSdk {
public:
    void SetSdkKey(const std::string& key) override;
    void SetUserId(const std::string& userId) override;
    void InitializeSdk() override;
    bool IsInitialized() const override { return initialized; }
    void LoadRewardedAd(const std::string& adUnitIdentifier) override;
    bool IsRewardedAdReady(const std::string& adUnitIdentifier) const override;
    void ShowRewardedAd(const std::string& adUnitIdentifier, const std::string& placement,
                        const std::string& customData) override;

    // Called by the bridge on the main thread.
    void DeliverInitialized();
    void DeliverLoaded(const std::string& adUnit, bool ok, const AdError& error);
    void DeliverReward(const std::string& adUnit, const AdReward& reward);
    void DeliverHidden(const std::string& adUnit);

    // The bridge calls made, oldest first ("load <unit>", "show <unit>", ...); never the SDK key.
    const std::vector<std::string>& Requests() const { return requests; }

private:
    bool keySet = false, initialized = false;
    std::string readyUnit;
    std::vector<std::string> requests;
};

}  // namespace platform
