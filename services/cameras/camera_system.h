#pragma once
// The set of cameras whose field of view follows the screen's shape (AdaptableCamera). Held by the
// game manager; the scene that owns the cameras fills it.
//
// The game has no camera rig, so the set holds only engine cameras. A camera destroyed with its scene
// reads as none and is skipped.
#include "engine/core/object.h"

#include <vector>

namespace engine {
class Camera;
}

class CameraSystem {
public:
    std::vector<engine::Handle<engine::Camera>> cameras;
};
