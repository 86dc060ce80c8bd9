/*
 * Turns the object a little each frame, in proportion to the frame's time.
 */
#include "sdk/manager/transform_rotater.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"

#include <glm/gtc/quaternion.hpp>

namespace ZenkoSDK {

void TransformRotater::OnUpdate() {
    // A near-zero axis has no direction to normalize, so it means no turn.
    if (glm::length(Direction) < 1e-6f) return;
    auto& t = GetTransform();
    const float degrees = Speed * engine::Time::DeltaTime();
    t.SetLocalRotation(t.LocalRotation() * glm::angleAxis(glm::radians(degrees), glm::normalize(Direction)));
}

}  // namespace ZenkoSDK
