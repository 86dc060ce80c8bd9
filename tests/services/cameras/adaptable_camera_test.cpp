// The adaptable camera: the field of view from the aspect ratio, and a window that changes shape.
#include "services/cameras/adaptable_camera.h"

#include "../service_test_support.h"

#include "engine/input/pointer_input.h"
#include "engine/render/camera.h"
#include "services/cameras/camera_system.h"
#include "services/cameras/static_camera.h"

namespace {

// The angle itself is scaled, not its tangent: hFov * (16/9) / aspect, then raised to minFov if it
// is smaller. For 1080x1920 the aspect is 0.5625, so 20 * 3.16 = 63.21. For 540x960 with 18.35 the
// product is 57.995, which the minimum lifts to 58. A minFov of 0 leaves the product as it is.
TEST(AdaptableCameraFov, KeepsTheWidthOfASixteenByNineView) {
    struct Case {
        float hFov, width, height, minFov, expected;
    };
    const Case cases[] = {
        {20, 1080, 1920, 0, 63.21f},                                  // portrait 9:16: hFOV x 3.16
        {20, 1920, 1080, 0, 20},                                      // 16:9 landscape: hFOV itself
        {20, 1280, 720, 0, 20},          {18.35f, 540, 960, 58, 58},  // the gameplay scene's portrait window
        {18.35f, 1080, 2340, 58, 70.7f},                              // a taller phone sees wider
        {18.35f, 1280, 720, 58, 58},  // landscape: the least angle keeps the board's depth in view
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AdaptableCamera::FovFor(c.hFov, c.width / c.height, c.minFov), c.expected, 0.05f)
            << c.width << "x" << c.height;
}

class AdaptableCameraTest : public ServicesTest {
protected:
    // Builds the camera while its object is inactive, so that hFOV, the tag and the camera set are
    // all in place when AdaptableCamera wakes on activation. The screen size must be set before
    // this call for the same reason.
    engine::Camera* AddCamera(bool inTheSet) {
        auto manager = std::make_shared<GameManager>();
        manager->Initialize();
        engine::GameObject* object = engine::GameObject::Create("Main Camera");
        object->SetActive(false);
        object->SetTag("MainCamera");
        auto* camera = object->AddComponent<engine::Camera>();
        // 40 is an angle that no case here computes, so an untouched camera is easy to tell from
        // an adapted one.
        camera->fieldOfView = 40;
        if (inTheSet) {
            manager->cameraSystem = std::make_shared<CameraSystem>();
            manager->cameraSystem->cameras.emplace_back(camera);
        }
        object->AddComponent<AdaptableCamera>()->hFOV = 20;
        object->SetActive(true);
        return camera;
    }
};

TEST_F(AdaptableCameraTest, APortraitScreenOfTenEightyByNineteenTwentyGetsSixtyThreePointTwoDegrees) {
    engine::PointerInput::SetScreenSize({1080, 1920});
    engine::Camera* camera = AddCamera(true);
    // No frame has run: the angle is already set during activation.
    EXPECT_NEAR(camera->fieldOfView, 63.21f, 0.01f);
}

TEST_F(AdaptableCameraTest, WithoutACameraSetNothingChanges) {
    engine::Camera* camera = AddCamera(false);
    h.Frames(2);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40);
}

TEST_F(AdaptableCameraTest, AResizedWindowGetsANewFieldOfViewThatTheStaticCameraHolds) {
    AddUpdateService();
    engine::PointerInput::SetScreenSize({540, 960});
    engine::Camera* camera = AddCamera(true);
    // StaticCamera writes its own base angle to the camera every frame. The new angle must
    // therefore reach it too, or the next frame would put the old one back.
    camera->Owner().AddComponent<StaticCamera>();
    h.Frames(2);
    EXPECT_NEAR(camera->fieldOfView, 63.21f, 0.01f);

    engine::PointerInput::SetScreenSize({1280, 720});
    h.Frames(2);
    // 1280x720 is exactly 16:9, so the factor is 1 and the angle falls from 63.21 to hFOV itself.
    EXPECT_NEAR(camera->fieldOfView, 20, 0.01f);
    EXPECT_NEAR(camera->Owner().GetComponent<StaticCamera>()->startingfov, 20, 0.01f);
}

}  // namespace
