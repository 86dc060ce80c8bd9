#pragma once
// The desktop stand-in of the rewarded-ads SDK, usable by a person: showing an ad covers the screen with
// a full-screen "video" (a countdown of `videoSeconds` and a close control). The reward event comes
// when the countdown ends; the close control is offered from then on, and closing raises the hidden
// event. Closing early grants nothing. Leaving the app (pause or focus lost) while the video plays ends
// it like an early close.
//
// Its timers run on real time, as a real SDK's do. The faults are settings (the "ads" object of the
// deployment settings, or set by tests): an SDK that never initializes, load latency, no fill, failing
// loads and failing shows.
#include "platform/ads/rewarded_ads_sdk.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <vector>

namespace platform {

struct StandInAdSettings {
    float initializeSeconds = 0.3f;  // from InitializeSdk to the initialized event
    bool neverInitializes = false;
    float loadSeconds = 1.0f;    // load latency
    bool noFill = false;         // every load fails with "no fill" (code 204)
    int failingLoads = 0;        // the first N loads fail with a network error (code -1009)
    bool failEveryShow = false;  // every show fails with a display error (code -23)
    float videoSeconds = 5.0f;   // countdown of the video

    // Reads the keys above from `json`, keeping `base` for missing ones; a value of the wrong kind is
    // logged and keeps its base value.
    static StandInAdSettings FromJson(const nlohmann::json& json, StandInAdSettings base);
};

class DesktopRewardedAds : public RewardedAdsSdk {
public:
    explicit DesktopRewardedAds(StandInAdSettings settings = {});
    ~DesktopRewardedAds() override;

    void SetSdkKey(const std::string& key) override { sdkKey = key; }
    void SetUserId(const std::string& id) override { userId = id; }
    void InitializeSdk() override;
    bool IsInitialized() const override { return initialized; }
    void LoadRewardedAd(const std::string& adUnitIdentifier) override;
    bool IsRewardedAdReady(const std::string& adUnitIdentifier) const override;
    void ShowRewardedAd(const std::string& adUnitIdentifier, const std::string& placement,
                        const std::string& customData) override;

    // The video's controls, also pressed by the built-in player and tests.
    bool IsShowing() const { return showing; }
    float SecondsLeft() const { return secondsLeft; }
    // Closes the video: with the countdown over that is the end of a watched ad, before it an early close.
    void Close();
    // Ends the video because the app was left; no reward.
    void Abandon();

    // Advances the timers by `realSeconds`; called every frame by the stand-in's scene driver.
    void Tick(float realSeconds);

    int LoadsAsked() const { return loadsAsked; }
    const StandInAdSettings& Settings() const { return settings; }
    StandInAdSettings& MutableSettings() { return settings; }

private:
    struct Timer {
        float left;
        std::function<void()> run;
    };
    void After(float seconds, std::function<void()> run);
    void EnsureDriver();
    void OpenVideo();
    void CloseVideo();
    AdInfo Info() const;

    StandInAdSettings settings;
    std::string sdkKey, userId, adUnit, placement;
    bool initializing = false, initialized = false;
    bool loading = false, ready = false, showing = false, rewarded = false;
    float secondsLeft = 0;
    int loadsAsked = 0;
    std::vector<Timer> timers;
    struct View;
    std::unique_ptr<View> view;
};

}  // namespace platform
