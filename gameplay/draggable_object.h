#pragma once
// What the launcher holds and throws: a cube or a booster.
#include "engine/core/math.h"

namespace engine {
class Transform;
}

class DraggableObject {
public:
    virtual ~DraggableObject() = default;
    // Throws the object with an impulse of `direction` x `force`.
    virtual void Launch(float force, engine::Vec3 direction) = 0;
    virtual engine::Transform& GetTransform() const = 0;
    // Whether the lose line must leave the object alone.
    virtual void IgnoreLoseTrigger(bool ignore) = 0;
};
