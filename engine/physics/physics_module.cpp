/*
 * Drives the Bullet world: a fixed step brings the bodies up to date with the scene, simulates,
 * writes poses back and then delivers contacts. Queries run the same preparation without its
 * step-only part, so they see scene changes made since the last step. Both work on the one set of
 * bodies in Impl, which the Add, Remove and Changed calls keep in line with colliders and rigid
 * bodies.
 */
#include "engine/physics/physics_module.h"

#include "engine/physics/collider.h"
#include "engine/physics/detail/contact_tracker.h"
#include "engine/physics/detail/physics_bodies.h"
#include "engine/physics/rigidbody.h"

#include <algorithm>

namespace engine {
namespace {

// Stands in for an infinite distance, which would spoil the ray's end point: a zero direction
// component times infinity is NaN.
constexpr float kMaxRayDistance = 1.0e6f;

}  // namespace

// The bodies with their world (detail/physics_bodies) and the contacts between them (detail/contact_tracker).
struct PhysicsModule::Impl {
    explicit Impl(const PhysicsSettings& s) : physics(s) {}

    // Declared before the tracker, so it is destroyed after it.
    PhysicsBodies physics;
    ContactTracker contacts;
};

// -------------------------------------------------------------------------------------------------------

PhysicsModule::PhysicsModule(PhysicsSettings s) : settings(s), impl(std::make_unique<Impl>(settings)) {}

PhysicsModule::~PhysicsModule() = default;

PhysicsModule* PhysicsModule::Active() { return Engine::Exists() ? Engine::Current().GetModule<PhysicsModule>() : nullptr; }

void PhysicsModule::FixedStep(float dt) {
    impl->physics.PrepareBodies(true);
    // Zero substeps makes Bullet advance once by exactly `dt`, with no time carried over and no
    // interpolated poses.
    impl->physics.world.stepSimulation(dt, 0);
    impl->physics.WriteBack();
    // Comes after WriteBack, so Transforms already hold the new poses when contacts are delivered.
    ContactTracker::Deliver(impl->contacts.Gather(impl->physics.dispatcher));
}

void PhysicsModule::Shutdown() {
    impl->physics.Clear();
    impl->contacts.Clear();
}

void PhysicsModule::SetGravity(const Vec3& gravity) {
    settings.gravity = gravity;
    impl->physics.world.setGravity(ToBt(gravity));
    // Bullet's own setGravity passes over sleeping bodies and those outside the world, so the
    // value is also set per body. Waking matters too: a body asleep on the floor would otherwise
    // not react to the change.
    for (auto& b : impl->physics.bodies) {
        if (b->kind != PhysicsBody::Kind::Rigid || b->rigidbody->kinematic || !b->rigidbody->useGravity) continue;
        b->native->setGravity(ToBt(gravity));
        if (b->inWorld) b->native->activate(true);
    }
}

int PhysicsModule::BodyCount() const {
    return static_cast<int>(
        std::count_if(impl->physics.bodies.begin(), impl->physics.bodies.end(), [](auto& b) { return b->inWorld; }));
}

bool PhysicsModule::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                            QueryTriggers triggers) {
    const float length = glm::length(direction);
    const float distance = std::min(maxDistance, kMaxRayDistance);
    // The negated tests also reject NaN, along with a zero direction and a zero or negative
    // distance.
    if (!(length > 0) || !(distance > 0)) return false;
    impl->physics.PrepareBodies(false);
    const Vec3 unit = direction / length;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * distance);

    struct ClosestWithChild : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        int child = -1;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            // For a compound shape Bullet passes the child's index here; a plain shape has no such
            // info, and -1 makes ColliderAt fall back to the first collider. Bullet reports only
            // hits no farther than the closest so far, so the last child stored belongs to the
            // final hit.
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    } cb(from, to);
    cb.m_collisionFilterGroup = kQueryGroup;
    cb.m_collisionFilterMask =
        triggers == QueryTriggers::Collide ? btBroadphaseProxy::AllFilter : (btBroadphaseProxy::AllFilter & ~kGroupTrigger);
    impl->physics.world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    const PhysicsBody* body = PhysicsBody::Of(cb.m_collisionObject);
    if (!body) return false;
    hit.collider = body->ColliderAt(cb.child);
    hit.rigidbody = body->rigidbody;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    // The fraction is of the clamped length, not of `maxDistance`: 0.25 on a 20 m ray gives 5 m.
    hit.distance = cb.m_closestHitFraction * distance;
    return hit.collider != nullptr;
}

std::vector<Collider*> PhysicsModule::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                                 QueryTriggers triggers) {
    impl->physics.PrepareBodies(false);
    btBoxShape shape(ToBt(glm::abs(halfExtents)));
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(ToBt(rotation), ToBt(center)));

    struct Collect : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe = nullptr;
        std::vector<Collider*> found;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            // Bullet can report points that are still a small gap apart. A distance of 0.01 is
            // such a gap and is skipped; 0 or -0.02 counts as overlap.
            if (cp.getDistance() > 0) return 0;
            // The probe can be on either side of the pair, so the body and child index are taken
            // from the other side.
            const bool probeIsFirst = w0->getCollisionObject() == probe;
            const PhysicsBody* body = PhysicsBody::Of((probeIsFirst ? w1 : w0)->getCollisionObject());
            Collider* c = body ? body->ColliderAt(probeIsFirst ? index1 : index0) : nullptr;
            // One collider can yield several contact points but is listed once.
            if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
            return 0;
        }
    } cb;
    cb.probe = &probe;
    cb.m_collisionFilterGroup = kQueryGroup;
    cb.m_collisionFilterMask =
        triggers == QueryTriggers::Collide ? btBroadphaseProxy::AllFilter : (btBroadphaseProxy::AllFilter & ~kGroupTrigger);
    impl->physics.world.contactTest(&probe, cb);
    // Bullet's reporting order depends on its broadphase, so sorting by id keeps the result
    // repeatable.
    std::sort(cb.found.begin(), cb.found.end(),
              [](const Collider* x, const Collider* y) { return x->InstanceId() < y->InstanceId(); });
    return cb.found;
}

void PhysicsModule::Add(Collider& collider) { impl->physics.AddCollider(collider); }
void PhysicsModule::Remove(Collider& collider) { impl->physics.RemoveCollider(collider); }

void PhysicsModule::ShapeChanged(Collider& collider) {
    if (collider.body) impl->physics.RebuildShape(*collider.body);
}

void PhysicsModule::Add(Rigidbody& rigidbody) { impl->physics.AddRigidbody(rigidbody); }
void PhysicsModule::Remove(Rigidbody& rigidbody) { impl->physics.RemoveRigidbody(rigidbody); }

// Takes the body out of the world and puts it back, since Bullet fixes group and mask on
// insertion. Motion is cleared in between, so nothing leaks from the old mode; a body turning
// dynamic then gets its stored velocities, limited to its free axes.
void PhysicsModule::KinematicChanged(Rigidbody& r) {
    PhysicsBody* b = r.body;
    if (!b) return;
    btRigidBody& n = *b->native;
    impl->physics.RemoveFromWorld(*b);
    n.clearForces();
    n.setLinearVelocity(btVector3(0, 0, 0));
    n.setAngularVelocity(btVector3(0, 0, 0));
    // Bullet derives a kinematic body's velocity from the gap between this transform and the
    // current one, so matching them lets it start at rest.
    n.setInterpolationWorldTransform(n.getWorldTransform());
    n.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    n.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    r.hasMovePosition = r.hasMoveRotation = false;
    impl->physics.AddToWorld(*b);
    if (!r.kinematic) {
        // Forced because plain setActivationState leaves a body marked DISABLE_DEACTIVATION
        // unchanged.
        n.forceActivationState(ACTIVE_TAG);
        n.setDeactivationTime(0);
        n.setLinearVelocity(ToBt(r.resumeVelocity * PhysicsBodies::LinearFactor(r)));
        n.setAngularVelocity(ToBt(r.resumeAngularVelocity * PhysicsBodies::AngularFactor(r)));
    }
    // Cleared in both directions, so a stored velocity is not applied twice.
    r.resumeVelocity = r.resumeAngularVelocity = Vec3(0);
}

// Existing pairs were filtered when the bodies were inserted, so a new filter needs reinsertion.
// Triggers moving with `r` are bodies of their own and go through it too.
void PhysicsModule::FilterChanged(Rigidbody& r) {
    auto reinsert = [&](PhysicsBody& b) {
        if (!b.inWorld) return;
        impl->physics.RemoveFromWorld(b);
        impl->physics.AddToWorld(b);
    };
    if (r.body) reinsert(*r.body);
    for (auto& b : impl->physics.bodies)
        if (b->kind == PhysicsBody::Kind::Trigger && b->rigidbody == &r) reinsert(*b);
}

void PhysicsModule::SettingsChanged(Rigidbody& r) {
    PhysicsBody* b = r.body;
    if (!b) return;
    impl->physics.ApplyRigidSettings(*b);
    btRigidBody& n = *b->native;
    // The factors just applied also strip speed the body already has on a frozen axis: (3, 1, 0)
    // with factor (1, 0, 1) becomes (3, 0, 0).
    n.setLinearVelocity(n.getLinearVelocity() * n.getLinearFactor());
    n.setAngularVelocity(n.getAngularVelocity() * n.getAngularFactor());
}

}  // namespace engine
