#pragma once
// The game's window: an SDL window with an OpenGL context, or an offscreen surface for screenshots and
// rendering tests (no display or X server needed). Installing it plugs a module into the engine that
// turns window events into pointer, key and app-lifecycle input at the start of each frame and renders
// the scene and UI at the end. Without it the engine runs headless and nothing draws.
#include "engine/core/math.h"
#include "engine/render/renderer.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace engine {

class Engine;

enum class GraphicsApi { DesktopGL33, GLES30 };
enum class WindowSurface { Window, Offscreen };

struct WindowSettings {
    int width = 540;  // window size in window units (pixels without scaling)
    int height = 960;
    std::string title = "Twofold";
    WindowSurface surface = WindowSurface::Window;  // Offscreen: no window system, frames only read back
    GraphicsApi api = GraphicsApi::DesktopGL33;
    bool resizable = true;
    bool highDpi = true;  // drawable pixels may exceed window units
    bool vsync = true;    // windowed only; offscreen frames never wait
    int msaaSamples = 4;
    int shadowMapSize = 2048;
    float minSceneScale = 1.0f;           // adaptive 3D resolution (RendererSettings::minSceneScale); 1: off
    float maxSceneScale = 1.0f;           // RendererSettings::maxSceneScale
    float coarseMeshesBelowScale = 0.0f;  // RendererSettings::coarseMeshesBelowScale
    bool redrawChangedOnly = true;        // RendererSettings::redrawChangedOnly
    bool sendFacingTrianglesOnly = true;  // RendererSettings::sendFacingTrianglesOnly
    int framesInFlight = 2;               // RendererSettings::framesInFlight
    std::string driverCompilerLibrary;    // RendererSettings::driverCompilerLibrary
    // Offscreen, the window's buffer keeps its pixels between frames and is the kept picture itself
    // (RendererSettings::windowKeepsPicture). False: keep a copy, as on screen (tests of that path).
    bool offscreenKeepsPicture = true;
};

// The settings a window data asset gives ("msaaSamples", "shadowMapSize", "vsync", "minSceneScale",
// "maxSceneScale", "coarseMeshesBelowScale", "redrawChangedOnly", "sendFacingTrianglesOnly",
// "framesInFlight", "driverCompilerLibrary"), over
// `settings`: keys the asset lacks keep their values.
void ReadWindowSettings(const nlohmann::json& asset, WindowSettings& settings);

class Window {
public:
    // Opens the window and GL context and adds the window module to `engine`. False (logged, and in
    // `error`) when there is no display or no suitable GL; the engine then stays headless.
    static bool Install(Engine& engine, const WindowSettings& settings, std::string* error = nullptr);
    static bool IsInstalled();
    // The size of the drawing surface in pixels, (0, 0) without a window.
    static Vec2 DrawableSize();
    // The GL version string of the context, empty without a window.
    static std::string GraphicsDescription();
    // What the last frame drew (draw calls and the like); zeros without a window.
    static RenderStats LastRenderStats();
    // Draws the 3D scene at `scale` of each side from the next frame on (kept within the settings'
    // minSceneScale and maxSceneScale), whatever frames cost: for tests of what a step in resolution
    // draws. Nothing without a window.
    static void HoldSceneScale(float scale);
    // Blocks until the GPU has finished every frame sent so far (benchmarks time whole frames with it);
    // nothing without a window.
    static void Finish();
};

}  // namespace engine
