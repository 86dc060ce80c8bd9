#include "screens/ads_manager.h"

#include "engine/core/log.h"

void AdsManager::ShowRewarded(engine::Callback<> rewardCallback) {
    if (!isLoaded) {
        engine::Log::Warning("Rewarded ad not available: the ads SDK is not initialized");
        return;
    }
    // FIXME: hand the action to the rewarded-ad controller once the SDK is wired in.
    engine::Log::Warning("Rewarded ad not available");
}
