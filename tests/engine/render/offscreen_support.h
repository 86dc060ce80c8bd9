#pragma once
// Rendering tests on an offscreen window of either graphics API: a fixture that captures frames, and a
// component that queues UI commands every frame.
#include "engine/core/component.h"
#include "engine/render/screenshot.h"
#include "engine/render/ui_draw_queue.h"
#include "engine/testing/test_harness.h"
#include "engine/window/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::rendertest {

// Queues these commands every frame.
struct QueuesUi : Component {
    std::vector<UIDrawCommand> commands;
    void OnLateUpdate() override {
        auto& queue = UIDrawQueue::Get().commands;
        queue.insert(queue.end(), commands.begin(), commands.end());
    }
};

class OffscreenRender : public ::testing::TestWithParam<GraphicsApi> {
protected:
    void SetUp() override {
        Screenshot::Reset();
        WindowSettings settings;
        settings.surface = WindowSurface::Offscreen;
        settings.api = GetParam();
        std::string error;
        ASSERT_TRUE(Window::Install(h.GetEngine(), settings, &error)) << error;
    }
    Image RenderFrame() {
        Screenshot::RequestCapture();
        h.Frame();
        auto image = Screenshot::TakeCapture();
        EXPECT_TRUE(image);
        return image ? *image : Image();
    }
    engine::testing::Harness h;
};

inline std::string ApiName(const ::testing::TestParamInfo<GraphicsApi>& info) {
    return info.param == GraphicsApi::GLES30 ? std::string("Gles30") : std::string("DesktopGl33");
}

}  // namespace engine::rendertest
