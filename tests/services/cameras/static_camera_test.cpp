// The static camera: its hold with the debug menu's offsets, the flight to another pose and back, and
// a scene without a debug menu.
#include "services/cameras/static_camera.h"

#include "../service_test_support.h"

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/storage/key_value_store.h"
#include "services/debug/debug_menu.h"

#include <glm/gtc/epsilon.hpp>

namespace {

using engine::Vec3;

// Compares each component on its own, so `eps` bounds every axis and not the distance.
bool Near(Vec3 a, Vec3 b, float eps = 1e-4f) { return glm::all(glm::epsilonEqual(a, b, eps)); }

class StaticCameraTest : public ServicesTest {
protected:
    void SetUp() override { AddUpdateService(); }

    // The order matters. The menu loads its stored offsets when it is created, so a test stores
    // them before this call. The pose and the angle are set before StaticCamera is added, because
    // it takes what it finds then as the start it holds.
    StaticCamera* AddCamera(bool withMenu = true) {
        if (withMenu) engine::GameObject::Create("DebugMenu")->AddComponent<DebugMenu>();
        cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->GetTransform().SetPosition(startPos);
        cameraObject->GetTransform().SetEulerAngles(startEuler);
        cameraObject->AddComponent<engine::Camera>()->fieldOfView = 58;
        return cameraObject->AddComponent<StaticCamera>();
    }
    Vec3 Position() const { return cameraObject->GetTransform().Position(); }
    float Fov() const { return cameraObject->GetComponent<engine::Camera>()->fieldOfView; }

    engine::GameObject* EndPose() {
        engine::GameObject* end = engine::GameObject::Create("StageEndCamera");
        end->GetTransform().SetPosition(endPos);
        end->GetTransform().SetEulerAngles({20, -10, 0});
        return end;
    }

    const Vec3 startPos{0, 8.6f, -6.2f};
    const Vec3 startEuler{40, 0, 0};
    const Vec3 endPos{-0.9f, 4.2f, 4.8f};
    engine::GameObject* cameraObject = nullptr;
};

TEST_F(StaticCameraTest, WithNoStoredOffsetsTheCameraKeepsItsStartPoseAndFieldOfView) {
    AddCamera();
    // Several frames, so that a hold that drifted a little each time would show.
    h.Frames(5);
    EXPECT_TRUE(Near(Position(), startPos));
    EXPECT_TRUE(Near(cameraObject->GetTransform().EulerAngles(), startEuler, 1e-3f));
    EXPECT_FLOAT_EQ(Fov(), 58);
}

TEST_F(StaticCameraTest, AStoredOffsetLiftsTheCameraEveryFrameAndComesBackAfterTheFlight) {
    engine::Store::SetFloat(DebugMenu::CAM_POSITION_Y_KEY, 1);
    engine::Store::SetFloat(DebugMenu::CAM_FOV_KEY, -3);
    StaticCamera* holder = AddCamera();
    h.Frames(2);
    // After two frames the camera is lifted once, from 8.6 to 9.6, and not twice: the offset is
    // added to the remembered start pose, never to the current position. The angle works the same
    // way, 58 - 3 = 55.
    EXPECT_TRUE(Near(Position(), startPos + Vec3(0, 1, 0)));
    EXPECT_FLOAT_EQ(Fov(), 55);

    holder->StartMoveAnimation(*EndPose(), 0.1f);
    h.Frame();
    // The flight starts from the start pose, not from the lifted one, and carries no offsets.
    const Vec3 firstStep = Position();
    // The path to the end pose is about 11.9 units long, near 0.1 a frame over 120 frames. A
    // flight from the lifted pose would be about 1 unit away here and fail the limit of 0.2.
    EXPECT_LT(glm::distance(firstStep, startPos), 0.2f);
    // About 120 frames of flight and 6 of waiting (0.1 s), so 200 leaves room and still ends a
    // flight that never finishes.
    ASSERT_TRUE(h.FramesUntil([&] { return !holder->IsMoving(); }, 200));
    EXPECT_TRUE(Near(Position(), startPos)) << "back at the start pose, without the offset";
    h.Frame();
    EXPECT_TRUE(Near(Position(), startPos + Vec3(0, 1, 0))) << "the next frame's hold lifts it again";
}

TEST_F(StaticCameraTest, TheFlightTakesTwoSecondsAtSixtyFramesPerSecondAndReturnsAfterTheWait) {
    StaticCamera* holder = AddCamera();
    h.Frame();
    engine::GameObject* end = EndPose();
    holder->StartMoveAnimation(*end, 0.5f);
    int framesToArrive = 0;
    // The limit of 300 frames keeps a camera that never arrives from hanging the test.
    while (!Near(Position(), endPos, 1e-4f) && framesToArrive < 300) {
        h.Frame();
        ++framesToArrive;
    }
    EXPECT_NEAR(framesToArrive, 120, 2);
    EXPECT_TRUE(Near(cameraObject->GetTransform().EulerAngles(), end->GetTransform().EulerAngles(), 1e-2f));
    int framesBack = 0;
    while (holder->IsMoving() && framesBack < 300) {
        h.Frame();
        ++framesBack;
    }
    // 0.5 s at 60 frames per second is 30 frames, and that is all the time between arrival and the
    // end of the move. So the way back is a jump to the start pose, not a second flight.
    EXPECT_NEAR(framesBack, 30, 2) << "0.5 s of waiting at the end pose";
    EXPECT_TRUE(Near(Position(), startPos));
}

TEST_F(StaticCameraTest, ASceneWithoutADebugMenuReadsTheOffsetsAsZeroAndSaysSoOnce) {
    engine::Store::SetFloat(DebugMenu::CAM_POSITION_Y_KEY, 1);  // nobody reads it without a menu
    AddCamera(false);
    h.Frames(10);
    EXPECT_TRUE(Near(Position(), startPos));
    EXPECT_FLOAT_EQ(Fov(), 58);
    // The missing menu is met on every one of the ten frames but logged a single time.
    EXPECT_EQ(h.Log().Count("Camera 'Main Camera': no debug menu in this scene; the camera offsets read as zero"), 1);
}

TEST_F(StaticCameraTest, AZoomOffsetBeyondANarrowBaseAngleKeepsAPicture) {
    engine::Store::SetFloat(DebugMenu::CAM_FOV_KEY, -30);
    StaticCamera* holder = AddCamera();
    h.Frame();
    holder->SetStartingFov(20);  // a 16:9 window's angle with hFOV 20
    // 20 - 30 would be a negative angle, so the sum is held at the minimum. It is checked before
    // and after a frame because SetStartingFov applies the angle at once, and the hold then has to
    // use the same limit.
    EXPECT_FLOAT_EQ(Fov(), StaticCamera::MIN_HELD_FOV);
    h.Frame();
    EXPECT_FLOAT_EQ(Fov(), StaticCamera::MIN_HELD_FOV);
}

TEST_F(StaticCameraTest, ANewBaseFieldOfViewIsHeldWithTheOffsetAdded) {
    engine::Store::SetFloat(DebugMenu::CAM_FOV_KEY, 2);
    StaticCamera* holder = AddCamera();
    h.Frame();
    holder->SetStartingFov(70);
    EXPECT_FLOAT_EQ(Fov(), 72);
    h.Frames(2);
    // 70 + 2 stays 72 over further frames; the offset must not be added to its own result.
    EXPECT_FLOAT_EQ(Fov(), 72);
}

}  // namespace
