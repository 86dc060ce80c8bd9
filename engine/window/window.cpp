#include "engine/window/window.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/gl/gl.h"
#include "engine/window/window_module.h"

namespace engine {

bool Window::Install(Engine& engine, const WindowSettings& settings, std::string* error) {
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
        module->Shutdown();
        return false;
    }
    engine.AddModule(std::move(module));
    return true;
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

void Window::Finish() {
    if (window::WindowModule::Current()) glFinish();
}

}  // namespace engine
