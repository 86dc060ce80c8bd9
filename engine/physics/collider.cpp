/*
 * Ties a collider component to the active physics module: enabling adds it, disabling removes it,
 * and changes to its geometry or trigger flag reach the module only while the collider has a body.
 */
#include "engine/physics/collider.h"

#include "engine/core/log.h"
#include "engine/physics/detail/physics_body.h"
#include "engine/physics/physics_module.h"

namespace engine {
namespace {
PhysicsModule* ModuleOrWarn(const Component& c) {
    PhysicsModule* m = PhysicsModule::Active();
    if (!m) Log::Warning("'{}': a collider needs physics, which is not installed", c.Owner().Name());
    return m;
}
}  // namespace

void Collider::SetTrigger(bool value) {
    if (trigger == value) return;
    if (!body) {
        trigger = value;
        return;
    }
    // The flag decides which kind of body the collider gets, so it leaves the world before the
    // flag flips and is added again after.
    PhysicsModule* m = PhysicsModule::Active();
    m->Remove(*this);
    trigger = value;
    m->Add(*this);
}

void Collider::SetCenter(const Vec3& value) {
    if (center == value) return;
    center = value;
    ShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const { return body ? body->rigidbody : nullptr; }

void Collider::OnEnable() {
    if (PhysicsModule* m = ModuleOrWarn(*this)) m->Add(*this);
}

void Collider::OnDisable() {
    if (PhysicsModule* m = PhysicsModule::Active()) m->Remove(*this);
}

void Collider::ShapeChanged() {
    if (body) PhysicsModule::Active()->ShapeChanged(*this);
}

}  // namespace engine
