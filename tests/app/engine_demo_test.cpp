// The engine demo scene seen through its camera: the board and the numbered boxes land where the camera
// projects them.
#include "app/scenes/engine_demo_scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/screenshot.h"
#include "engine/testing/test_harness.h"
#include "engine/window/window.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {
float Distance(const Color& a, const Color& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
float Brightness(const Color& c) { return std::max({c.r, c.g, c.b}); }
}  // namespace

TEST(EngineDemo, BoxesRestOnTheBoardWhereTheCameraSeesThem) {
    engine::testing::Harness h;
    SceneManager::Register("EngineDemo", BuildEngineDemoScene);
    SceneManager::LoadScene("EngineDemo");
    h.Seconds(6.0f);  // the boxes fall, bounce and settle (headless: nothing is drawn yet)

    Screenshot::Reset();
    WindowSettings settings;
    settings.surface = WindowSurface::Offscreen;
    std::string error;
    ASSERT_TRUE(Window::Install(h.GetEngine(), settings, &error)) << error;
    Screenshot::RequestCapture();
    h.Frame();
    const auto frame = Screenshot::TakeCapture();
    ASSERT_TRUE(frame);
    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);

    // Sky at the top: bright, blue dominant.
    const Color sky = frame->Average(0, 930, 540, 960);
    EXPECT_GT(Brightness(sky), 0.6f);
    EXPECT_GT(sky.b, sky.r);

    std::vector<Vec3> resting;
    for (GameObject* box : GameObject::FindAllWithTag("Cube")) {
        const Vec3 p = box->GetTransform().Position();
        if (p.y > 0 && p.y < 1.2f && std::abs(p.x) < 2.3f && std::abs(p.z) < 4.3f) resting.push_back(p);
    }
    ASSERT_GE(resting.size(), 8u) << "most boxes come to rest on the board";

    // The board: a dark blue-grey spot on the near half, away from every box.
    int boardSpots = 0;
    for (const Vec3 spot :
         {Vec3(-2.1f, 0, -4.0f), Vec3(2.1f, 0, -4.0f), Vec3(0, 0, -4.2f), Vec3(-2.1f, 0, 0), Vec3(2.1f, 0, 0)}) {
        bool clear = true;
        for (const Vec3& b : resting) clear = clear && glm::length(Vec2(b.x - spot.x, b.z - spot.z)) > 1.6f;
        if (!clear) continue;
        const Vec3 s = camera->WorldToScreenPoint(spot);
        const Color c = frame->Average(int(s.x) - 3, int(s.y) - 3, int(s.x) + 3, int(s.y) + 3);
        EXPECT_LT(Brightness(c), 0.6f) << "board at " << spot.x << "," << spot.z;
        EXPECT_GT(c.b, c.r) << "board at " << spot.x << "," << spot.z;
        ++boardSpots;
    }
    EXPECT_GE(boardSpots, 1);

    // Every resting box covers the pixel its centre projects to: neither sky nor bare board.
    const Color board = Color::FromHex(0x4B5578);
    for (const Vec3& b : resting) {
        const Vec3 s = camera->WorldToScreenPoint(b);
        ASSERT_TRUE(s.x > 3 && s.x < 537 && s.y > 3 && s.y < 957);
        const Color c = frame->Average(int(s.x) - 2, int(s.y) - 2, int(s.x) + 2, int(s.y) + 2);
        EXPECT_GT(Distance(c, sky), 0.25f) << "box at " << b.x << "," << b.z;
        EXPECT_GT(Distance(c, board), 0.25f) << "box at " << b.x << "," << b.z;
    }
}
