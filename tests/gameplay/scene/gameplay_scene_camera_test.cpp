// The Gameplay scene's camera on screens of different shapes: the whole board stays in view on
// portrait phones, on a landscape desktop window and after the window is resized.
#include "tests/gameplay/gameplay_test_support.h"

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/input/pointer_input.h"
#include "engine/render/camera.h"
#include "engine/storage/key_value_store.h"
#include "services/debug/debug_menu.h"

#include <gtest/gtest.h>

namespace {

using gameplay_test::SceneHarness;

// The corners of what a player must see: the playing surface from the launcher's edge to the doors, and
// the top of the door wall. (The outer edges of the near border rails may run off a 9:16 screen.)
std::vector<engine::Vec3> BoardCorners() {
    return {{-2.5f, 0, -1.3f}, {2.5f, 0, -1.3f},      {-2.5f, 0, 12.0f},
            {2.5f, 0, 12.0f},  {-2.85f, 2.9f, 12.3f}, {2.85f, 2.9f, 12.3f}};
}

// How far inside the screen the board's worst corner is, as a fraction of the screen (negative: cut off).
float WorstMargin(engine::Vec2 screen) {
    const engine::Camera* camera = engine::Camera::Main();
    float worst = 1;
    for (const engine::Vec3& corner : BoardCorners()) {
        const engine::Vec3 p = camera->WorldToScreenPoint(corner);
        worst = std::min({worst, p.x / screen.x, 1 - p.x / screen.x, p.y / screen.y, 1 - p.y / screen.y});
    }
    return worst;
}

TEST(GameplaySceneCamera, TheWholeBoardIsInViewOnEveryScreenShape) {
    const engine::Vec2 sizes[] = {{540, 960}, {1080, 1920}, {720, 1280}, {1280, 720}, {1080, 2340}, {768, 1024}};
    for (const engine::Vec2 size : sizes) {
        engine::testing::HarnessOptions options;
        options.screenSize = size;
        SceneHarness s(options);
        s.Load(3);
        EXPECT_GT(WorstMargin(size), 0.0f) << size.x << "x" << size.y;
    }
}

TEST(GameplaySceneCamera, TheSceneHasADebugMenuForItsStaticCamera) {
    SceneHarness s;
    s.Load(3);
    EXPECT_FALSE(s.h.Log().ContainsSubstring("no debug menu in this scene"));
}

TEST(GameplaySceneCamera, AReleaseBuildHasNoDebugOverlayAndTheCameraHoldsItsStartPose) {
    SceneHarness s;
    engine::Application::Reset("release", false);
    engine::Store::SetFloat(DebugMenu::CAM_POSITION_Y_KEY, 1);  // a development build's offset stays unused
    s.Load(3);
    const engine::Vec3 start = engine::Camera::Main()->GetTransform().Position();
    s.h.Frames(30);
    EXPECT_EQ(DebugMenu::Instance(), nullptr);
    EXPECT_EQ(engine::GameObject::Find("DebugMenu"), nullptr);
    EXPECT_FLOAT_EQ(engine::Camera::Main()->GetTransform().Position().y, start.y);
    EXPECT_FLOAT_EQ(start.y, 8.6f);
    EXPECT_EQ(s.h.Log().Count("Camera 'Main Camera': no debug menu in this scene; the camera offsets read as zero"), 1);
}

TEST(GameplaySceneCamera, AWindowResizedToLandscapeAndBackKeepsTheBoardInView) {
    SceneHarness s;
    s.Load(3);
    const float portraitFov = engine::Camera::Main()->fieldOfView;
    for (const engine::Vec2 size : {engine::Vec2{1280, 720}, engine::Vec2{400, 1000}, engine::Vec2{540, 960}}) {
        engine::PointerInput::SetScreenSize(size);
        s.h.Frames(2);
        EXPECT_GT(WorstMargin(size), 0.0f) << size.x << "x" << size.y;
    }
    EXPECT_FLOAT_EQ(engine::Camera::Main()->fieldOfView, portraitFov) << "back to the first shape, back to its view";
}

}  // namespace
