/*
 * Opens the game's one window as an engine module and passes the static Window calls on to it.
 * Install gives the module to the engine only once it has opened; the other calls then reach it
 * through WindowModule::Current(), and return empty values or do nothing when there is none.
 * ReadWindowSettings touches no window: it lays a JSON asset over settings the caller holds, one
 * typed key at a time.
 */
#include "engine/window/window.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/gl/gl.h"
#include "engine/window/window_module.h"

#include <nlohmann/json.hpp>

#include <type_traits>

namespace engine {

bool Window::Install(Engine& engine, const WindowSettings& settings, std::string* error) {
    // Current() is one pointer for the whole process, so a second module would take the calls
    // meant for the first.
    if (window::WindowModule::Current()) {
        const std::string why = "a window is already open";
        Log::Error("Window: {}", why);
        if (error) *error = why;
        return false;
    }
    auto module = std::make_unique<window::WindowModule>(engine);
    std::string why;
    if (!module->Open(settings, why)) {
        Log::Error("Window: {}", why);
        if (error) *error = why;
        // Open may have stopped halfway. Shutdown releases what it had made so far, and the
        // destructor's own call then finds nothing left to release.
        module->Shutdown();
        return false;
    }
    engine.AddModule(std::move(module));
    return true;
}

namespace {
// One key of a window asset into `into` when it holds a value of that type; otherwise logged and kept.
template <typename T>
void ReadKey(const nlohmann::json& asset, const char* key, T& into) {
    const auto it = asset.find(key);
    if (it == asset.end()) return;
    // T decides which JSON type fits: a boolean for bool, a string for std::string, a number for
    // the rest. A fraction counts as a number for an int field too and is cut, 2.7 becoming 2.
    constexpr bool isSwitch = std::is_same_v<T, bool>, isText = std::is_same_v<T, std::string>;
    const bool fits = isSwitch ? it->is_boolean() : isText ? it->is_string() : it->is_number();
    if (!fits) {
        const std::string kept = isText ? fmt::format("\"{}\"", into) : fmt::format("{}", into);
        Log::Error("Window settings: \"{}\" is {}, not a {}; kept {}", key, it->dump(),
                   isSwitch ? "switch"
                   : isText ? "text"
                            : "number",
                   kept);
        return;
    }
    into = it->template get<T>();
}
}  // namespace

void ReadWindowSettings(const nlohmann::json& asset, WindowSettings& settings) {
    if (!asset.is_object()) {
        Log::Error("Window settings: the asset is not an object; the defaults are kept");
        return;
    }
    ReadKey(asset, "msaaSamples", settings.msaaSamples);
    ReadKey(asset, "shadowMapSize", settings.shadowMapSize);
    ReadKey(asset, "vsync", settings.vsync);
    ReadKey(asset, "minSceneScale", settings.minSceneScale);
    ReadKey(asset, "maxSceneScale", settings.maxSceneScale);
    ReadKey(asset, "coarseMeshesBelowScale", settings.coarseMeshesBelowScale);
    ReadKey(asset, "redrawChangedOnly", settings.redrawChangedOnly);
    ReadKey(asset, "sendFacingTrianglesOnly", settings.sendFacingTrianglesOnly);
    // ReadKey checks only the type, so by the time the range is tested a number such as 0 has
    // already replaced the old value. This copy is what it goes back to.
    const int framesInFlight = settings.framesInFlight;
    ReadKey(asset, "framesInFlight", settings.framesInFlight);
    if (settings.framesInFlight < 1 || settings.framesInFlight > RendererSettings::kMostFramesInFlight) {
        Log::Error("Window settings: \"framesInFlight\" is {}, not 1 to {}; kept {}", settings.framesInFlight,
                   RendererSettings::kMostFramesInFlight, framesInFlight);
        settings.framesInFlight = framesInFlight;
    }
    ReadKey(asset, "driverCompilerLibrary", settings.driverCompilerLibrary);
}

bool Window::IsInstalled() { return window::WindowModule::Current() != nullptr; }

Vec2 Window::DrawableSize() {
    auto* m = window::WindowModule::Current();
    return m ? m->DrawableSize() : Vec2{0, 0};
}

std::string Window::GraphicsDescription() {
    auto* m = window::WindowModule::Current();
    return m ? m->Description() : std::string();
}

RenderStats Window::LastRenderStats() {
    auto* m = window::WindowModule::Current();
    return m ? m->LastStats() : RenderStats{};
}

void Window::HoldSceneScale(float scale) {
    if (auto* m = window::WindowModule::Current()) m->HoldSceneScale(scale);
}

void Window::Finish() {
    if (window::WindowModule::Current()) glFinish();
}

}  // namespace engine
