#pragma once
// The one entry point through which the game shows rewarded video ads. It starts the ads SDK when it
// is enabled (SDK key and ad unit from "Datas/Ads") and hands each request to its Rewarded component.
// Created on first use; it survives scene loads.
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "services/singleton.h"

class Rewarded;

class AdsManager : public Singleton<AdsManager> {
public:
    static constexpr const char* USER_ID = "USER_ID";
    static constexpr const char* SETTINGS_PATH = "Datas/Ads";

    // Shows a rewarded ad and runs `rewardCallback` when the reward is granted. Before the SDK is
    // initialized, or without a Rewarded component, nothing happens and the action is dropped.
    void ShowRewarded(engine::Callback<> rewardCallback);

    bool isLoaded = false;  // the ads SDK reported that it is initialized
    engine::Handle<Rewarded> RewardedController;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSdkInitialized();
};
