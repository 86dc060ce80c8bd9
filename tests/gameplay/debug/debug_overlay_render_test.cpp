// The debug overlay drawn offscreen over the Gameplay scene, one picture per page, and the scene in
// windows of four shapes (PNG files for a person to look at, see render_support.h).
#include "tests/gameplay/debug/debug_overlay_support.h"

#include "tests/gameplay/render_support.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// The GL driver keeps small allocations for the life of the process that the leak checker cannot tell
// from leaks; this executable draws, so it leaves leak checking to the others.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

namespace {

using gameplay_test::CaptureShot;
using gameplay_test::OverlayHarness;

// The pixel at screen point `p` (bottom-left origin) of a picture of a `screen`-sized screen.
engine::Color PixelAt(const engine::Image& image, engine::Vec2 p, engine::Vec2 screen) {
    const int x = static_cast<int>(p.x * image.width / screen.x);
    const int y = static_cast<int>(p.y * image.height / screen.y);
    return image.Pixel(x, y);
}

TEST(DebugOverlayPictures, EachPageIsDrawnOverTheBoard) {
    OverlayHarness s;
    s.Load(5);
    if (!gameplay_test::DrawOffscreen(s.h)) GTEST_SKIP() << "no offscreen rendering here";
    s.h.Frames(2);
    const engine::Vec2 screen{540, 960};
    const engine::Image closed = CaptureShot(s.h, "debug_overlay_closed.png");
    ASSERT_FALSE(closed.Empty());

    s.TapPart("DebugButton");
    s.h.Frames(12);  // the page fades in over 0.15 s
    const engine::Image main = CaptureShot(s.h, "debug_overlay_main.png");
    const engine::Vec2 cameraButton = s.Centre("CameraPage");
    const engine::Color button = PixelAt(main, cameraButton + engine::Vec2(-120, 0), screen);
    EXPECT_NEAR(button.b, 0x80 / 255.0f, 0.08f) << "the page button in its colour";

    s.TapPart("CameraPage");
    s.h.Frames(12);
    CaptureShot(s.h, "debug_overlay_camera.png");
    s.TapPart("BackButton");
    s.TapPart("GenericPage");
    s.h.Frames(12);
    CaptureShot(s.h, "debug_overlay_generic.png");
}

TEST(GameplayWindowPictures, TheBoardFitsWindowsOfFourShapes) {
    struct Shape {
        int width, height;
    };
    for (const Shape shape : {Shape{540, 960}, Shape{1080, 1920}, Shape{720, 1280}, Shape{1280, 720}}) {
        engine::testing::HarnessOptions options;
        options.screenSize = {static_cast<float>(shape.width), static_cast<float>(shape.height)};
        OverlayHarness s(options);
        s.Load(5);
        if (!gameplay_test::DrawOffscreen(s.h, shape.width, shape.height)) GTEST_SKIP() << "no offscreen rendering here";
        s.h.Frames(2);
        const engine::Image image = CaptureShot(s.h, fmt::format("gameplay_window_{}x{}.png", shape.width, shape.height));
        EXPECT_EQ(image.width, shape.width);
        EXPECT_EQ(image.height, shape.height);
    }
}

}  // namespace
