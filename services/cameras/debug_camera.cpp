#include "services/cameras/debug_camera.h"

#include "engine/core/transform.h"

void DebugCamera::OnUpdateCamera(engine::Vec3 pos, engine::Vec3 euler) {
    GetTransform().SetPosition(pos + CameraOffsetPosition());
    GetTransform().SetEulerAngles(euler + CameraOffsetRotation());
}
