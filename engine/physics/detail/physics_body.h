#pragma once
// Internal to engine/physics: what the physics module keeps per body, and conversions to Bullet's types.
// Includes Bullet; only the physics sources include it (game code never sees Bullet).
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// Where a collider's shape sits in its body, as last built; a change rebuilds the body's shape.
struct ShapePart {
    Collider* collider = nullptr;
    Vec3 position{0, 0, 0};  // in the body's frame, metres
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};  // positive scale baked into the shape
    bool operator==(const ShapePart&) const = default;
};

struct PhysicsBody {
    enum class Kind {
        Static,   // one collider with no Rigidbody above it
        Rigid,    // a Rigidbody and its non-trigger colliders (possibly none)
        Trigger,  // one trigger collider, wherever it sits
    };

    Kind kind = Kind::Static;
    GameObject* object = nullptr;      // whose Transform the body follows
    Rigidbody* rigidbody = nullptr;    // Rigid: the owner; Trigger: the body it moves with, if any
    std::vector<Collider*> colliders;  // Static/Trigger: exactly one; Rigid: in hierarchy order
    std::vector<ShapePart> parts;      // as the shape was built
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    std::unique_ptr<btRigidBody> native;
    bool inWorld = false;
    bool retired = false;          // its object is being destroyed: out of the world for good
    Vec3 syncedPosition{0, 0, 0};  // the Transform's world pose when it and the body last agreed
    Quat syncedRotation{1, 0, 0, 0};
    Vec3 preStepVelocity{0, 0, 0};  // linear velocity just before the current step
    bool activeBeforeStep = false;  // awake when the step began (a body may fall asleep during it)
    bool movedByTarget = false;     // kinematic: a MovePosition/MoveRotation was applied this step
    // Combine modes of this body's surface, for the friction and restitution callbacks.
    int frictionCombine = 0;
    int bounceCombine = 0;

    // The collider behind a contact point's child index (compound shapes number their children).
    Collider* ColliderAt(int childIndex) const {
        if (colliders.empty()) return nullptr;
        if (colliders.size() == 1 || childIndex < 0 || childIndex >= static_cast<int>(colliders.size())) return colliders.front();
        return colliders[static_cast<size_t>(childIndex)];
    }
    static PhysicsBody* Of(const btCollisionObject* o) { return static_cast<PhysicsBody*>(o->getUserPointer()); }
};

}  // namespace engine
