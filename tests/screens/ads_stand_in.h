#pragma once
// Installs a fresh desktop ads stand-in for a test, quick to load (0.1 s) and with a short video (1 s)
// unless `settings` say otherwise; returns it (owned by the SDK slot until the next Install).
#include "platform/ads/desktop_rewarded_ads.h"

#include <memory>

namespace screenstest {

inline platform::StandInAdSettings QuickAdSettings() {
    platform::StandInAdSettings s;
    s.initializeSeconds = 0.1f;
    s.loadSeconds = 0.1f;
    s.videoSeconds = 1.0f;
    return s;
}

inline platform::DesktopRewardedAds* InstallQuickAds(platform::StandInAdSettings settings = QuickAdSettings()) {
    auto standIn = std::make_unique<platform::DesktopRewardedAds>(settings);
    platform::DesktopRewardedAds* sdk = standIn.get();
    platform::RewardedAdsSdk::Install(std::move(standIn));
    return sdk;
}

}  // namespace screenstest
