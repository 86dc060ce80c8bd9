#pragma once
// Base of every collider: the shape a scene object takes in the physics world.
//
// A collider belongs to the nearest Rigidbody on its own object or on a parent and moves with it; a
// collider with no Rigidbody above it is static (it never moves by itself, but follows its Transform when
// game code moves it). A trigger collider takes no part in the solver: it reports bodies inside it through
// OnTriggerEnter/Stay/Exit instead of pushing them: Enter in the first physics step of an overlap, Stay in
// every step of it (the first included), Exit in the step after it ends; both objects' components hear
// them, each with the other's collider. A collider is in the world while it is active and
// enabled; deactivating or destroying its object takes it out.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_material.h"

#include <memory>

class btCollisionShape;

namespace engine {

class Rigidbody;
struct PhysicsBody;

class Collider : public Component {
public:
    // A trigger reports overlaps and never touches; switching re-enters the world at once.
    bool IsTrigger() const { return trigger; }
    void SetTrigger(bool value);

    // Offset of the shape's centre from the object's origin, in the object's local units (scaled with it).
    const Vec3& Center() const { return center; }
    void SetCenter(const Vec3& value);

    // Friction and bounciness of this surface; none (null) uses PhysicsMaterial's defaults. Read at every
    // physics step, so changes to a shared material reach every collider that holds it.
    const std::shared_ptr<PhysicsMaterial>& SharedMaterial() const { return material; }
    void SetSharedMaterial(std::shared_ptr<PhysicsMaterial> value) { material = std::move(value); }

    // The body this collider moves with; null for a static collider (or one that is not in the world).
    Rigidbody* AttachedRigidbody() const;
    // True while the collider takes part in the physics world.
    bool InWorld() const { return body != nullptr; }

    // Subclasses that override these must call them.
    void OnEnable() override;
    void OnDisable() override;

protected:
    // Subclasses call this when the geometry changes; the world picks it up at once.
    void ShapeChanged();

private:
    friend class PhysicsModule;
    friend class PhysicsBodies;   // keeps the world in step with the scene
    friend class ContactTracker;  // reads whether a touching collider is a trigger
    // A new Bullet shape for this collider with `scale` (the object's scale, positive) applied, centred on
    // the origin; the physics module places it with Center().
    virtual btCollisionShape* CreateShape(const Vec3& scale) const = 0;

    bool trigger = false;
    Vec3 center{0, 0, 0};
    std::shared_ptr<PhysicsMaterial> material;
    PhysicsBody* body = nullptr;  // set by the physics module while the collider is in the world
};

}  // namespace engine
