/*
 * Holds a camera at its start pose through a callback in the UpdateService, and can fly it to a
 * target and back. OnStart takes the start values and registers the hold. A flight removes the
 * hold, moves the transform itself and registers the hold again at the end, so the two do not
 * write the pose in the same period. Without an UpdateService there is no hold.
 */
#include "services/cameras/static_camera.h"

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "services/update_service.h"

#include <algorithm>

// Register and Unregister both build the callback here, so they name the same object and method.
engine::Callback<> StaticCamera::HoldCallback() { return engine::Callback<>::Bind(this, &StaticCamera::OnHold); }

void StaticCamera::Register() {
    if (UpdateService* updates = UpdateService::Instance()) updates->AddOnUpdateHandler(HoldCallback(), false);
}

void StaticCamera::Unregister() {
    if (UpdateService* updates = UpdateService::Instance()) updates->RemoveOnUpdateHandler(HoldCallback(), false);
}

void StaticCamera::OnStart() {
    startPos = GetTransform().Position();
    startForward = GetTransform().EulerAngles();
    if (engine::Camera* main = engine::Camera::Main()) startingfov = main->fieldOfView;
    Register();
}

void StaticCamera::OnDisable() { Unregister(); }

void StaticCamera::OnHold() {
    if (engine::Camera* main = engine::Camera::Main()) main->fieldOfView = HeldFov();
    OnUpdateCamera(startPos, startForward);
}

float StaticCamera::HeldFov() {
    // A zoom offset larger than a narrow base angle would turn the picture over (or divide by zero).
    return std::clamp(startingfov + CameraOffsetFOV(), MIN_HELD_FOV, MAX_HELD_FOV);
}

void StaticCamera::SetStartingFov(float fov) {
    startingfov = fov;
    engine::Camera* camera = GetComponent<engine::Camera>();
    // In flight only the base changes; the hold picks it up once it is registered again.
    if (!camera || moving) return;
    // Before the first frame the start values are still to be taken from the camera itself.
    camera->fieldOfView = HasStarted() ? HeldFov() : fov;
}

engine::RoutineHandle StaticCamera::StartMoveAnimation(engine::GameObject& ToPos, float timeToWait) {
    return StartRoutine(MoveAnimation(engine::Handle<engine::GameObject>(&ToPos), timeToWait));
}

// The target is passed as a handle because it may be destroyed while the routine is suspended. The
// flight then goes on to its last known pose, or to the start pose if it was never there.
engine::Routine StaticCamera::MoveAnimation(engine::Handle<engine::GameObject> ToPos, float timeToWait) {
    moving = true;
    Unregister();
    const engine::Quat startRotation = engine::QuatFromEulerDegrees(startForward);
    engine::Vec3 endPos = ToPos ? ToPos->GetTransform().Position() : startPos;
    engine::Vec3 endEuler = ToPos ? ToPos->GetTransform().EulerAngles() : startForward;
    float t = 0;
    while (t < 1) {
        if (ToPos) {
            endPos = ToPos->GetTransform().Position();
            endEuler = ToPos->GetTransform().EulerAngles();
        }
        const float c = std::clamp(t, 0.0f, 1.0f);
        GetTransform().SetPosition(startPos + (endPos - startPos) * c);
        engine::Quat endRotation = engine::QuatFromEulerDegrees(endEuler);
        // A quaternion and its negative are the same rotation; flipping the sign makes the blend
        // take the shorter way round.
        if (glm::dot(startRotation, endRotation) < 0) endRotation = -endRotation;
        // A blend of two unit quaternions is shorter than one, so it is normalized: halfway
        // between rotations 90 degrees apart its length is about 0.92.
        GetTransform().SetRotation(glm::normalize(startRotation * (1 - c) + endRotation * c));
        co_await engine::WaitEndOfFrame{};
        // Half the frame time is added, so t reaches 1 after 2 seconds.
        t += engine::Time::DeltaTime() * 0.5f;
    }
    // The last step in the loop has t below 1, so the exact end pose is set here.
    GetTransform().SetPosition(endPos);
    GetTransform().SetEulerAngles(endEuler);
    co_await engine::WaitSeconds{timeToWait};
    GetTransform().SetPosition(startPos);
    GetTransform().SetEulerAngles(startForward);
    Register();
    moving = false;
}
