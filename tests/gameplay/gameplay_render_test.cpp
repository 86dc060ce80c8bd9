// The Gameplay scene drawn offscreen: mid-run and during the stage-end sequence. The pictures are also
// written as PNG files (into TWOFOLD_SCREENSHOT_DIR, or the working folder) for a person to look at.
#include "tests/gameplay/gameplay_test_support.h"
#include "tests/gameplay/render_support.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screenshot.h"
#include "engine/ui/canvas.h"
#include "engine/window/window.h"
#include "gameplay/autoplay/autoplayer.h"
#include "gameplay/board.h"
#include "gameplay/color_pallette_manager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using gameplay_test::SceneHarness;

#if defined(__SANITIZE_ADDRESS__)
// The GL driver keeps small allocations for the life of the process that the leak checker cannot tell
// from leaks; this executable draws, so it leaves leak checking to the others.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

namespace {

float Distance(engine::Color a, engine::Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { s.Load(5); }
    // The game runs headless up to the picture (drawing every frame of a long run in software is slow);
    // the offscreen window joins for the frames that are drawn.
    bool Draw() { return gameplay_test::DrawOffscreen(s.h); }
    engine::Image Capture(const char* file) { return gameplay_test::CaptureShot(s.h, file); }
    SceneHarness s;
};

TEST_F(RenderTest, MidRunTheLauncherCubeShowsInItsNumbersColourOnTheBoard) {
    engine::GameObject* autoplayer = engine::GameObject::Create("Autoplayer");
    autoplayer->AddComponent<Autoplayer>();
    s.h.Seconds(45);
    ASSERT_TRUE(s.h.FramesUntil([&] { return s.Launcher().LastCube && s.Launcher().LastCube->VisualScale().x > 0.99f; }, 600));
    engine::GameObject::Destroy(autoplayer);  // the finger stays off while the picture is taken
    if (!Draw()) GTEST_SKIP() << "no offscreen rendering here";
    s.h.Frames(2);
    ASSERT_TRUE(s.Launcher().LastCube);
    const engine::Image image = Capture("gameplay_mid_run.png");
    ASSERT_FALSE(image.Empty());
    Cube* held = s.Launcher().LastCube.Get();
    const engine::Vec3 screen = engine::Camera::Main()->WorldToScreenPoint(held->GetTransform().Position());
    const engine::Vec2 scale{image.width / engine::Canvas::ScreenSize().x, image.height / engine::Canvas::ScreenSize().y};
    const int x = static_cast<int>(screen.x * scale.x);
    const int y = static_cast<int>(screen.y * scale.y);
    const engine::Color seen = image.Average(x - 6, y - 6, x + 6, y + 6);
    const engine::Color cube = held->MaterialColor();
    const engine::Color board = ColorPalletteManager::Instance()->ogPalette.topColor;
    EXPECT_LT(Distance(seen, cube), Distance(seen, board));
}

TEST_F(RenderTest, TheStageEndPresentsTheWinningCubeBeforeTheCamera) {
    s.QuietBoard();
    Cube* winner = s.Place(128, {0, 0.5f, 7});
    s.Manager().board->MatchToDoor(winner, BoostersManager::BoosterTypesMM::Bomb);
    if (!Draw()) GTEST_SKIP() << "no offscreen rendering here";
    s.h.Seconds(1.4f);
    const engine::Image image = Capture("gameplay_stage_end.png");
    ASSERT_FALSE(image.Empty());
    // The cube fills the middle of the screen: its face shows in its colour above and below the number.
    const engine::Vec3 screen = engine::Camera::Main()->WorldToScreenPoint(winner->GetTransform().Position());
    EXPECT_NEAR(screen.x, engine::Canvas::ScreenSize().x / 2, 40);
    const float k = image.height / engine::Canvas::ScreenSize().y;
    const int x = static_cast<int>(screen.x * k);
    const int y = static_cast<int>(screen.y * k);
    const engine::Color face = image.Average(x - 8, y + 95, x + 8, y + 111);
    const engine::Color board = ColorPalletteManager::Instance()->ogPalette.topColor;
    EXPECT_LT(Distance(face, winner->MaterialColor()), Distance(face, board));
}

}  // namespace
