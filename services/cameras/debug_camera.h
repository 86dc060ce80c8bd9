#pragma once
// Base of the cameras that hold a pose shifted by the debug menu's camera offsets.
//
// The offsets come from the live debug menu (DebugMenu::Instance()). A scene without one (release
// builds, or a scene built without the overlay) reads every offset as zero; the first read that finds
// no menu writes one warning per camera, so the missing overlay is noticed without flooding the log.
#include "engine/core/component.h"
#include "engine/core/math.h"

class DebugCamera : public engine::Component {
public:
    // Puts the object at `pos` + the position offset, turned by the Euler angles `euler` + the rotation
    // offset (degrees).
    virtual void OnUpdateCamera(engine::Vec3 pos, engine::Vec3 euler);

protected:
    // The debug menu's offsets: world units, degrees and degrees of field of view; zero without a menu.
    engine::Vec3 CameraOffsetPosition();
    engine::Vec3 CameraOffsetRotation();
    float CameraOffsetFOV();

private:
    // True when a menu is live; otherwise logs the warning once.
    bool HasDebugMenu();
    bool missingMenuLogged = false;
};
