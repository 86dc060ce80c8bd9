#pragma once
// A body moved by the physics world: gravity, forces, impulses and contacts move it, and after every
// physics step its pose is written to its object's Transform. Its colliders are the ones on its object and
// on children that have no Rigidbody of their own.
//
// A body that leaves the world (its object deactivated) stops: it comes back at rest.
//
// A kinematic body is moved only by game code (MovePosition/MoveRotation, or its Transform) and pushes
// dynamic bodies out of its way without being pushed back. Setting its Transform teleports any body.
#include "engine/core/component.h"
#include "engine/core/math.h"

#include <cstdint>

namespace engine {

struct PhysicsBody;

enum class ForceMode {
    Force,           // newtons (or N·m), spread over the next physics step; mass matters
    Impulse,         // N·s (or N·m·s), applied at once: velocity changes by impulse / mass
    VelocityChange,  // m/s (or rad/s), applied at once whatever the mass
};

// Axes the solver may not move or turn the body along; world axes. Combine with |.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 0,
    FreezePositionY = 1u << 1,
    FreezePositionZ = 1u << 2,
    FreezeRotationX = 1u << 3,
    FreezeRotationY = 1u << 4,
    FreezeRotationZ = 1u << 5,
    FreezePosition = 0b000111,
    FreezeRotation = 0b111000,
    FreezeAll = 0b111111,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flags)) != 0;
}

class Rigidbody : public Component {
public:
    // Kilograms; default 1. Values of 0 or less are refused (logged).
    float Mass() const { return mass; }
    void SetMass(float kg);

    // Switchable at any time: the body keeps its pose and both velocities become zero. A velocity set while
    // kinematic is kept and becomes the body's velocity when it turns dynamic again.
    bool IsKinematic() const { return kinematic; }
    void SetKinematic(bool value);

    // World-space m/s. Setting a velocity wakes the body.
    Vec3 Velocity() const;
    void SetVelocity(const Vec3& value);
    // World-space rad/s.
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(const Vec3& value);

    // Through the centre of mass, in world space. Wakes a sleeping body first; ignored while kinematic.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    // Fraction of the velocity lost per second, 0..1; defaults 0 (linear) and 0.05 (angular).
    float LinearDamping() const { return linearDamping; }
    void SetLinearDamping(float value);
    float AngularDamping() const { return angularDamping; }
    void SetAngularDamping(float value);

    bool UseGravity() const { return useGravity; }  // default true
    void SetUseGravity(bool value);

    // Off: the body has no contacts, no trigger events, is not found by queries and falls through
    // everything. Default on.
    bool DetectCollisions() const { return detectCollisions; }
    void SetDetectCollisions(bool value);

    RigidbodyConstraints Constraints() const { return constraints; }
    void SetConstraints(RigidbodyConstraints value);  // frozen components of the velocities become zero

    // A sleeping body is left out of the simulation until something touches it, a force or impulse reaches
    // it, or a velocity or pose is set. Bodies fall asleep by themselves after resting for 2 s.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // Kinematic bodies: reach this world pose at the next physics step, pushing dynamic bodies on the way.
    // Dynamic bodies: the same as setting the Transform (a teleport).
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);

    // True while the body takes part in the physics world (its object is active and physics is installed).
    bool InWorld() const { return body != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsModule;
    friend class PhysicsBodies;  // keeps the world in step with the scene

    float mass = 1.0f;
    bool kinematic = false;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    bool useGravity = true;
    bool detectCollisions = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    // Velocities while not in the world (they become the body's when it enters), and the velocity set while
    // kinematic, handed over when the body turns dynamic.
    Vec3 velocity{0, 0, 0};
    Vec3 angularVelocity{0, 0, 0};
    Vec3 resumeVelocity{0, 0, 0};
    Vec3 resumeAngularVelocity{0, 0, 0};
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    Vec3 movePosition{0, 0, 0};
    Quat moveRotation{1, 0, 0, 0};
    PhysicsBody* body = nullptr;  // set by the physics module while the body is in the world
};

}  // namespace engine
