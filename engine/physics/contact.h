#pragma once
// What a component learns when its body starts touching another: delivered by OnContactBegin after the
// physics step in which the touch began, once per touch, to the components of both objects.
#include "engine/core/math.h"

#include <array>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    Vec3 point{0, 0, 0};   // world position, halfway between the two surfaces
    Vec3 normal{0, 1, 0};  // unit, from the other body towards this one (the way this body is pushed)
    float separation = 0;  // metres; negative while the bodies overlap
};

// Pointers are valid for the duration of the callback (destruction waits for the end of the frame); keep a
// Handle to hold on to any of them longer.
struct Contact {
    static constexpr int kMaxPoints = 4;

    Collider* collider = nullptr;    // this side's collider
    Rigidbody* rigidbody = nullptr;  // this side's body; null for a static collider
    Collider* otherCollider = nullptr;
    Rigidbody* otherRigidbody = nullptr;  // null when the other side is static
    GameObject* otherObject = nullptr;    // the object that carries `otherCollider`

    std::array<ContactPoint, kMaxPoints> points{};
    int pointCount = 0;
    Vec3 point{0, 0, 0};   // the deepest point of `points`
    Vec3 normal{0, 1, 0};  // its normal, from the other body towards this one

    // Linear velocities in m/s taken just before the step in which the touch began, before the solver
    // pushed the bodies apart: what a game compares to tell which body ran into which. Zero for static sides.
    Vec3 velocity{0, 0, 0};          // this body's
    Vec3 otherVelocity{0, 0, 0};     // the other body's
    Vec3 relativeVelocity{0, 0, 0};  // velocity - otherVelocity: how fast this body closed in on the other
};

}  // namespace engine
