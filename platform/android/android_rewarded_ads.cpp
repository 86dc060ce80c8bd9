/*
 * Writes each outgoing ad call down as a text request and turns each Deliver call into the
 * matching event. Readiness is held as a single unit name: a successful load sets it, showing
 * clears it, and it counts only once initialization has been delivered.
 */
#include "platform/android/android_rewarded_ads.h"

namespace platform {

void AndroidRewardedAds::SetSdkKey(const std::string& key) {
    keySet = !key.empty();
    requests.push_back("setSdkKey");  // the key itself stays out of every record
}

void AndroidRewardedAds::SetUserId(const std::string& userId) { requests.push_back("setUserId " + userId); }

void AndroidRewardedAds::InitializeSdk() { requests.push_back(keySet ? "initialize" : "initialize without a key"); }

void AndroidRewardedAds::LoadRewardedAd(const std::string& adUnit) { requests.push_back("load " + adUnit); }

bool AndroidRewardedAds::IsRewardedAdReady(const std::string& adUnit) const { return initialized && readyUnit == adUnit; }

void AndroidRewardedAds::ShowRewardedAd(const std::string& adUnit, const std::string& placement, const std::string&) {
    if (!IsRewardedAdReady(adUnit)) return;
    // Showing uses the ad up, so a second show does nothing until another load is delivered.
    readyUnit.clear();
    requests.push_back("show " + adUnit + (placement.empty() ? "" : " " + placement));
}

void AndroidRewardedAds::DeliverInitialized() {
    initialized = true;
    OnSdkInitializedEvent.Raise();
}

void AndroidRewardedAds::DeliverLoaded(const std::string& adUnit, bool ok, const AdError& error) {
    if (ok) {
        // Set before the event, so a handler that shows the ad at once finds it ready. A load of
        // another unit replaces this one.
        readyUnit = adUnit;
        OnAdLoadedEvent.Raise(adUnit, AdInfo{adUnit, "", "", 0});
    } else {
        OnAdLoadFailedEvent.Raise(adUnit, error);
    }
}

void AndroidRewardedAds::DeliverReward(const std::string& adUnit, const AdReward& reward) {
    OnAdReceivedRewardEvent.Raise(adUnit, reward, AdInfo{adUnit, "", "", 0});
}

void AndroidRewardedAds::DeliverHidden(const std::string& adUnit) { OnAdHiddenEvent.Raise(adUnit, AdInfo{adUnit, "", "", 0}); }

}  // namespace platform
