#include "gameplay/camera_punch.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"

#include <cmath>

void CameraPunch::Start(engine::Vec3 degrees, float seconds) {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    CameraPunch* punch = camera->GetComponent<CameraPunch>();
    if (!punch) punch = camera->Owner().AddComponent<CameraPunch>();
    punch->Punch(degrees, seconds);
}

void CameraPunch::Punch(engine::Vec3 d, float seconds) {
    degrees = d;
    duration = seconds > 0 ? seconds : 0.01f;
    elapsed = 0;
    running = true;
}

engine::Vec3 CameraPunch::OffsetAt(engine::Vec3 d, float t) {
    if (t >= 1) return engine::Vec3(0);
    const float decay = 1 - t;
    return d * (decay * std::cos(t * 3.14159265f * 3));
}

void CameraPunch::OnLateUpdate() {
    // The camera's holder sets its pose in the per-frame pass; the punch sits on top of that pose, so it
    // is applied after it and never accumulates.
    if (!running) return;
    elapsed += engine::Time::DeltaTime();
    const float t = elapsed / duration;
    const engine::Quat offset = engine::QuatFromEulerDegrees(OffsetAt(degrees, t));
    GetTransform().SetRotation(GetTransform().Rotation() * offset);
    if (t >= 1) running = false;
}
