#pragma once
// Base of the cameras that hold a pose shifted by the debug menu's camera offsets.
#include "engine/core/component.h"
#include "engine/core/math.h"

class DebugCamera : public engine::Component {
public:
    // Puts the object at `pos` + the position offset, turned by the Euler angles `euler` + the rotation
    // offset (degrees).
    virtual void OnUpdateCamera(engine::Vec3 pos, engine::Vec3 euler);

protected:
    // FIXME: the offsets come from the debug menu once it exists; until then they are zero.
    static engine::Vec3 CameraOffsetPosition() { return engine::Vec3(0); }
    static engine::Vec3 CameraOffsetRotation() { return engine::Vec3(0); }
    static float CameraOffsetFOV() { return 0.0f; }
};
