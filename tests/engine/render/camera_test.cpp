/*
 * Checks the camera's conversions between world and screen, the choice of the main camera and the
 * source of the sky colours. Each test builds a Harness before it creates objects, and the screen
 * size in force there sets the pixel values expected: the bare harness puts the centre at (270,
 * 480), so its screen is 540 by 960. Most tests place a camera at the origin, so expected results
 * follow from simple coordinates, while the first two use a raised, tilted one to bring position
 * and rotation into the mapping too.
 */
#include "engine/render/camera.h"

#include "engine/core/game_object.h"
#include "engine/input/pointer_input.h"
#include "engine/render/material.h"
#include "engine/testing/test_harness.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
void ExpectNear(const Vec3& a, const Vec3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A camera above and behind the board looking down at it, as the game frames it.
Camera* MakeGameCamera() {
    auto* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->GetTransform().SetPosition({0, 6, -7});
    go->GetTransform().SetEulerAngles({35, 0, 0});  // pitched down towards the board
    auto* camera = go->AddComponent<Camera>();
    camera->fieldOfView = 55;
    return camera;
}
}  // namespace

TEST(Camera, WorldToScreenToWorldRoundTripsAcrossTheView) {
    engine::testing::Harness h;
    Camera* camera = MakeGameCamera();
    const Vec3 points[] = {{0, 0, 0}, {2, 0.5f, 3}, {-1.5f, 1, -2}, {0.3f, 0, 8}, {2.5f, 0, -4}};
    for (const Vec3& p : points) {
        // The z of a screen point carries its depth. It has to be passed back unchanged, since x
        // and y alone name a whole ray of world points.
        const Vec3 screen = camera->WorldToScreenPoint(p);
        EXPECT_GT(screen.z, camera->nearClip);
        ExpectNear(camera->ScreenToWorldPoint(screen), p, 1e-3f);
    }
}

TEST(Camera, ScreenCentreRayRunsAlongTheViewAxis) {
    engine::testing::Harness h;
    Camera* camera = MakeGameCamera();
    const Ray ray = camera->ScreenPointToRay(PointerInput::ScreenSize() * 0.5f);
    ExpectNear(ray.direction, camera->GetTransform().Forward(), 1e-4f);
    // The ray starts on the near plane and passes through every point the centre of the screen shows.
    ExpectNear(ray.origin, camera->GetTransform().Position() + camera->GetTransform().Forward() * camera->nearClip, 1e-4f);
    // This also ties the two conversions together: a point 10 units along the centre ray must
    // project back to the pixel the ray was made from.
    const Vec3 far = ray.GetPoint(10);
    const Vec3 screen = camera->WorldToScreenPoint(far);
    EXPECT_NEAR(screen.x, 270, 1e-2f);
    EXPECT_NEAR(screen.y, 480, 1e-2f);
}

TEST(Camera, ScreenOriginIsBottomLeftWithYUp) {
    engine::testing::Harness h;
    auto* go = GameObject::Create("Cam");
    auto* camera = go->AddComponent<Camera>();  // at the origin, looking forward along +z
    const Vec3 above = camera->WorldToScreenPoint({0, 1, 5});
    const Vec3 right = camera->WorldToScreenPoint({1, 0, 5});
    EXPECT_GT(above.y, 480);
    EXPECT_NEAR(above.x, 270, 1e-3f);
    EXPECT_GT(right.x, 270);  // +x is to the right on screen
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 0, 5}).z, 5, 1e-4f);
    EXPECT_LT(camera->WorldToScreenPoint({0, 0, -5}).z, 0);  // behind the camera
    // A ray through a point low on the screen points downwards.
    EXPECT_LT(camera->ScreenPointToRay({270, 100}).direction.y, 0);
}

TEST(Camera, ConversionsFollowTheScreenSize) {
    engine::testing::HarnessOptions options;
    // The size must be set before the harness is built from the options. It is twice the default
    // in both directions, so the centre moves to (540, 960) while the aspect stays 0.5625.
    options.screenSize = {1080, 1920};
    engine::testing::Harness h(options);
    auto* camera = GameObject::Create("Cam")->AddComponent<Camera>();
    const Vec3 centre = camera->WorldToScreenPoint({0, 0, 4});
    EXPECT_NEAR(centre.x, 540, 1e-3f);
    EXPECT_NEAR(centre.y, 960, 1e-3f);
    EXPECT_NEAR(camera->Aspect(), 1080.0f / 1920.0f, 1e-6f);
}

TEST(Camera, MainPrefersTheTaggedCameraAndSkipsInactiveOnes) {
    engine::testing::Harness h;
    EXPECT_EQ(Camera::Main(), nullptr);
    auto* first = GameObject::Create("First")->AddComponent<Camera>();
    // With no tagged camera about, an untagged one serves as the main camera.
    EXPECT_EQ(Camera::Main(), first);
    auto* tagged = GameObject::Create("Tagged");
    tagged->SetTag("MainCamera");
    auto* main = tagged->AddComponent<Camera>();
    // Both cameras are usable here and the untagged one came first, so the tag outweighs the order
    // of creation.
    EXPECT_EQ(Camera::Main(), main);
    tagged->SetActive(false);
    EXPECT_EQ(Camera::Main(), first);
    // Disabling the component rules a camera out just as deactivating its object does, and with
    // neither left the result is null again.
    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(Camera, SkyColoursComeFromTheSkyMaterialWhenSet) {
    engine::testing::Harness h;
    auto* camera = GameObject::Create("Cam")->AddComponent<Camera>();
    EXPECT_EQ(camera->SkyTop(), camera->skyTopColor);
    auto sky = Material::Create(ShaderKind::Gradient);
    // The top colour is read from _Color2 and the bottom from _Color1. The two values differ, so
    // swapping the names would fail the test.
    sky->SetColor("_Color2", Color::FromHex(0x102030));
    sky->SetColor("_Color1", Color::FromHex(0x405060));
    camera->skyMaterial = sky;
    EXPECT_EQ(camera->SkyTop(), Color::FromHex(0x102030));
    EXPECT_EQ(camera->SkyBottom(), Color::FromHex(0x405060));
}
