/*
 * Imitates a rewarded-ad SDK with timers, state flags and an overlay built from interface widgets.
 * Initializing, loading and a failing show each queue a callback through After; the driver
 * component ticks them every frame, and the callbacks update the flags and raise the events. A
 * load leads from `loading` to `ready`, a show spends `ready` and sets `showing`, Tick counts down
 * and grants the reward, and CloseVideo raises the hidden event. Every show therefore needs a
 * finished load of its own before it.
 */
#include "platform/ads/desktop_rewarded_ads.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace platform {
namespace {

constexpr int kNoFill = 204;
constexpr int kNetworkError = -1009;
constexpr int kDisplayError = -23;
constexpr int kVideoSortOrder = 1000;  // above every screen, popup and the fade

// Runs the stand-in's timers every frame on real time and ends a playing video when the app is left.
class StandInDriver : public engine::Component {
public:
    // Cleared by the owner's destructor, so a driver that is still called afterwards does nothing.
    DesktopRewardedAds* sdk = nullptr;
    void OnUpdate() override {
        // Unscaled time keeps the countdown and the timers running when the game's time scale is
        // zero.
        if (sdk) sdk->Tick(engine::Time::UnscaledDeltaTime());
    }
    // Leaving the app can report both a pause and a lost focus; the second Abandon finds `showing`
    // false and returns.
    void OnAppPause(bool paused) override {
        if (paused && sdk) sdk->Abandon();
    }
    void OnAppFocus(bool focused) override {
        if (!focused && sdk) sdk->Abandon();
    }
};

}  // namespace

// `s` arrives as a copy of the base settings, is overwritten key by key and returned, so anything
// not read keeps its base value.
StandInAdSettings StandInAdSettings::FromJson(const nlohmann::json& json, StandInAdSettings s) {
    if (!json.is_object()) return s;
    auto read = [&](const char* key, auto& field) {
        auto it = json.find(key);
        if (it == json.end()) return;
        using T = std::decay_t<decltype(field)>;
        // A bool field accepts only true or false, so 1 is refused for noFill. A numeric field
        // accepts any JSON number, and 2.7 for failingLoads is cut to 2.
        const bool fits = std::is_same_v<T, bool> ? it->is_boolean() : it->is_number();
        if (fits)
            field = it->template get<T>();
        else
            engine::Log::Error("Ads stand-in setting \"{}\" has the wrong kind; keeping {}", key, field);
    };
    read("initializeSeconds", s.initializeSeconds);
    read("neverInitializes", s.neverInitializes);
    read("loadSeconds", s.loadSeconds);
    read("noFill", s.noFill);
    read("failingLoads", s.failingLoads);
    read("failEveryShow", s.failEveryShow);
    read("videoSeconds", s.videoSeconds);
    return s;
}

// The widgets belong to the scene and can disappear on their own, so these are handles and are
// tested before use.
struct DesktopRewardedAds::View {
    engine::Handle<StandInDriver> driver;
    engine::Handle<engine::GameObject> video;
    engine::Handle<engine::Text> countdown;
    engine::Handle<engine::UIImage> progress;
};

DesktopRewardedAds::DesktopRewardedAds(StandInAdSettings s) : settings(s), view(std::make_unique<View>()) {}

// Must be defined here, where View is complete, because the header only declares it and the
// unique_ptr has to delete it.
DesktopRewardedAds::~DesktopRewardedAds() {
    if (view->driver) {
        view->driver->sdk = nullptr;
        engine::GameObject::Destroy(&view->driver->Owner());
    }
    if (view->video) engine::GameObject::Destroy(view->video.Get());
}

// Creates the driver on first need and again if it has been destroyed. Surviving scene loads
// matters, since pending timers advance only through it.
void DesktopRewardedAds::EnsureDriver() {
    if (view->driver) return;
    engine::GameObject* object = engine::GameObject::Create("RewardedAdsStandIn");
    engine::DontDestroyOnLoad(object);
    view->driver = object->AddComponent<StandInDriver>();
    view->driver->sdk = this;
}

// The callback never runs inside this call, even with zero seconds: Tick has to find it due first.
// The callbacks capture `this` and are stored in the object itself.
void DesktopRewardedAds::After(float seconds, std::function<void()> run) {
    EnsureDriver();
    timers.push_back({seconds, std::move(run)});
}

void DesktopRewardedAds::Tick(float realSeconds) {
    if (showing) {
        // The reward belongs to the tick that crosses zero, for example from 0.01 to -0.006. Later
        // ticks keep subtracting while the finished video stays open, but start at or below zero.
        const bool wasCounting = secondsLeft > 0;
        secondsLeft -= realSeconds;
        if (view->countdown)
            view->countdown->text = secondsLeft > 0 ? fmt::format("Reward in {}", static_cast<int>(std::ceil(secondsLeft)))
                                                    : std::string("Reward granted: close the video");
        // With a 5 second video and 2 seconds left the bar is 0.6 full; the clamp holds it at 1
        // once secondsLeft is negative.
        if (view->progress) view->progress->fillAmount = std::clamp(1.0f - secondsLeft / settings.videoSeconds, 0.0f, 1.0f);
        if (wasCounting && secondsLeft <= 0 && !rewarded) {
            // Set before the events, because Info reads it for the revenue and a listener that
            // calls Close must find the ad already watched.
            rewarded = true;
            OnAdReceivedRewardEvent.Raise(adUnit, AdReward{"coins", 1}, Info());
            OnAdRevenuePaidEvent.Raise(adUnit, Info());
        }
    }
    // Timers may add timers: run the due ones of this tick only.
    std::vector<Timer> due;
    for (auto it = timers.begin(); it != timers.end();) {
        it->left -= realSeconds;
        if (it->left <= 0) {
            due.push_back(std::move(*it));
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
    // Run after the loop because a callback may call After, and growing `timers` would invalidate
    // the iterator. A timer added here starts counting on the next tick.
    for (Timer& t : due) t.run();
}

// Builds a new record from the current state on every call, so flags and placement must be updated
// before the event that carries them.
AdInfo DesktopRewardedAds::Info() const { return AdInfo{adUnit, "Desktop stand-in", placement, rewarded ? 0.01 : 0.0}; }

void DesktopRewardedAds::InitializeSdk() {
    // `initializing` is not cleared again, so a repeated call does nothing, also after the setting
    // that never initializes.
    if (initializing || initialized) return;
    initializing = true;
    if (settings.neverInitializes) {
        engine::Log::Warning("Ads stand-in: set never to initialize");
        return;
    }
    After(settings.initializeSeconds, [this] {
        initialized = true;
        OnSdkInitializedEvent.Raise();
    });
}

void DesktopRewardedAds::LoadRewardedAd(const std::string& adUnitIdentifier) {
    // Only one ad is held at a time. A request during a load, with an ad ready or during a video
    // is dropped without an event and is not counted.
    if (loading || ready || showing) return;
    adUnit = adUnitIdentifier;
    loading = true;
    // The number is captured for this request: with failingLoads = 2, attempts 1 and 2 fail and
    // attempt 3 loads. The settings are read when the timer fires, so changes made during the wait
    // still count.
    const int attempt = ++loadsAsked;
    After(settings.loadSeconds, [this, attempt] {
        // Cleared before the event, so a listener to a failed load can ask for the next one at
        // once.
        loading = false;
        if (settings.noFill) {
            OnAdLoadFailedEvent.Raise(adUnit, AdError{kNoFill, "No fill"});
        } else if (attempt <= settings.failingLoads) {
            OnAdLoadFailedEvent.Raise(adUnit, AdError{kNetworkError, "The network connection failed"});
        } else {
            ready = true;
            OnAdLoadedEvent.Raise(adUnit, Info());
        }
    });
}

bool DesktopRewardedAds::IsRewardedAdReady(const std::string& adUnitIdentifier) const {
    return ready && !showing && adUnitIdentifier == adUnit;
}

void DesktopRewardedAds::ShowRewardedAd(const std::string& adUnitIdentifier, const std::string& placementName,
                                        const std::string&) {
    // A show without a ready ad for this unit returns silently; no failure event is raised.
    if (!IsRewardedAdReady(adUnitIdentifier)) return;
    // Spent before the outcome is known, so a failed show needs a new load too.
    ready = false;
    placement = placementName;
    if (settings.failEveryShow) {
        // The zero delay lets ShowRewardedAd return before the caller hears of the failure.
        After(0.0f, [this] {
            OnAdDisplayFailedEvent.Raise(adUnit, AdError{kDisplayError, "The ad could not be displayed"}, Info());
        });
        return;
    }
    showing = true;
    rewarded = false;
    // Has to precede OpenVideo, whose first countdown text is made from it.
    secondsLeft = settings.videoSeconds;
    OpenVideo();
    OnAdDisplayedEvent.Raise(adUnit, Info());
}

void DesktopRewardedAds::Close() {
    if (!showing) return;
    if (!rewarded) engine::Log::Info("Ads stand-in: closed before the end, no reward");
    CloseVideo();
}

void DesktopRewardedAds::Abandon() {
    if (!showing) return;
    engine::Log::Info("Ads stand-in: the app was left during the video, no reward");
    rewarded = true;  // nothing is granted from here on
    CloseVideo();
}

void DesktopRewardedAds::CloseVideo() {
    // Cleared before the hidden event, because LoadRewardedAd refuses while `showing` is set and
    // listeners may load the next ad from that event.
    showing = false;
    if (view->video) engine::GameObject::Destroy(view->video.Get());
    view->video.Reset();
    OnAdHiddenEvent.Raise(adUnit, Info());
}

void DesktopRewardedAds::OpenVideo() {
    using engine::Color;
    using engine::UIFactory;
    using engine::UIPlacement;
    // The driver advances the countdown and is handed to the close button's callback below, so it
    // must exist first.
    EnsureDriver();
    engine::GameObject* root = UIFactory::Canvas("RewardedVideo", kVideoSortOrder);
    // Keeps the video on screen if the game changes scene behind it.
    engine::DontDestroyOnLoad(root);
    engine::Transform* r = &root->GetTransform();
    UIFactory::Panel("Backdrop", r, UIPlacement::Stretch(), Color::FromHex(0x101018));
    UIFactory::Panel("Screen", r, UIPlacement::At({0.5f, 0.55f}, {480, 270}), Color::FromHex(0x3A86FF), 18);
    UIFactory::Label("Title", r, UIPlacement::At({0.5f, 0.55f}, {460, 70}), "Video ad", 54);
    UIFactory::Label("Sponsor", r, UIPlacement::At({0.5f, 0.55f}, {460, 40}, {0, -70}), "a short message from a sponsor", 22,
                     Color(1, 1, 1, 0.8f), engine::TextAlign::Center, false);
    view->countdown = UIFactory::Label("Countdown", r, UIPlacement::At({0.5f, 0.3f}, {460, 50}),
                                       fmt::format("Reward in {}", static_cast<int>(std::ceil(secondsLeft))), 30)
                          ->GetComponent<engine::Text>();
    UIFactory::Panel("Track", r, UIPlacement::At({0.5f, 0.25f}, {420, 14}), Color(1, 1, 1, 0.2f), 7);
    engine::GameObject* bar =
        UIFactory::Panel("Progress", r, UIPlacement::At({0.5f, 0.25f}, {420, 14}), Color::FromHex(0xFFBE0B), 7);
    view->progress = bar->GetComponent<engine::UIImage>();
    view->progress->fillMethod = engine::UIFillMethod::Horizontal;
    view->progress->fillAmount = 0;
    UIFactory::Label("Note", r, UIPlacement::At({0.5f, 0.25f}, {460, 30}, {0, -36}), "Closing before the end gives no reward", 20,
                     Color(1, 1, 1, 0.6f), engine::TextAlign::Center, false);
    engine::GameObject* close =
        UIFactory::Button("CloseVideo", r, UIPlacement::At({1, 1}, {120, 56}, {-76, -50}), "Close", Color(1, 1, 1, 0.18f), 26);
    // The button works from the first frame; whether the close was early is decided by `rewarded`,
    // not by the button.
    close->GetComponent<engine::Button>()->onClick.Add(
        engine::Callback<>::Make(view->driver.Get(), "close", [this] { Close(); }));
    view->video = root;
}

}  // namespace platform
