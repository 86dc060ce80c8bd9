#include "app/game_app.h"

#include "app/scene_list.h"
#include "engine/audio/audio_system.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/key_value_store.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/physics/physics.h"
#include "engine/render/screenshot.h"
#include "engine/ui/event_system.h"
#include "engine/window/window.h"
#include "platform/ads/desktop_rewarded_ads.h"
#include "platform/deeplink/deep_link_relay.h"
#include "platform/haptics/desktop_haptics.h"
#include "platform/http/http_pump_module.h"
#include "sdk/api/deployment_settings.h"
#include "sdk/manager/sdk_setup.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#ifndef TWOFOLD_APP_VERSION
#define TWOFOLD_APP_VERSION "0.0.0"
#endif

namespace {

namespace fs = std::filesystem;

// Creates the data folder (owner only) and checks that it can be written. Empty on success.
std::string PrepareDataFolder(const std::string& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return "cannot create it: " + ec.message();
    if (!fs::is_directory(folder, ec)) return "it is not a folder";
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (access(folder.c_str(), W_OK | X_OK) != 0) return "it is not writable";
    return {};
}

// The settings file as JSON, for the development objects beside the deployment keys ("ads",
// "autoplay"); an empty object when there is no file (its deployment keys were checked already).
nlohmann::json SettingsJson(const std::string& settingsFile) {
    if (settingsFile.empty()) return nlohmann::json::object();
    std::ifstream in(settingsFile);
    nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
    return settings.is_object() ? settings : nlohmann::json::object();
}

// The desktop stand-in of the ads SDK, with the "standIn" settings of Datas/Ads and, over them, the
// "ads" object of the settings file (latency, no fill, failing loads and shows).
void InstallAdsStandIn(const nlohmann::json& settings) {
    platform::StandInAdSettings ads;
    if (auto json = engine::Resources::LoadJson("Datas/Ads"); json && json->is_object() && json->contains("standIn"))
        ads = platform::StandInAdSettings::FromJson((*json)["standIn"], ads);
    if (settings.contains("ads")) ads = platform::StandInAdSettings::FromJson(settings["ads"], ads);
    platform::RewardedAdsSdk::Install(std::make_unique<platform::DesktopRewardedAds>(ads));
}

bool DevelopmentBuild() {
#ifdef TWOFOLD_DEVELOPMENT_BUILD
    return true;
#else
    return false;
#endif
}

// The data folder exists and is writable, and the log is open in it at the asked level.
bool OpenDataFolderAndLog(const std::string& dataDir, const AppOptions& options) {
    if (std::string problem = PrepareDataFolder(dataDir); !problem.empty()) {
        std::fprintf(stderr, "twofold: cannot use the data folder %s: %s\n", dataDir.c_str(), problem.c_str());
        return false;
    }
    if (!engine::Log::OpenFile(dataDir + "/twofold.log")) {
        std::fprintf(stderr, "twofold: cannot write the log %s/twofold.log\n", dataDir.c_str());
        return false;
    }
    // Every line goes to the file; the terminal shows errors unless --log-level asks for more.
    engine::LogLevel level = engine::LogLevel::Error;
    if (!options.logLevel.empty()) engine::Log::ParseLevel(options.logLevel, level);
    engine::Log::SetMinimumLevel(engine::LogLevel::Info);
    engine::Log::SetConsoleLevel(level);
    return true;
}

// A game already running on this data folder takes the link over; this launch then ends.
bool HandLinkToRunningGame(const std::string& dataDir, const AppOptions& options) {
    if (options.deepLink.empty() || !platform::DeepLinkRelay::TryHandOver(dataDir, options.deepLink)) return false;
    std::fprintf(stderr, "twofold: the running game took the link\n");
    return true;
}

// The deployment settings of --settings, or the built-in ones without it. False on a bad file.
bool LoadDeployment(const AppOptions& options, ZenkoSDK::DeploymentSettings& deployment) {
    if (options.settingsFile.empty()) return true;
    auto loaded = ZenkoSDK::DeploymentSettings::LoadFromFile(options.settingsFile);
    if (!loaded.ok) {
        std::fprintf(stderr, "twofold: settings %s: %s\n", options.settingsFile.c_str(), loaded.error.c_str());
        return false;
    }
    deployment = loaded.settings;
    for (const std::string& warning : loaded.warnings) {
        std::fprintf(stderr, "twofold: warning: settings %s: %s\n", options.settingsFile.c_str(), warning.c_str());
        engine::Log::Warning("Deployment settings: {}", warning);
    }
    return true;
}

engine::EngineConfig MakeEngineConfig(const AppOptions& options, const std::string& dataDir) {
    engine::EngineConfig config;
    config.headless = options.headless;
    config.paced = !options.unpaced;
    config.drawsUI = !options.headless;
    config.frameTime = options.frameTime;
    config.fixedFrameTime = options.frameTimeGiven;
    config.dataDir = dataDir;
    config.frameTimesPath = options.frameTimesFile;
    config.seed =
        options.seedGiven ? options.seed : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    config.appVersion = TWOFOLD_APP_VERSION;
    config.developmentBuild = DevelopmentBuild();
    return config;
}

// The window with its settings from "Datas/Window" (offscreen when asked). False when none can open.
bool InstallWindow(engine::Engine& engine, const AppOptions& options) {
    engine::WindowSettings window;
    if (auto json = engine::Resources::LoadJson("Datas/Window")) engine::ReadWindowSettings(*json, window);
    if (options.unpaced) window.vsync = false;  // the swap must not wait for the display either
    // A fixed frame time asks for a reproducible run: the picture must not depend on how late frames run.
    if (options.frameTimeGiven) window.minSceneScale = 1.0f;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (options.offscreen || (driver && std::string(driver) == "offscreen")) window.surface = engine::WindowSurface::Offscreen;
    std::string error;
    if (!engine::Window::Install(engine, window, &error)) {
        std::fprintf(stderr, "twofold: no window: %s (use --headless to run without one)\n", error.c_str());
        return false;
    }
    return true;
}

// HTTP, UI events, physics, audio and the link relay; each runs in its own phase of the frame
// (engine/core/engine.h), whatever the order here. A relay that cannot listen is only a warning.
void InstallModules(engine::Engine& engine, const AppOptions& options, const std::string& dataDir) {
    platform::HttpPumpModule::Install(engine);
    engine.AddModule(std::make_unique<engine::EventSystem>());
    engine::Physics::Install(engine);
    engine::AudioSettings audio;
    audio.openDevice = !options.headless;
    engine.AddModule(std::make_unique<engine::AudioSystem>(audio));
    std::string relayError;
    if (auto relay = platform::DeepLinkRelay::Listen(dataDir, relayError))
        engine.AddModule(std::move(relay));
    else
        engine::Log::Warning("Links from a second launch cannot reach this game: {}", relayError);
}

// The device services of the desktop: the ads stand-in and haptics (rumble only with a window).
void InstallDeviceServices(const AppOptions& options, const nlohmann::json& settings) {
    InstallAdsStandIn(settings);
    platform::Haptics::Install(std::make_unique<platform::DesktopHaptics>(
        options.headless ? platform::DesktopHaptics::Device::None : platform::DesktopHaptics::Device::Open));
}

// The built-in player's settings: the "autoplay" object of the settings file.
void ReadAutoplaySettings(const nlohmann::json& settings, StartOptions& start) {
    const auto it = settings.find("autoplay");
    if (it == settings.end() || !it->is_object()) return;
    start.autoplayRuns = it->value("runs", start.autoplayRuns);
    start.autoplayKeepCoins = it->value("keepCoins", start.autoplayKeepCoins);
    start.autoplayCareless = it->value("careless", start.autoplayCareless);
}

void RequestScreenshot(const AppOptions& options) {
    if (options.screenshotFile.empty()) return;
    if (options.headless)
        engine::Log::Warning("--screenshot needs rendering: drop --headless (SDL_VIDEODRIVER=offscreen needs no display)");
    engine::Screenshot::Request(options.screenshotFile, options.screenshotFrame);
}

}  // namespace

ExitCode RunGame(const AppOptions& options) {
    const std::string dataDir = options.dataDir.empty() ? DefaultDataFolder() : options.dataDir;
    if (!OpenDataFolderAndLog(dataDir, options)) return ExitCode::DataFolder;
    if (HandLinkToRunningGame(dataDir, options)) return ExitCode::Ok;
    ZenkoSDK::DeploymentSettings deployment;
    if (!LoadDeployment(options, deployment)) return ExitCode::BadSettings;

    const engine::EngineConfig config = MakeEngineConfig(options, dataDir);
    engine::Engine engine(config);
    if (!engine.Store().IsPersistent()) {
        std::fprintf(stderr, "twofold: cannot open the key-value store in %s\n", dataDir.c_str());
        return ExitCode::DataFolder;
    }
    engine::Log::Info("Twofold {} starting (seed {}, data in {})", config.appVersion, config.seed, dataDir);
    if (!options.headless && !InstallWindow(engine, options)) return ExitCode::NoWindow;
    InstallModules(engine, options, dataDir);
    const nlohmann::json settingsJson = SettingsJson(options.settingsFile);
    InstallDeviceServices(options, settingsJson);
    ZenkoSDK::ApplyDeploymentSettings(deployment);
    RequestScreenshot(options);
    engine::Application::SetAbsoluteURL(options.deepLink);  // after the engine, which resets the facade

    StartOptions start;
    start.scene = options.scene;
    start.autoplay = options.autoplay;
    ReadAutoplaySettings(settingsJson, start);
    start.deployment = deployment;
    if (!RegisterGame(start)) return ExitCode::BadSettings;
    engine.Run(options.frames);
    if (const auto& times = engine.LastFrameTimes())
        std::printf("twofold: frame times: %s\n", engine::FrameTimeLog::Describe(*times).c_str());
    engine::Log::Info("Twofold quits after {} frames", engine::Time::FrameCount());
    return ExitCode::Ok;
}
