/*
 * Adds the debug menu's offsets to a camera's pose and supplies the zoom offset to derived
 * cameras. Each offset is read from the live menu on every call, so a change there shows at the
 * next update.
 */
#include "services/cameras/debug_camera.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "services/debug/debug_menu.h"

void DebugCamera::OnUpdateCamera(engine::Vec3 pos, engine::Vec3 euler) {
    GetTransform().SetPosition(pos + CameraOffsetPosition());
    GetTransform().SetEulerAngles(euler + CameraOffsetRotation());
}

bool DebugCamera::HasDebugMenu() {
    if (DebugMenu::Instance()) return true;
    // The flag is set once and not cleared, so a menu that comes and goes brings no second
    // warning.
    if (!missingMenuLogged) {
        missingMenuLogged = true;
        engine::Log::Warning("Camera '{}': no debug menu in this scene; the camera offsets read as zero", Owner().Name());
    }
    return false;
}

engine::Vec3 DebugCamera::CameraOffsetPosition() {
    return HasDebugMenu() ? DebugMenu::Instance()->CameraOffsetPosition() : engine::Vec3(0);
}

engine::Vec3 DebugCamera::CameraOffsetRotation() {
    return HasDebugMenu() ? DebugMenu::Instance()->CameraOffsetRotation() : engine::Vec3(0);
}

float DebugCamera::CameraOffsetFOV() { return HasDebugMenu() ? DebugMenu::Instance()->CameraOffsetFOV() : 0.0f; }
