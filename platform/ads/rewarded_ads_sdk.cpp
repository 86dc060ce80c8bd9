/*
 * Keeps the one installed SDK in a function-local static, which Current fills on demand and
 * Install swaps.
 */
#include "platform/ads/rewarded_ads_sdk.h"

#include "platform/ads/desktop_rewarded_ads.h"

namespace platform {
namespace {
std::unique_ptr<RewardedAdsSdk>& Installed() {
    static std::unique_ptr<RewardedAdsSdk> sdk;
    return sdk;
}
}  // namespace

RewardedAdsSdk& RewardedAdsSdk::Current() {
    std::unique_ptr<RewardedAdsSdk>& sdk = Installed();
    if (!sdk) sdk = std::make_unique<DesktopRewardedAds>();
    return *sdk;
}

std::unique_ptr<RewardedAdsSdk> RewardedAdsSdk::Install(std::unique_ptr<RewardedAdsSdk> sdk) {
    // The old SDK is handed to the caller, so references obtained from Current last only while the
    // caller keeps it.
    std::unique_ptr<RewardedAdsSdk> previous = std::move(Installed());
    Installed() = std::move(sdk);
    return previous;
}

}  // namespace platform
