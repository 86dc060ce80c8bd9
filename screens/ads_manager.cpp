/*
 * Readies the ads SDK when the component is enabled and passes each ad request to the Rewarded
 * component on the same object. OnCreate must have set that component up, and `isLoaded` must be
 * true, before a request gets through. The flag is set by the SDK's event or by the check at the
 * end of OnEnable.
 */
#include "screens/ads_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "platform/ads/rewarded_ads_sdk.h"
#include "screens/rewarded.h"

namespace {
struct AdsSettings {
    std::string sdkKey;
    std::string adUnitId;
};

AdsSettings LoadSettings() {
    AdsSettings s;
    if (auto json = engine::Resources::LoadJson(AdsManager::SETTINGS_PATH); json && json->is_object()) {
        // A missing or non-text entry leaves its field empty without a log line.
        if (auto it = json->find("sdkKey"); it != json->end() && it->is_string()) s.sdkKey = it->get<std::string>();
        if (auto it = json->find("adUnitId"); it != json->end() && it->is_string()) s.adUnitId = it->get<std::string>();
    } else {
        engine::Log::Error("{} is missing or not an object: ads have no unit", AdsManager::SETTINGS_PATH);
    }
    return s;
}
}  // namespace

void AdsManager::OnCreate() {
    if (!RewardedController) {
        Rewarded* rewarded = Owner().GetComponent<Rewarded>();
        if (!rewarded) rewarded = Owner().AddComponent<Rewarded>();
        rewarded->adUnitId = LoadSettings().adUnitId;
        RewardedController = rewarded;
    }
}

void AdsManager::OnEnable() {
    platform::RewardedAdsSdk& sdk = platform::RewardedAdsSdk::Current();
    // Subscribed before InitializeSdk, so an event raised during that call is not missed.
    sdk.OnSdkInitializedEvent.Add(engine::Callback<>::Bind(this, &AdsManager::OnSdkInitialized));
    sdk.SetSdkKey(LoadSettings().sdkKey);
    sdk.SetUserId(USER_ID);
    sdk.InitializeSdk();
    // Covers an SDK that was initialized earlier, when waiting for the event alone could leave
    // `isLoaded` false.
    if (sdk.IsInitialized()) isLoaded = true;
}

void AdsManager::OnDisable() {
    platform::RewardedAdsSdk::Current().OnSdkInitializedEvent.Remove(
        engine::Callback<>::Bind(this, &AdsManager::OnSdkInitialized));
}

void AdsManager::OnSdkInitialized() {
    engine::Log::Info("Ads SDK initialized; rewarded ads start loading");
    isLoaded = true;
}

void AdsManager::ShowRewarded(engine::Callback<> rewardCallback) {
    if (!isLoaded || !RewardedController) {
        engine::Log::Info("Rewarded ad not available: the ads SDK is not initialized");
        return;
    }
    // One callback is held at a time, so a new request replaces the one before.
    RewardedController->rewardCallback = std::move(rewardCallback);
    RewardedController->ShowRewarded();
}
