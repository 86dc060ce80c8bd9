#pragma once
// The one entry point through which the game shows rewarded video ads.
//
// FIXME: no ads SDK is wired in yet, so no ad is ever available: ShowRewarded logs that and drops the
// reward action, which is what the game does whenever no ad is ready.
#include "engine/core/event.h"
#include "services/singleton.h"

class AdsManager : public Singleton<AdsManager> {
public:
    // Shows a rewarded ad and runs `rewardCallback` when the reward is granted; when no ad can be shown
    // nothing happens and the action is dropped.
    void ShowRewarded(engine::Callback<> rewardCallback);

    bool isLoaded = false;  // the ads SDK reported that it is initialized
};
