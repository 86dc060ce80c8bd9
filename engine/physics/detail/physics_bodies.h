#pragma once
// Internal to engine/physics: the Bullet world and the bodies in it, kept in step with the scene's
// colliders and rigid bodies (membership, shapes, settings), pushed into the world before a step and
// pulled back after it. Includes Bullet; only the physics sources include it.
#include "engine/physics/detail/physics_body.h"
#include "engine/physics/physics_module.h"

#include <memory>
#include <vector>

namespace engine {

// Collision groups. A pair is tested only when each one's group is in the other's mask.
constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
constexpr int kGroupKinematic = btBroadphaseProxy::KinematicFilter;
constexpr int kGroupTrigger = btBroadphaseProxy::SensorTrigger;
constexpr int kMaskDynamic = kGroupDynamic | kGroupStatic | kGroupKinematic | kGroupTrigger;
constexpr int kMaskStatic = kGroupDynamic;                     // static against static never touches
constexpr int kMaskKinematic = kGroupDynamic | kGroupTrigger;  // kinematic bodies pass through static ones
constexpr int kMaskTrigger = kGroupDynamic | kGroupKinematic;  // triggers report moving bodies only
constexpr int kQueryGroup = kGroupDynamic;                     // queries are seen by every mask above

class PhysicsBodies {
public:
    explicit PhysicsBodies(const PhysicsSettings& s);
    ~PhysicsBodies();
    // Bullet keeps ready-made pools of contact manifolds and pair algorithms, 4096 of each by default
    // (4.4 MB, every page written as the pool links its free list). In play at most about 60 pairs touch
    // at once (a stage's end included); past the pool Bullet allocates on the heap, so a pool of 256 leaves
    // room to spare and costs a quarter of a megabyte.
    static btDefaultCollisionConstructionInfo PoolSizes();
    PhysicsBody& NewBody(PhysicsBody::Kind kind, GameObject& object);
    void DestroyBody(PhysicsBody& body);
    void Clear();
    void RemoveFromWorld(PhysicsBody& body);
    void AddToWorld(PhysicsBody& body);
    // Mass, damping, gravity and constraints of a rigid body, in place.
    void ApplyRigidSettings(PhysicsBody& body);
    static Vec3 LinearFactor(const Rigidbody& r);
    static Vec3 AngularFactor(const Rigidbody& r);
    // Where `collider` sits in `body`'s frame, from local values only, so it stays bit-stable while the
    // objects between them do not move relative to each other.
    static ShapePart PartOf(const PhysicsBody& body, Collider& collider);
    std::vector<ShapePart> PartsOf(const PhysicsBody& body) const;
    void BuildShape(PhysicsBody& body, std::vector<ShapePart> parts);
    void RebuildShape(PhysicsBody& body);
    static bool WantsWorld(const Collider& c);
    // The nearest Rigidbody in the world on the collider's object or above it.
    static Rigidbody* RigidbodyOf(const Collider& c);
    // The non-trigger colliders that move with `r`, in hierarchy order.
    static std::vector<Collider*> CollidersOf(Rigidbody& r);
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddRigidbody(Rigidbody& r);
    void RemoveRigidbody(Rigidbody& r);
    // Brings the world up to date with the scene. `forStep` also applies kinematic move targets and records
    // the velocities that contacts report; queries between steps only need the poses.
    void PrepareBodies(bool forStep);
    static void SyncMaterial(PhysicsBody& b);
    // Moving bodies' poses into their Transforms.
    void WriteBack();

    btDefaultCollisionConfiguration configuration{PoolSizes()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btEmptyShape emptyShape;                           // for a Rigidbody that has no collider yet
    std::vector<std::unique_ptr<PhysicsBody>> bodies;  // in creation order, which fixes Bullet's order
    std::vector<ShapePart> scratchParts;               // scratch of PrepareBodies
};

}  // namespace engine
