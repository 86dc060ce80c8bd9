/*
 * Keeps a Bullet world in step with the scene's colliders and rigidbodies. A trigger, or a
 * collider with no Rigidbody above it, gets a body of its own, while other colliders are gathered
 * into the body of their nearest Rigidbody. Adding and removing components creates, rebuilds or
 * destroys these bodies. PrepareBodies carries shape, material and pose changes into Bullet before
 * a step, and WriteBack carries simulated poses back after it. The synced pose stored in each body
 * tells the two directions apart.
 */
#include "engine/physics/detail/physics_bodies.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_material.h"
#include "engine/physics/rigidbody.h"

#include <algorithm>

namespace engine {
namespace {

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

}  // namespace

PhysicsBodies::PhysicsBodies(const PhysicsSettings& s) {
    world.setGravity(ToBt(s.gravity));
    world.getSolverInfo().m_numIterations = std::max(1, s.solverIterations);
    // Process-wide hooks of Bullet: every world of this engine combines surfaces the same way.
    gCalculateCombinedFrictionCallback = &CombinedFriction;
    gCalculateCombinedRestitutionCallback = &CombinedRestitution;
}

PhysicsBodies::~PhysicsBodies() { Clear(); }

btDefaultCollisionConstructionInfo PhysicsBodies::PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    // These are starting sizes and not limits: Bullet allocates from the heap once a pool runs
    // out.
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

// Makes a body outside the world, with zero mass and the shared empty shape; the caller assigns
// colliders, builds the shape and then calls AddToWorld. Each body has its own heap allocation, so
// the returned reference and the user pointer stay valid when the vector grows.
PhysicsBody& PhysicsBodies::NewBody(PhysicsBody::Kind kind, GameObject& object) {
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

// Leaves the world first, because Bullet holds a raw pointer to the native body. Back pointers are
// cleared only where they still name this body, so a collider assigned elsewhere keeps its new
// one. The reference passed in is dangling on return.
void PhysicsBodies::DestroyBody(PhysicsBody& body) {
    RemoveFromWorld(body);
    for (Collider* c : body.colliders)
        if (c->body == &body) c->body = nullptr;
    if (body.kind == PhysicsBody::Kind::Rigid && body.rigidbody && body.rigidbody->body == &body) body.rigidbody->body = nullptr;
    std::erase_if(bodies, [&](const std::unique_ptr<PhysicsBody>& p) { return p.get() == &body; });
}

void PhysicsBodies::Clear() {
    while (!bodies.empty()) DestroyBody(*bodies.back());
}

void PhysicsBodies::RemoveFromWorld(PhysicsBody& body) {
    if (!body.inWorld) return;
    world.removeRigidBody(body.native.get());
    body.inWorld = false;
}

void PhysicsBodies::AddToWorld(PhysicsBody& body) {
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
            // Overlaps still produce manifolds for the contact tracker, but the solver pushes
            // nothing.
            n.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            n.setMassProps(0, btVector3(0, 0, 0));
            group = kGroupTrigger;
            mask = kMaskTrigger;
            // A zero mask matches no group, so turning detectCollisions off also silences the
            // triggers that move with this Rigidbody.
            if (body.rigidbody && !body.rigidbody->detectCollisions) mask = 0;
            break;
        case PhysicsBody::Kind::Rigid: {
            const Rigidbody& r = *body.rigidbody;
            // The native body starts with zero mass and is therefore flagged static. Its flags
            // must be right before addRigidBody, which reads them to decide whether the body is
            // simulated.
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
        // Has to follow addRigidBody, which puts static-flagged bodies to sleep; Bullet derives no
        // velocity from the moves of a sleeping kinematic body.
        if (body.rigidbody->kinematic) n.forceActivationState(DISABLE_DEACTIVATION);
        n.setGravity(body.rigidbody->useGravity ? world.getGravity() : btVector3(0, 0, 0));
    }
}

void PhysicsBodies::ApplyRigidSettings(PhysicsBody& body) {
    const Rigidbody& r = *body.rigidbody;
    btRigidBody& n = *body.native;
    // Cleared first so that a body switching from kinematic to dynamic does not keep the old flag.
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
    // The flag stops Bullet from giving the body the world's gravity when it is added or when that
    // gravity changes.
    n.setFlags(r.useGravity ? (n.getFlags() & ~gravityFlag) : (n.getFlags() | gravityFlag));
    // Bullet stores gravity as a force worked out from the mass, so this has to come after
    // setMassProps.
    if (!r.kinematic) n.setGravity(r.useGravity ? world.getGravity() : btVector3(0, 0, 0));
}

// A factor of 0 cancels motion along an axis and 1 leaves it free: FreezePositionY alone gives (1,
// 0, 1).
Vec3 PhysicsBodies::LinearFactor(const Rigidbody& r) {
    const auto c = r.constraints;
    return {HasAny(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
            HasAny(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
            HasAny(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
}

Vec3 PhysicsBodies::AngularFactor(const Rigidbody& r) {
    const auto c = r.constraints;
    return {HasAny(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
            HasAny(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
            HasAny(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
}

// PartOf, PartsOf and SyncMaterial run for every body each step; marked inline (they are used in this
// file only) so the compiler inlines them as it did when they lived in the class body.
inline ShapePart PhysicsBodies::PartOf(const PhysicsBody& body, Collider& collider) {
    // The transforms from the collider up to, but not including, the body's object; empty when the
    // collider sits on that object.
    std::vector<const Transform*> chain;
    for (const Transform* t = &collider.GetTransform(); t && &t->Owner() != body.object; t = t->Parent()) chain.push_back(t);
    ShapePart part;
    part.collider = &collider;
    Vec3 scale = body.object->GetTransform().LossyScale();
    // Goes from the body downward. With a body scale of 2 and an unrotated child at local (1, 0,
    // 0) with scale 3, the position becomes (2, 0, 0) and the scale 6, so a Center of (0, 1, 0)
    // ends at (2, 6, 0).
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        part.position += part.rotation * (scale * (*it)->LocalPosition());
        part.rotation = part.rotation * (*it)->LocalRotation();
        scale *= (*it)->LocalScale();
    }
    part.position += part.rotation * (scale * collider.Center());
    // The offsets above keep the sign of a mirrored scale, but CreateShape expects a positive one.
    part.scale = glm::abs(scale);
    return part;
}

inline std::vector<ShapePart> PhysicsBodies::PartsOf(const PhysicsBody& body) const {
    std::vector<ShapePart> parts;
    parts.reserve(body.colliders.size());
    for (Collider* c : body.colliders) parts.push_back(PartOf(body, *c));
    return parts;
}

// The body must be out of the world here, as Bullet keeps collision data tied to the old shape.
void PhysicsBodies::BuildShape(PhysicsBody& body, std::vector<ShapePart> parts) {
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> children;
    // CreateShape centres its result on the origin, so a lone part without offset or rotation can
    // be used directly; anything else needs a compound to place it.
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
    // The native body switches to the new shape before the assignments below free the old one. The
    // children are owned separately because btCompoundShape does not delete them. With no parts,
    // the empty shape is used and body.shape stays null.
    body.native->setCollisionShape(shape ? shape.get() : static_cast<btCollisionShape*>(&emptyShape));
    body.shape = std::move(shape);
    body.childShapes = std::move(children);
    body.parts = std::move(parts);
}

void PhysicsBodies::RebuildShape(PhysicsBody& body) {
    const bool was = body.inWorld;
    RemoveFromWorld(body);
    BuildShape(body, PartsOf(body));
    // Going back through AddToWorld also recomputes a dynamic body's inertia from the new shape.
    if (was) AddToWorld(body);
}

bool PhysicsBodies::WantsWorld(const Collider& c) { return IsLive(&c) && !c.IsBeingDestroyed() && c.IsActiveAndEnabled(); }

// Finds the nearest Rigidbody that has a body and passes over those without one. AddRigidbody and
// RemoveRigidbody rely on this, setting or clearing r.body before they ask.
Rigidbody* PhysicsBodies::RigidbodyOf(const Collider& c) {
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent())
        if (Rigidbody* r = t->Owner().GetComponent<Rigidbody>(); r && r->body) return r;
    return nullptr;
}

// Colliders below a nested Rigidbody with a body drop out, because RigidbodyOf finds that one
// first; triggers drop out because they have bodies of their own.
std::vector<Collider*> PhysicsBodies::CollidersOf(Rigidbody& r) {
    std::vector<Collider*> out;
    for (Collider* c : r.Owner().GetComponentsInChildren<Collider>())
        if (!c->trigger && WantsWorld(*c) && RigidbodyOf(*c) == &r) out.push_back(c);
    return out;
}

void PhysicsBodies::AddCollider(Collider& c) {
    if (c.body) return;
    if (c.trigger) {
        PhysicsBody& b = NewBody(PhysicsBody::Kind::Trigger, c.Owner());
        b.colliders = {&c};
        // A trigger never joins the Rigidbody's shape; this only records which Rigidbody it is
        // reported with and whose detectCollisions it obeys.
        b.rigidbody = RigidbodyOf(c);
        c.body = &b;
        BuildShape(b, PartsOf(b));
        AddToWorld(b);
    } else if (Rigidbody* r = RigidbodyOf(c)) {
        PhysicsBody& b = *r->body;
        b.colliders = CollidersOf(*r);
        // The filters in CollidersOf may leave out c itself, which is to be added regardless.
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

void PhysicsBodies::RemoveCollider(Collider& c) {
    PhysicsBody* b = c.body;
    if (!b) return;
    c.body = nullptr;
    // A Rigidbody keeps its body even when its last collider goes, falling back to the empty
    // shape. A static or trigger body holds just this collider and is destroyed with it.
    if (b->kind == PhysicsBody::Kind::Rigid) {
        std::erase(b->colliders, &c);
        RebuildShape(*b);
    } else {
        b->colliders.clear();
        DestroyBody(*b);
    }
}

void PhysicsBodies::AddRigidbody(Rigidbody& r) {
    if (r.body) return;
    PhysicsBody& b = NewBody(PhysicsBody::Kind::Rigid, r.Owner());
    b.rigidbody = &r;
    // Must be set before the loop below, or RigidbodyOf would pass over this Rigidbody.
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
    // The colliders detached above return here together, so the new shape is built once and not
    // once per collider.
    b.colliders = CollidersOf(r);
    for (Collider* c : b.colliders) c->body = &b;
    BuildShape(b, PartsOf(b));
    AddToWorld(b);
}

void PhysicsBodies::RemoveRigidbody(Rigidbody& r) {
    PhysicsBody* b = r.body;
    if (!b) return;
    r.velocity = Vec3(0);
    r.angularVelocity = Vec3(0);
    r.hasMovePosition = r.hasMoveRotation = false;
    // Copied because the body and its list are gone before these colliders are placed again.
    const std::vector<Collider*> colliders = b->colliders;
    // Cleared before AddCollider runs, so that RigidbodyOf looks past this Rigidbody to one
    // further up.
    r.body = nullptr;
    for (Collider* c : colliders) c->body = nullptr;
    b->colliders.clear();
    DestroyBody(*b);
    // Its colliders go to a Rigidbody further up, or become static.
    for (Collider* c : colliders)
        if (WantsWorld(*c)) AddCollider(*c);
    // Triggers kept their own bodies throughout, so only the Rigidbody they refer to has to
    // change.
    for (auto& other : bodies)
        if (other->kind == PhysicsBody::Kind::Trigger && other->rigidbody == &r)
            other->rigidbody = RigidbodyOf(*other->colliders.front());
}

// Pushes scene changes into Bullet. With forStep false it stops after shape, material and pose,
// leaving kinematic targets waiting; with true it also applies those targets and records the state
// that WriteBack and the contact tracker read after the step.
void PhysicsBodies::PrepareBodies(bool forStep) {
    for (auto& owned : bodies) {
        PhysicsBody& b = *owned;
        // The body is only retired, not erased: its colliders still point to it, and erasing it
        // here would break the loop.
        if (!b.retired && b.object->IsBeingDestroyed()) {
            RemoveFromWorld(b);
            b.retired = true;
        }
        if (b.retired) continue;
        scratchParts.clear();
        for (Collider* c : b.colliders) scratchParts.push_back(PartOf(b, *c));
        // Catches children that were moved, rotated or rescaled since the shape was built. A
        // collider's own size is not compared here; that change arrives through
        // Collider::ShapeChanged.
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
        // WriteBack stores the pose it wrote, so a difference means something else moved the
        // object. This is a teleport: setting both poses leaves Bullet no gap to read as the
        // velocity of a kinematic body.
        if (p != b.syncedPosition || q != b.syncedRotation) {
            const btTransform pose(ToBt(q), ToBt(p));
            n.setWorldTransform(pose);
            n.setInterpolationWorldTransform(pose);
            b.syncedPosition = p;
            b.syncedRotation = q;
            // A sleeping body would otherwise stay hanging where it was put.
            if (b.kind == PhysicsBody::Kind::Rigid && !b.rigidbody->kinematic) n.activate(true);
            if (!forStep && b.inWorld) world.updateSingleAabb(&n);
        }
        if (!forStep) continue;
        if (b.kind == PhysicsBody::Kind::Rigid) {
            Rigidbody& r = *b.rigidbody;
            if (r.kinematic && (r.hasMovePosition || r.hasMoveRotation)) {
                // Only the world transform changes, unlike in the teleport above, and the gap to
                // the interpolation pose becomes the velocity. A target with just one part set
                // keeps the other from the current pose.
                btTransform target = n.getWorldTransform();
                if (r.hasMovePosition) target.setOrigin(ToBt(r.movePosition));
                if (r.hasMoveRotation) target.setRotation(ToBt(r.moveRotation));
                n.setWorldTransform(target);  // Bullet turns the move into the body's velocity
                r.hasMovePosition = r.hasMoveRotation = false;
                b.movedByTarget = true;
            }
            // A body may fall asleep during the step, and its last movement must still reach the
            // Transform.
            b.activeBeforeStep = n.isActive();
            b.preStepVelocity = FromBt(n.getLinearVelocity());
        }
    }
}

inline void PhysicsBodies::SyncMaterial(PhysicsBody& b) {
    // Bullet holds one friction and one restitution per body, so the first collider's material
    // applies to all its parts.
    const PhysicsMaterial* m = b.colliders.empty() ? nullptr : b.colliders.front()->material.get();
    const PhysicsMaterial defaults;
    if (!m) m = &defaults;
    b.native->setFriction(m->friction);
    b.native->setRestitution(m->bounciness);
    b.frictionCombine = static_cast<int>(m->frictionCombine);
    b.bounceCombine = static_cast<int>(m->bounceCombine);
}

void PhysicsBodies::WriteBack() {
    for (auto& owned : bodies) {
        PhysicsBody& b = *owned;
        if (!b.inWorld || b.kind != PhysicsBody::Kind::Rigid) continue;
        // A dynamic body asleep both before and after the step is skipped. A kinematic one is
        // copied only after a move target, since otherwise its Transform already leads.
        const bool moved = b.rigidbody->kinematic ? b.movedByTarget : (b.activeBeforeStep || b.native->isActive());
        b.movedByTarget = false;
        if (!moved) continue;
        const btTransform& pose = b.native->getWorldTransform();
        Transform& t = b.object->GetTransform();
        t.SetPosition(FromBt(pose.getOrigin()));
        t.SetRotation(FromBt(pose.getRotation()));
        // Read back from the Transform and not from Bullet, because going through a parent can
        // round the values, and the next PrepareBodies would take the difference for a teleport.
        b.syncedPosition = t.Position();
        b.syncedRotation = t.Rotation();
    }
}

}  // namespace engine
