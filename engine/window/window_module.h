#pragma once
// The engine module behind Window::Install: owns the SDL window, the GL context and the renderer.
// Private to engine/window.
#include "engine/core/engine.h"
#include "engine/render/renderer.h"
#include "engine/window/frame_presenter.h"
#include "engine/window/sdl_input.h"
#include "engine/window/window.h"

#include <SDL.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace engine::window {

class WindowModule : public EngineModule {
public:
    ModulePhase Phase() const override { return ModulePhase::WindowInput; }
    explicit WindowModule(Engine& engine) : engine(engine) {}
    ~WindowModule() override;

    bool Open(const WindowSettings& settings, std::string& error);
    void BeginFrame() override;
    void Render() override;
    void Shutdown() override;

    Vec2 DrawableSize() const;
    const std::string& Description() const { return description; }
    // What the last frame drew; zeros before the first.
    RenderStats LastStats() const { return renderer ? renderer->LastStats() : RenderStats{}; }
    void HoldSceneScale(float scale) {
        if (renderer) renderer->HoldSceneScale(scale);
    }
    static WindowModule* Current();

private:
    void Handle(const SDL_Event& e);
    void QueuePointer(int type, Vec2 position, int pointerId);
    void SetPaused(bool paused);

    Engine& engine;
    WindowSettings settings;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<Renderer> renderer;
    bool videoStarted = false;
    bool mouseDown = false;
    bool paused = false;
    FingerIds fingers;
    std::string description;
    std::chrono::steady_clock::time_point frameStart{};  // when this frame's input was read
    std::optional<FramePresenter> presenter;             // from Open on
};

}  // namespace engine::window
