/*
 * Each setter here has two paths, chosen by `body`, which is set while the object is in the
 * physics world. In the world, velocities and forces go straight to the Bullet body, while mass,
 * damping, gravity, constraints, filter and kinematic changes are stored here and announced to the
 * module. Outside it, the fields hold the state. Kinematic bodies park velocities in the resume
 * fields, ignore forces, and keep move targets for the module to use.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/log.h"
#include "engine/physics/detail/physics_body.h"
#include "engine/physics/physics_module.h"

#include <algorithm>

namespace engine {
namespace {
// Zeroes each component whose flag is set in `c`: (3, 4, 5) with only the y flag set gives (3, 0,
// 5). Linear and angular masks differ only in the flags they pass.
Vec3 Mask(const Vec3& v, RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y, RigidbodyConstraints z) {
    return {HasAny(c, x) ? 0.0f : v.x, HasAny(c, y) ? 0.0f : v.y, HasAny(c, z) ? 0.0f : v.z};
}
Vec3 MaskLinear(const Vec3& v, RigidbodyConstraints c) {
    return Mask(v, c, RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
                RigidbodyConstraints::FreezePositionZ);
}
Vec3 MaskAngular(const Vec3& v, RigidbodyConstraints c) {
    return Mask(v, c, RigidbodyConstraints::FreezeRotationX, RigidbodyConstraints::FreezeRotationY,
                RigidbodyConstraints::FreezeRotationZ);
}
}  // namespace

void Rigidbody::SetMass(float kg) {
    // Written as a negated test so that NaN is refused too; `kg <= 0` would let it through, and
    // AddForce divides by the mass.
    if (!(kg > 0)) {
        Log::Error("'{}': rigid body mass {} refused, it must be above 0", Owner().Name(), kg);
        return;
    }
    mass = kg;
    if (body) PhysicsModule::Active()->SettingsChanged(*this);
}

// In the world the module makes the switch. Outside it the switch happens here: a kinematic body
// given velocity (3, 0, 0) keeps it in `resumeVelocity`, and turning dynamic moves it to
// `velocity`. The resume fields are then cleared so that an old value cannot return at a later
// switch.
void Rigidbody::SetKinematic(bool value) {
    if (kinematic == value) return;
    kinematic = value;
    if (body) {
        PhysicsModule::Active()->KinematicChanged(*this);
    } else {
        velocity = angularVelocity = Vec3(0);
        if (!kinematic) {
            velocity = resumeVelocity;
            angularVelocity = resumeAngularVelocity;
        }
        resumeVelocity = resumeAngularVelocity = Vec3(0);
    }
}

Vec3 Rigidbody::Velocity() const { return body ? FromBt(body->native->getLinearVelocity()) : velocity; }

void Rigidbody::SetVelocity(const Vec3& value) {
    // Tested before `body`, so a kinematic body parks the value whether or not it is in the world.
    if (kinematic) {
        resumeVelocity = value;
        return;
    }
    if (!body) {
        velocity = MaskLinear(value, constraints);
        return;
    }
    // Setting a velocity in Bullet does not wake the body, so without this a sleeping one would
    // keep the value and stay where it is.
    body->native->activate(true);
    body->native->setLinearVelocity(ToBt(MaskLinear(value, constraints)));
}

Vec3 Rigidbody::AngularVelocity() const { return body ? FromBt(body->native->getAngularVelocity()) : angularVelocity; }

void Rigidbody::SetAngularVelocity(const Vec3& value) {
    if (kinematic) {
        resumeAngularVelocity = value;
        return;
    }
    if (!body) {
        angularVelocity = MaskAngular(value, constraints);
        return;
    }
    body->native->activate(true);
    body->native->setAngularVelocity(ToBt(MaskAngular(value, constraints)));
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (kinematic) return;
    // Outside the world no step will run to integrate a force, so a change of velocity is added to
    // the field directly: an impulse of 10 on a mass of 2 adds 5 m/s.
    if (!body) {
        // FIXME: a continuous force on a body outside the world is dropped; impulses still count.
        if (mode == ForceMode::Impulse) velocity += MaskLinear(force / mass, constraints);
        if (mode == ForceMode::VelocityChange) velocity += MaskLinear(force, constraints);
        return;
    }
    btRigidBody& n = *body->native;
    n.activate(true);  // Bullet drops impulses on a sleeping body
    switch (mode) {
        case ForceMode::Force:
            n.applyCentralForce(ToBt(force));
            break;
        case ForceMode::Impulse:
            n.applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            // This writes the velocity itself rather than applying a force or impulse, so frozen
            // axes are masked here.
            n.setLinearVelocity(n.getLinearVelocity() + ToBt(MaskLinear(force, constraints)));
            break;
    }
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (kinematic) return;
    if (!body) {
        if (mode == ForceMode::VelocityChange) angularVelocity += MaskAngular(torque, constraints);
        return;
    }
    btRigidBody& n = *body->native;
    n.activate(true);
    // Force and impulse are turned into spin through the body's inertia, so shape and mass matter;
    // a velocity change bypasses both.
    switch (mode) {
        case ForceMode::Force:
            n.applyTorque(ToBt(torque));
            break;
        case ForceMode::Impulse:
            n.applyTorqueImpulse(ToBt(torque));
            break;
        case ForceMode::VelocityChange:
            n.setAngularVelocity(n.getAngularVelocity() + ToBt(MaskAngular(torque, constraints)));
            break;
    }
}

void Rigidbody::SetLinearDamping(float value) {
    // Out-of-range values are pulled to the nearest end, so 1.5 becomes 1, unlike SetMass, which
    // refuses them.
    linearDamping = std::clamp(value, 0.0f, 1.0f);
    if (body) PhysicsModule::Active()->SettingsChanged(*this);
}

void Rigidbody::SetAngularDamping(float value) {
    angularDamping = std::clamp(value, 0.0f, 1.0f);
    if (body) PhysicsModule::Active()->SettingsChanged(*this);
}

void Rigidbody::SetUseGravity(bool value) {
    if (useGravity == value) return;
    useGravity = value;
    if (body) {
        PhysicsModule::Active()->SettingsChanged(*this);
        // A sleeping body would not react to the new setting until something else woke it. The
        // early return above keeps repeated calls with the same value from waking it.
        body->native->activate(true);
    }
}

void Rigidbody::SetDetectCollisions(bool value) {
    if (detectCollisions == value) return;
    detectCollisions = value;
    if (body) PhysicsModule::Active()->FilterChanged(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
    constraints = value;
    // These fields matter outside the world; the Bullet body's own velocities are left to
    // SettingsChanged.
    velocity = MaskLinear(velocity, constraints);
    angularVelocity = MaskAngular(angularVelocity, constraints);
    if (body) PhysicsModule::Active()->SettingsChanged(*this);
}

void Rigidbody::Sleep() {
    if (!body || kinematic) return;
    btRigidBody& n = *body->native;
    // Velocities are cleared before the state changes, so a body woken later starts from rest
    // instead of resuming its old motion.
    n.setLinearVelocity(btVector3(0, 0, 0));
    n.setAngularVelocity(btVector3(0, 0, 0));
    n.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (body && !kinematic) body->native->activate(true);
}

bool Rigidbody::IsSleeping() const { return body && body->native->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::MovePosition(const Vec3& position) {
    if (kinematic && body) {
        // Only the target is recorded, so a second call before the step replaces the first.
        // Position and rotation have separate flags, so either can be given alone.
        movePosition = position;
        hasMovePosition = true;
    } else {
        GetTransform().SetPosition(position);
    }
}

void Rigidbody::MoveRotation(const Quat& rotation) {
    if (kinematic && body) {
        moveRotation = rotation;
        hasMoveRotation = true;
    } else {
        GetTransform().SetRotation(rotation);
    }
}

void Rigidbody::OnEnable() {
    // Without a module `body` stays null and the other methods keep working on the fields.
    if (PhysicsModule* m = PhysicsModule::Active())
        m->Add(*this);
    else
        Log::Warning("'{}': a rigid body needs physics, which is not installed", Owner().Name());
}

void Rigidbody::OnDisable() {
    if (PhysicsModule* m = PhysicsModule::Active()) m->Remove(*this);
}

}  // namespace engine
