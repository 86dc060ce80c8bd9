#include "engine/physics/physics_module.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/detail/physics_body.h"
#include "engine/physics/rigidbody.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cassert>
#include <limits>

namespace engine {
namespace {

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

// A pair that touched stays in touch while its surfaces are at most this far apart (metres), so a resting
// contact whose depth flickers around zero is not reported as a new touch.
constexpr float kKeepTouchingDistance = 0.005f;
constexpr float kMaxRayDistance = 1.0e6f;

btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
    const PhysicsBody* ba = PhysicsBody::Of(a);
    const PhysicsBody* bb = PhysicsBody::Of(b);
    const auto ma = static_cast<MaterialCombine>(ba ? ba->frictionCombine : 0);
    const auto mb = static_cast<MaterialCombine>(bb ? bb->frictionCombine : 0);
    return std::max(0.0f, PhysicsMaterial::Combine(ma, mb, a->getFriction(), b->getFriction()));
}

btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    const PhysicsBody* ba = PhysicsBody::Of(a);
    const PhysicsBody* bb = PhysicsBody::Of(b);
    const auto ma = static_cast<MaterialCombine>(ba ? ba->bounceCombine : 0);
    const auto mb = static_cast<MaterialCombine>(bb ? bb->bounceCombine : 0);
    return std::clamp(PhysicsMaterial::Combine(ma, mb, a->getRestitution(), b->getRestitution()), 0.0f, 1.0f);
}

struct PairKey {
    uint64_t a = 0, b = 0;  // instance ids of the two colliders, a < b
    auto operator<=>(const PairKey&) const = default;
};

// Both sides of a pair in touch after a step, as the narrow phase left them.
struct Touch {
    Collider* a = nullptr;
    Collider* b = nullptr;
    Rigidbody* rigidA = nullptr;
    Rigidbody* rigidB = nullptr;
    bool trigger = false;
    float minSeparation = std::numeric_limits<float>::max();
    std::array<ContactPoint, Contact::kMaxPoints> points{};  // seen from a: normals point from b to a
    int pointCount = 0;
    Vec3 velocityA{0, 0, 0};
    Vec3 velocityB{0, 0, 0};
};

struct TouchState {
    Handle<Collider> a, b;
    bool trigger = false;
};

enum class EventType { ContactBegin, TriggerEnter, TriggerStay, TriggerExit };

// One callback-to-be, held by handles so that callbacks before it may destroy anything.
struct PendingEvent {
    EventType type;
    Handle<Collider> a, b;
    Handle<Rigidbody> rigidA, rigidB;
    Touch touch;  // contacts only; its raw pointers are not used for delivery
};

bool Receives(const Component* c) { return IsLive(c) && !c->IsBeingDestroyed() && c->IsActiveAndEnabled(); }

// Calls `fn` on every live component of the collider's object and, when the body it moves with sits on
// another object, of that object too. The component lists are taken before the first call.
template <typename F>
void ForEachReceiver(Collider& collider, Rigidbody* rigidbody, F&& fn) {
    std::vector<Handle<Component>> receivers;
    auto collect = [&](GameObject& o) {
        for (auto& c : o.Components()) receivers.emplace_back(c.get());
    };
    collect(collider.Owner());
    if (rigidbody && &rigidbody->Owner() != &collider.Owner()) collect(rigidbody->Owner());
    for (auto& h : receivers)
        if (Receives(h.Get())) fn(*h.Get());
}

Contact MakeContact(const Touch& t, bool sideA, Collider& self, Rigidbody* selfRigid, Collider& other, Rigidbody* otherRigid) {
    Contact c;
    c.collider = &self;
    c.rigidbody = selfRigid;
    c.otherCollider = &other;
    c.otherRigidbody = otherRigid;
    c.otherObject = &other.Owner();
    c.pointCount = t.pointCount;
    int deepest = 0;
    for (int i = 0; i < t.pointCount; ++i) {
        ContactPoint p = t.points[static_cast<size_t>(i)];
        if (!sideA) p.normal = -p.normal;
        c.points[static_cast<size_t>(i)] = p;
        if (p.separation < c.points[static_cast<size_t>(deepest)].separation) deepest = i;
    }
    if (t.pointCount > 0) {
        c.point = c.points[static_cast<size_t>(deepest)].point;
        c.normal = c.points[static_cast<size_t>(deepest)].normal;
    }
    c.velocity = sideA ? t.velocityA : t.velocityB;
    c.otherVelocity = sideA ? t.velocityB : t.velocityA;
    c.relativeVelocity = c.velocity - c.otherVelocity;
    return c;
}

}  // namespace

struct PhysicsModule::Impl {
    // Bullet keeps ready-made pools of contact manifolds and pair algorithms, 4096 of each by default
    // (4.4 MB, every page written as the pool links its free list). A full board has a few hundred touching
    // pairs; past the pool Bullet allocates on the heap, so a smaller pool costs nothing but memory.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 1024;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
        return info;
    }

    explicit Impl(const PhysicsSettings& s) {
        world.setGravity(ToBt(s.gravity));
        world.getSolverInfo().m_numIterations = std::max(1, s.solverIterations);
        // Process-wide hooks of Bullet: every world of this engine combines surfaces the same way.
        gCalculateCombinedFrictionCallback = &CombinedFriction;
        gCalculateCombinedRestitutionCallback = &CombinedRestitution;
    }
    ~Impl() { Clear(); }

    btDefaultCollisionConfiguration configuration{PoolSizes()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btEmptyShape emptyShape;  // for a Rigidbody that has no collider yet

    std::vector<std::unique_ptr<PhysicsBody>> bodies;      // in creation order, which fixes Bullet's order
    std::vector<std::pair<PairKey, TouchState>> touching;  // pairs in touch after the last step, sorted
    std::vector<std::pair<PairKey, Touch>> found;          // scratch of Gather, kept to reuse its memory
    std::vector<ShapePart> scratchParts;                   // scratch of PrepareBodies

    // ----------------------------------------------------------------------------------------------
    // Bodies

    PhysicsBody& NewBody(PhysicsBody::Kind kind, GameObject& object) {
        auto body = std::make_unique<PhysicsBody>();
        body->kind = kind;
        body->object = &object;
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &emptyShape);
        info.m_friction = PhysicsMaterial::kDefaultFriction;
        info.m_restitution = PhysicsMaterial::kDefaultBounciness;
        body->native = std::make_unique<btRigidBody>(info);
        body->native->setUserPointer(body.get());
        const Transform& t = object.GetTransform();
        body->syncedPosition = t.Position();
        body->syncedRotation = t.Rotation();
        const btTransform pose(ToBt(body->syncedRotation), ToBt(body->syncedPosition));
        body->native->setWorldTransform(pose);
        body->native->setInterpolationWorldTransform(pose);
        bodies.push_back(std::move(body));
        return *bodies.back();
    }

    void DestroyBody(PhysicsBody& body) {
        RemoveFromWorld(body);
        for (Collider* c : body.colliders)
            if (c->body == &body) c->body = nullptr;
        if (body.kind == PhysicsBody::Kind::Rigid && body.rigidbody && body.rigidbody->body == &body)
            body.rigidbody->body = nullptr;
        std::erase_if(bodies, [&](const std::unique_ptr<PhysicsBody>& p) { return p.get() == &body; });
    }

    void Clear() {
        while (!bodies.empty()) DestroyBody(*bodies.back());
        touching.clear();
    }

    void RemoveFromWorld(PhysicsBody& body) {
        if (!body.inWorld) return;
        world.removeRigidBody(body.native.get());
        body.inWorld = false;
    }

    void AddToWorld(PhysicsBody& body) {
        if (body.inWorld || body.retired) return;
        btRigidBody& n = *body.native;
        int group = kGroupStatic;
        int mask = kMaskStatic;
        switch (body.kind) {
            case PhysicsBody::Kind::Static:
                n.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
                n.setMassProps(0, btVector3(0, 0, 0));
                break;
            case PhysicsBody::Kind::Trigger:
                n.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
                n.setMassProps(0, btVector3(0, 0, 0));
                group = kGroupTrigger;
                mask = kMaskTrigger;
                if (body.rigidbody && !body.rigidbody->detectCollisions) mask = 0;
                break;
            case PhysicsBody::Kind::Rigid: {
                const Rigidbody& r = *body.rigidbody;
                ApplyRigidSettings(body);
                group = r.kinematic ? kGroupKinematic : kGroupDynamic;
                mask = r.kinematic ? kMaskKinematic : kMaskDynamic;
                if (!r.detectCollisions) mask = 0;
                break;
            }
        }
        world.addRigidBody(&n, group, mask);
        body.inWorld = true;
        if (body.kind == PhysicsBody::Kind::Rigid) {
            if (body.rigidbody->kinematic) n.forceActivationState(DISABLE_DEACTIVATION);
            n.setGravity(body.rigidbody->useGravity ? world.getGravity() : btVector3(0, 0, 0));
        }
    }

    // Mass, damping, gravity and constraints of a rigid body, in place.
    void ApplyRigidSettings(PhysicsBody& body) {
        const Rigidbody& r = *body.rigidbody;
        btRigidBody& n = *body.native;
        int flags = n.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
        if (r.kinematic) {
            n.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            n.setMassProps(0, btVector3(0, 0, 0));
        } else {
            n.setCollisionFlags(flags);
            btVector3 inertia(r.mass / 6.0f, r.mass / 6.0f, r.mass / 6.0f);  // a unit cube, when there is no shape
            if (body.shape) body.shape->calculateLocalInertia(r.mass, inertia);
            n.setMassProps(r.mass, inertia);
        }
        n.updateInertiaTensor();
        n.setDamping(r.linearDamping, r.angularDamping);
        n.setLinearFactor(ToBt(LinearFactor(r)));
        n.setAngularFactor(ToBt(AngularFactor(r)));
        const int gravityFlag = BT_DISABLE_WORLD_GRAVITY;
        n.setFlags(r.useGravity ? (n.getFlags() & ~gravityFlag) : (n.getFlags() | gravityFlag));
        if (!r.kinematic) n.setGravity(r.useGravity ? world.getGravity() : btVector3(0, 0, 0));
    }

    static Vec3 LinearFactor(const Rigidbody& r) {
        const auto c = r.constraints;
        return {HasAny(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                HasAny(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                HasAny(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
    }
    static Vec3 AngularFactor(const Rigidbody& r) {
        const auto c = r.constraints;
        return {HasAny(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                HasAny(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                HasAny(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
    }

    // ----------------------------------------------------------------------------------------------
    // Shapes

    // Where `collider` sits in `body`'s frame, from local values only, so it stays bit-stable while the
    // objects between them do not move relative to each other.
    static ShapePart PartOf(const PhysicsBody& body, Collider& collider) {
        std::vector<const Transform*> chain;
        for (const Transform* t = &collider.GetTransform(); t && &t->Owner() != body.object; t = t->Parent()) chain.push_back(t);
        ShapePart part;
        part.collider = &collider;
        Vec3 scale = body.object->GetTransform().LossyScale();
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            part.position += part.rotation * (scale * (*it)->LocalPosition());
            part.rotation = part.rotation * (*it)->LocalRotation();
            scale *= (*it)->LocalScale();
        }
        part.position += part.rotation * (scale * collider.Center());
        part.scale = glm::abs(scale);
        return part;
    }

    std::vector<ShapePart> PartsOf(const PhysicsBody& body) const {
        std::vector<ShapePart> parts;
        parts.reserve(body.colliders.size());
        for (Collider* c : body.colliders) parts.push_back(PartOf(body, *c));
        return parts;
    }

    void BuildShape(PhysicsBody& body, std::vector<ShapePart> parts) {
        std::unique_ptr<btCollisionShape> shape;
        std::vector<std::unique_ptr<btCollisionShape>> children;
        if (parts.size() == 1 && parts[0].position == Vec3(0) && parts[0].rotation == Quat(1, 0, 0, 0)) {
            shape.reset(parts[0].collider->CreateShape(parts[0].scale));
        } else if (!parts.empty()) {
            auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(parts.size()));
            for (const ShapePart& p : parts) {
                children.emplace_back(p.collider->CreateShape(p.scale));
                compound->addChildShape(btTransform(ToBt(p.rotation), ToBt(p.position)), children.back().get());
            }
            shape = std::move(compound);
        }
        body.native->setCollisionShape(shape ? shape.get() : static_cast<btCollisionShape*>(&emptyShape));
        body.shape = std::move(shape);
        body.childShapes = std::move(children);
        body.parts = std::move(parts);
    }

    void RebuildShape(PhysicsBody& body) {
        const bool was = body.inWorld;
        RemoveFromWorld(body);
        BuildShape(body, PartsOf(body));
        if (was) AddToWorld(body);
    }

    // ----------------------------------------------------------------------------------------------
    // Membership

    static bool WantsWorld(const Collider& c) { return IsLive(&c) && !c.IsBeingDestroyed() && c.IsActiveAndEnabled(); }

    // The nearest Rigidbody in the world on the collider's object or above it.
    static Rigidbody* RigidbodyOf(const Collider& c) {
        for (const Transform* t = &c.GetTransform(); t; t = t->Parent())
            if (Rigidbody* r = t->Owner().GetComponent<Rigidbody>(); r && r->body) return r;
        return nullptr;
    }

    // The non-trigger colliders that move with `r`, in hierarchy order.
    static std::vector<Collider*> CollidersOf(Rigidbody& r) {
        std::vector<Collider*> out;
        for (Collider* c : r.Owner().GetComponentsInChildren<Collider>())
            if (!c->trigger && WantsWorld(*c) && RigidbodyOf(*c) == &r) out.push_back(c);
        return out;
    }

    void AddCollider(Collider& c) {
        if (c.body) return;
        if (c.trigger) {
            PhysicsBody& b = NewBody(PhysicsBody::Kind::Trigger, c.Owner());
            b.colliders = {&c};
            b.rigidbody = RigidbodyOf(c);
            c.body = &b;
            BuildShape(b, PartsOf(b));
            AddToWorld(b);
        } else if (Rigidbody* r = RigidbodyOf(c)) {
            PhysicsBody& b = *r->body;
            b.colliders = CollidersOf(*r);
            if (std::find(b.colliders.begin(), b.colliders.end(), &c) == b.colliders.end()) b.colliders.push_back(&c);
            for (Collider* each : b.colliders) each->body = &b;
            RebuildShape(b);
        } else {
            PhysicsBody& b = NewBody(PhysicsBody::Kind::Static, c.Owner());
            b.colliders = {&c};
            c.body = &b;
            BuildShape(b, PartsOf(b));
            AddToWorld(b);
        }
    }

    void RemoveCollider(Collider& c) {
        PhysicsBody* b = c.body;
        if (!b) return;
        c.body = nullptr;
        if (b->kind == PhysicsBody::Kind::Rigid) {
            std::erase(b->colliders, &c);
            RebuildShape(*b);
        } else {
            b->colliders.clear();
            DestroyBody(*b);
        }
    }

    void AddRigidbody(Rigidbody& r) {
        if (r.body) return;
        PhysicsBody& b = NewBody(PhysicsBody::Kind::Rigid, r.Owner());
        b.rigidbody = &r;
        r.body = &b;
        b.native->setLinearVelocity(ToBt(r.velocity));
        b.native->setAngularVelocity(ToBt(r.angularVelocity));
        // Colliders below that were static or moved with a Rigidbody further up now move with this one.
        for (Collider* c : r.Owner().GetComponentsInChildren<Collider>()) {
            if (!c->body) continue;
            if (c->trigger)
                c->body->rigidbody = RigidbodyOf(*c);
            else if (RigidbodyOf(*c) == &r && c->body != &b)
                RemoveCollider(*c);
        }
        b.colliders = CollidersOf(r);
        for (Collider* c : b.colliders) c->body = &b;
        BuildShape(b, PartsOf(b));
        AddToWorld(b);
    }

    void RemoveRigidbody(Rigidbody& r) {
        PhysicsBody* b = r.body;
        if (!b) return;
        r.velocity = Vec3(0);
        r.angularVelocity = Vec3(0);
        r.hasMovePosition = r.hasMoveRotation = false;
        const std::vector<Collider*> colliders = b->colliders;
        r.body = nullptr;
        for (Collider* c : colliders) c->body = nullptr;
        b->colliders.clear();
        DestroyBody(*b);
        // Its colliders go to a Rigidbody further up, or become static.
        for (Collider* c : colliders)
            if (WantsWorld(*c)) AddCollider(*c);
        for (auto& other : bodies)
            if (other->kind == PhysicsBody::Kind::Trigger && other->rigidbody == &r)
                other->rigidbody = RigidbodyOf(*other->colliders.front());
    }

    // ----------------------------------------------------------------------------------------------
    // The step

    // Brings the world up to date with the scene. `forStep` also applies kinematic move targets and records
    // the velocities that contacts report; queries between steps only need the poses.
    void PrepareBodies(bool forStep) {
        for (auto& owned : bodies) {
            PhysicsBody& b = *owned;
            if (!b.retired && b.object->IsBeingDestroyed()) {
                RemoveFromWorld(b);
                b.retired = true;
            }
            if (b.retired) continue;
            scratchParts.clear();
            for (Collider* c : b.colliders) scratchParts.push_back(PartOf(b, *c));
            if (scratchParts != b.parts) {
                const bool was = b.inWorld;
                RemoveFromWorld(b);
                BuildShape(b, scratchParts);
                if (was) AddToWorld(b);
            }
            SyncMaterial(b);
            btRigidBody& n = *b.native;
            const Transform& t = b.object->GetTransform();
            const Vec3 p = t.Position();
            const Quat q = t.Rotation();
            if (p != b.syncedPosition || q != b.syncedRotation) {
                const btTransform pose(ToBt(q), ToBt(p));
                n.setWorldTransform(pose);
                n.setInterpolationWorldTransform(pose);
                b.syncedPosition = p;
                b.syncedRotation = q;
                if (b.kind == PhysicsBody::Kind::Rigid && !b.rigidbody->kinematic) n.activate(true);
                if (!forStep && b.inWorld) world.updateSingleAabb(&n);
            }
            if (!forStep) continue;
            if (b.kind == PhysicsBody::Kind::Rigid) {
                Rigidbody& r = *b.rigidbody;
                if (r.kinematic && (r.hasMovePosition || r.hasMoveRotation)) {
                    btTransform target = n.getWorldTransform();
                    if (r.hasMovePosition) target.setOrigin(ToBt(r.movePosition));
                    if (r.hasMoveRotation) target.setRotation(ToBt(r.moveRotation));
                    n.setWorldTransform(target);  // Bullet turns the move into the body's velocity
                    r.hasMovePosition = r.hasMoveRotation = false;
                    b.movedByTarget = true;
                }
                b.activeBeforeStep = n.isActive();
                b.preStepVelocity = FromBt(n.getLinearVelocity());
            }
        }
    }

    static void SyncMaterial(PhysicsBody& b) {
        const PhysicsMaterial* m = b.colliders.empty() ? nullptr : b.colliders.front()->material.get();
        const PhysicsMaterial defaults;
        if (!m) m = &defaults;
        b.native->setFriction(m->friction);
        b.native->setRestitution(m->bounciness);
        b.frictionCombine = static_cast<int>(m->frictionCombine);
        b.bounceCombine = static_cast<int>(m->bounceCombine);
    }

    // Moving bodies' poses into their Transforms.
    void WriteBack() {
        for (auto& owned : bodies) {
            PhysicsBody& b = *owned;
            if (!b.inWorld || b.kind != PhysicsBody::Kind::Rigid) continue;
            const bool moved = b.rigidbody->kinematic ? b.movedByTarget : (b.activeBeforeStep || b.native->isActive());
            b.movedByTarget = false;
            if (!moved) continue;
            const btTransform& pose = b.native->getWorldTransform();
            Transform& t = b.object->GetTransform();
            t.SetPosition(FromBt(pose.getOrigin()));
            t.SetRotation(FromBt(pose.getRotation()));
            b.syncedPosition = t.Position();
            b.syncedRotation = t.Rotation();
        }
    }

    // Keeps the deepest points of a pair, at most Contact::kMaxPoints.
    static void AddPoint(Touch& t, const ContactPoint& cp) {
        t.minSeparation = std::min(t.minSeparation, cp.separation);
        if (t.pointCount < Contact::kMaxPoints) {
            t.points[static_cast<size_t>(t.pointCount++)] = cp;
            return;
        }
        auto shallowest = std::max_element(t.points.begin(), t.points.end(), [](const ContactPoint& x, const ContactPoint& y) {
            return x.separation < y.separation;
        });
        if (cp.separation < shallowest->separation) *shallowest = cp;
    }

    // The touch of (c0, c1) in `found`, added when the last entry is another pair; duplicates that this
    // leaves (compound bodies) are merged after sorting.
    Touch& TouchFor(Collider* c0, Collider* c1, const PhysicsBody* b0, const PhysicsBody* b1, bool& swapped) {
        swapped = c0->InstanceId() > c1->InstanceId();
        const PairKey key = swapped ? PairKey{c1->InstanceId(), c0->InstanceId()} : PairKey{c0->InstanceId(), c1->InstanceId()};
        if (!found.empty() && found.back().first == key) return found.back().second;
        found.emplace_back(key, Touch{});
        Touch& t = found.back().second;
        const PhysicsBody* ba = swapped ? b1 : b0;
        const PhysicsBody* bb = swapped ? b0 : b1;
        t.a = swapped ? c1 : c0;
        t.b = swapped ? c0 : c1;
        t.rigidA = ba->rigidbody;
        t.rigidB = bb->rigidbody;
        t.trigger = t.a->trigger || t.b->trigger;
        t.velocityA = ba->kind == PhysicsBody::Kind::Rigid ? ba->preStepVelocity : Vec3(0);
        t.velocityB = bb->kind == PhysicsBody::Kind::Rigid ? bb->preStepVelocity : Vec3(0);
        return t;
    }

    // Pairs in touch after the step, and the callbacks they call for.
    std::vector<PendingEvent> Gather() {
        found.clear();
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int count = m->getNumContacts();
            if (count == 0) continue;
            const PhysicsBody* b0 = PhysicsBody::Of(m->getBody0());
            const PhysicsBody* b1 = PhysicsBody::Of(m->getBody1());
            if (!b0 || !b1) continue;
            for (int j = 0; j < count; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                Collider* c0 = b0->ColliderAt(pt.m_index0);
                Collider* c1 = b1->ColliderAt(pt.m_index1);
                if (!c0 || !c1 || c0 == c1) continue;
                bool swapped = false;
                Touch& t = TouchFor(c0, c1, b0, b1, swapped);
                ContactPoint cp;
                cp.point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
                cp.normal = FromBt(pt.m_normalWorldOnB);  // from body 1 towards body 0
                if (swapped) cp.normal = -cp.normal;
                cp.separation = pt.getDistance();
                AddPoint(t, cp);
            }
        }
        std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        // Merge the entries of one pair that came from several manifolds.
        size_t kept = 0;
        for (size_t i = 0; i < found.size(); ++i) {
            if (kept > 0 && found[kept - 1].first == found[i].first) {
                const Touch& extra = found[i].second;
                for (int p = 0; p < extra.pointCount; ++p) AddPoint(found[kept - 1].second, extra.points[static_cast<size_t>(p)]);
            } else {
                if (kept != i) found[kept] = found[i];
                ++kept;
            }
        }
        found.resize(kept);

        std::vector<PendingEvent> contacts, exits, enters, stays;
        std::vector<std::pair<PairKey, TouchState>> now;
        now.reserve(found.size());
        auto previous = touching.begin();
        auto reportExitsBefore = [&](const PairKey* limit) {
            for (; previous != touching.end() && (!limit || previous->first < *limit); ++previous) {
                const TouchState& s = previous->second;
                if (!s.trigger) continue;
                PendingEvent e{EventType::TriggerExit, s.a, s.b, nullptr, nullptr, {}};
                if (Collider* a = s.a.Get()) e.rigidA = a->AttachedRigidbody();
                if (Collider* b = s.b.Get()) e.rigidB = b->AttachedRigidbody();
                exits.push_back(std::move(e));
            }
        };
        for (auto& [key, t] : found) {
            reportExitsBefore(&key);
            const bool was = previous != touching.end() && previous->first == key;
            if (was) ++previous;
            if (!(t.minSeparation <= 0 || (was && t.minSeparation <= kKeepTouchingDistance))) {
                if (was && t.trigger) {
                    PendingEvent e{EventType::TriggerExit, t.a, t.b, t.rigidA, t.rigidB, {}};
                    exits.push_back(std::move(e));
                }
                continue;
            }
            now.emplace_back(key, TouchState{t.a, t.b, t.trigger});
            if (!t.trigger) {
                if (!was) contacts.push_back(PendingEvent{EventType::ContactBegin, t.a, t.b, t.rigidA, t.rigidB, t});
                continue;
            }
            if (!was) enters.push_back(PendingEvent{EventType::TriggerEnter, t.a, t.b, t.rigidA, t.rigidB, {}});
            stays.push_back(PendingEvent{EventType::TriggerStay, t.a, t.b, t.rigidA, t.rigidB, {}});
        }
        reportExitsBefore(nullptr);
        touching = std::move(now);

        std::vector<PendingEvent> events = std::move(contacts);
        for (auto* list : {&exits, &enters, &stays})
            events.insert(events.end(), std::make_move_iterator(list->begin()), std::make_move_iterator(list->end()));
        return events;
    }

    static void Deliver(const std::vector<PendingEvent>& events) {
        for (const PendingEvent& e : events) {
            Collider* a = e.a.Get();
            Collider* b = e.b.Get();
            if (!a || !b) continue;
            Rigidbody* ra = e.rigidA.Get();
            Rigidbody* rb = e.rigidB.Get();
            switch (e.type) {
                case EventType::ContactBegin: {
                    const Contact forA = MakeContact(e.touch, true, *a, ra, *b, rb);
                    const Contact forB = MakeContact(e.touch, false, *b, rb, *a, ra);
                    ForEachReceiver(*a, ra, [&](Component& c) { c.OnContactBegin(forA); });
                    ForEachReceiver(*b, rb, [&](Component& c) { c.OnContactBegin(forB); });
                    break;
                }
                case EventType::TriggerEnter:
                    ForEachReceiver(*a, ra, [&](Component& c) { c.OnTriggerEnter(*b); });
                    ForEachReceiver(*b, rb, [&](Component& c) { c.OnTriggerEnter(*a); });
                    break;
                case EventType::TriggerStay:
                    ForEachReceiver(*a, ra, [&](Component& c) { c.OnTriggerStay(*b); });
                    ForEachReceiver(*b, rb, [&](Component& c) { c.OnTriggerStay(*a); });
                    break;
                case EventType::TriggerExit:
                    ForEachReceiver(*a, ra, [&](Component& c) { c.OnTriggerExit(*b); });
                    ForEachReceiver(*b, rb, [&](Component& c) { c.OnTriggerExit(*a); });
                    break;
            }
        }
    }
};

// -------------------------------------------------------------------------------------------------------

PhysicsModule::PhysicsModule(PhysicsSettings s) : settings(s), impl(std::make_unique<Impl>(settings)) {}

PhysicsModule::~PhysicsModule() = default;

PhysicsModule* PhysicsModule::Active() { return Engine::Exists() ? Engine::Current().GetModule<PhysicsModule>() : nullptr; }

void PhysicsModule::FixedStep(float dt) {
    impl->PrepareBodies(true);
    impl->world.stepSimulation(dt, 0);
    impl->WriteBack();
    Impl::Deliver(impl->Gather());
}

void PhysicsModule::Shutdown() { impl->Clear(); }

void PhysicsModule::SetGravity(const Vec3& gravity) {
    settings.gravity = gravity;
    impl->world.setGravity(ToBt(gravity));
    for (auto& b : impl->bodies) {
        if (b->kind != PhysicsBody::Kind::Rigid || b->rigidbody->kinematic || !b->rigidbody->useGravity) continue;
        b->native->setGravity(ToBt(gravity));
        if (b->inWorld) b->native->activate(true);
    }
}

int PhysicsModule::BodyCount() const {
    return static_cast<int>(std::count_if(impl->bodies.begin(), impl->bodies.end(), [](auto& b) { return b->inWorld; }));
}

bool PhysicsModule::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                            QueryTriggers triggers) {
    const float length = glm::length(direction);
    const float distance = std::min(maxDistance, kMaxRayDistance);
    if (!(length > 0) || !(distance > 0)) return false;
    impl->PrepareBodies(false);
    const Vec3 unit = direction / length;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * distance);

    struct ClosestWithChild : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        int child = -1;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    } cb(from, to);
    cb.m_collisionFilterGroup = kQueryGroup;
    cb.m_collisionFilterMask =
        triggers == QueryTriggers::Collide ? btBroadphaseProxy::AllFilter : (btBroadphaseProxy::AllFilter & ~kGroupTrigger);
    impl->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    const PhysicsBody* body = PhysicsBody::Of(cb.m_collisionObject);
    if (!body) return false;
    hit.collider = body->ColliderAt(cb.child);
    hit.rigidbody = body->rigidbody;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    hit.distance = cb.m_closestHitFraction * distance;
    return hit.collider != nullptr;
}

std::vector<Collider*> PhysicsModule::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                                 QueryTriggers triggers) {
    impl->PrepareBodies(false);
    btBoxShape shape(ToBt(glm::abs(halfExtents)));
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(ToBt(rotation), ToBt(center)));

    struct Collect : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe = nullptr;
        std::vector<Collider*> found;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            if (cp.getDistance() > 0) return 0;
            const bool probeIsFirst = w0->getCollisionObject() == probe;
            const PhysicsBody* body = PhysicsBody::Of((probeIsFirst ? w1 : w0)->getCollisionObject());
            Collider* c = body ? body->ColliderAt(probeIsFirst ? index1 : index0) : nullptr;
            if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
            return 0;
        }
    } cb;
    cb.probe = &probe;
    cb.m_collisionFilterGroup = kQueryGroup;
    cb.m_collisionFilterMask =
        triggers == QueryTriggers::Collide ? btBroadphaseProxy::AllFilter : (btBroadphaseProxy::AllFilter & ~kGroupTrigger);
    impl->world.contactTest(&probe, cb);
    std::sort(cb.found.begin(), cb.found.end(),
              [](const Collider* x, const Collider* y) { return x->InstanceId() < y->InstanceId(); });
    return cb.found;
}

void PhysicsModule::Add(Collider& collider) { impl->AddCollider(collider); }
void PhysicsModule::Remove(Collider& collider) { impl->RemoveCollider(collider); }

void PhysicsModule::ShapeChanged(Collider& collider) {
    if (collider.body) impl->RebuildShape(*collider.body);
}

void PhysicsModule::Add(Rigidbody& rigidbody) { impl->AddRigidbody(rigidbody); }
void PhysicsModule::Remove(Rigidbody& rigidbody) { impl->RemoveRigidbody(rigidbody); }

void PhysicsModule::KinematicChanged(Rigidbody& r) {
    PhysicsBody* b = r.body;
    if (!b) return;
    btRigidBody& n = *b->native;
    impl->RemoveFromWorld(*b);
    n.clearForces();
    n.setLinearVelocity(btVector3(0, 0, 0));
    n.setAngularVelocity(btVector3(0, 0, 0));
    n.setInterpolationWorldTransform(n.getWorldTransform());
    n.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    n.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    r.hasMovePosition = r.hasMoveRotation = false;
    impl->AddToWorld(*b);
    if (!r.kinematic) {
        n.forceActivationState(ACTIVE_TAG);
        n.setDeactivationTime(0);
        n.setLinearVelocity(ToBt(r.resumeVelocity * Impl::LinearFactor(r)));
        n.setAngularVelocity(ToBt(r.resumeAngularVelocity * Impl::AngularFactor(r)));
    }
    r.resumeVelocity = r.resumeAngularVelocity = Vec3(0);
}

void PhysicsModule::FilterChanged(Rigidbody& r) {
    auto reinsert = [&](PhysicsBody& b) {
        if (!b.inWorld) return;
        impl->RemoveFromWorld(b);
        impl->AddToWorld(b);
    };
    if (r.body) reinsert(*r.body);
    for (auto& b : impl->bodies)
        if (b->kind == PhysicsBody::Kind::Trigger && b->rigidbody == &r) reinsert(*b);
}

void PhysicsModule::SettingsChanged(Rigidbody& r) {
    PhysicsBody* b = r.body;
    if (!b) return;
    impl->ApplyRigidSettings(*b);
    btRigidBody& n = *b->native;
    n.setLinearVelocity(n.getLinearVelocity() * n.getLinearFactor());
    n.setAngularVelocity(n.getAngularVelocity() * n.getAngularFactor());
}

}  // namespace engine
