/*
 * Turns the contact manifolds Bullet leaves after a step into engine callbacks. Gather folds the
 * contact points into one touch per collider pair, sorts the touches by key and walks them
 * alongside the sorted pairs of the step before, which yields begins, enters, stays and exits.
 * Deliver then resolves the handles of each event and calls the components of both sides. Gather
 * replaces the remembered pairs each time, so its results depend on being called once per step.
 */
#include "engine/physics/detail/contact_tracker.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

#include <algorithm>

namespace engine {
namespace {

// A pair that touched stays in touch while its surfaces are at most this far apart (metres), so a resting
// contact whose depth flickers around zero is not reported as a new touch.
constexpr float kKeepTouchingDistance = 0.005f;
// Tested right before each call and not when the list is made, because an earlier callback may
// have disabled or destroyed the component.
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
    // A hit on a child of a compound body is also told to the object that carries the Rigidbody;
    // when both are one object, its components are collected once.
    if (rigidbody && &rigidbody->Owner() != &collider.Owner()) collect(rigidbody->Owner());
    for (auto& h : receivers)
        if (Receives(h.Get())) fn(*h.Get());
}

// Builds one side's view of a touch. Stored normals point from b to a, so side b gets them
// negated, and the velocities trade places: with velocityA (3, 0, 0) and velocityB (1, 0, 0), a
// sees a relative velocity of (2, 0, 0) and b sees (-2, 0, 0).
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

// AddPoint and TouchFor run for every contact point each step; marked inline (they are used in this file
// only) so the compiler inlines them as it did when they lived in the class body.
inline void ContactTracker::AddPoint(Touch& t, const ContactPoint& cp) {
    t.minSeparation = std::min(t.minSeparation, cp.separation);
    if (t.pointCount < Contact::kMaxPoints) {
        t.points[static_cast<size_t>(t.pointCount++)] = cp;
        return;
    }
    // The array is full, so a deeper point replaces the shallowest one. With separations -0.03,
    // -0.02, -0.01 and 0.001 stored, a point at -0.015 replaces the one at 0.001, while a point at
    // 0.002 is dropped.
    auto shallowest = std::max_element(t.points.begin(), t.points.end(),
                                       [](const ContactPoint& x, const ContactPoint& y) { return x.separation < y.separation; });
    if (cp.separation < shallowest->separation) *shallowest = cp;
}

inline Touch& ContactTracker::TouchFor(Collider* c0, Collider* c1, const PhysicsBody* b0, const PhysicsBody* b1, bool& swapped) {
    // The lower instance id becomes side a whichever order Bullet reports, so a pair keeps the
    // same key from step to step. Ids 9 and 4 give the key (4, 9) with `swapped` set, and the
    // caller then flips the normal.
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
    // The solver has already changed the current velocity by now, hence the one saved before the
    // step.
    t.velocityA = ba->kind == PhysicsBody::Kind::Rigid ? ba->preStepVelocity : Vec3(0);
    t.velocityB = bb->kind == PhysicsBody::Kind::Rigid ? bb->preStepVelocity : Vec3(0);
    return t;
}

std::vector<PendingEvent> ContactTracker::Gather(btCollisionDispatcher& dispatcher) {
    found.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        // Bullet can keep a manifold for a pair whose bounds overlap without any contact point.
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
    // The order serves twice: entries of one pair become neighbours for the merge, and the walk
    // against `touching` needs both lists sorted alike.
    std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    // Merge the entries of one pair that came from several manifolds.
    size_t kept = 0;
    // Compacts in place, with the last finished entry at kept - 1. Keys K1, K1, K2 leave K1
    // holding the points of both entries and K2 moved to index 1.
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
    // Steps over old pairs that sort before `limit`, which means they have no contact points this
    // step; null takes all that remain. Solid pairs are dropped silently, since only triggers
    // report an end.
    auto reportExitsBefore = [&](const PairKey* limit) {
        for (; previous != touching.end() && (!limit || previous->first < *limit); ++previous) {
            const TouchState& s = previous->second;
            if (!s.trigger) continue;
            PendingEvent e{EventType::TriggerExit, s.a, s.b, nullptr, nullptr, {}};
            // TouchState does not keep the rigidbodies, so they are looked up now; a collider that
            // has left the world gives null.
            if (Collider* a = s.a.Get()) e.rigidA = a->AttachedRigidbody();
            if (Collider* b = s.b.Get()) e.rigidB = b->AttachedRigidbody();
            exits.push_back(std::move(e));
        }
    };
    for (auto& [key, t] : found) {
        reportExitsBefore(&key);
        const bool was = previous != touching.end() && previous->first == key;
        if (was) ++previous;
        // A new pair needs a separation of zero or less, while a known one holds on up to
        // kKeepTouchingDistance: at 0.003 an old pair stays in touch and a new one is not
        // reported.
        if (!(t.minSeparation <= 0 || (was && t.minSeparation <= kKeepTouchingDistance))) {
            // `previous` has already moved past this pair, so reportExitsBefore will not see it
            // and the exit is raised here.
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

    // Contacts come first, then exits, enters and stays, so a new overlap hears Enter before its
    // first Stay.
    std::vector<PendingEvent> events = std::move(contacts);
    for (auto* list : {&exits, &enters, &stays})
        events.insert(events.end(), std::make_move_iterator(list->begin()), std::make_move_iterator(list->end()));
    return events;
}

void ContactTracker::Deliver(const std::vector<PendingEvent>& events) {
    for (const PendingEvent& e : events) {
        Collider* a = e.a.Get();
        Collider* b = e.b.Get();
        // Both colliders must still resolve, because each side's callback refers to the other.
        if (!a || !b) continue;
        Rigidbody* ra = e.rigidA.Get();
        Rigidbody* rb = e.rigidB.Get();
        switch (e.type) {
            case EventType::ContactBegin: {
                // Both views are built before any callback runs, so what a's components do cannot
                // alter the contact that b's receive.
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

}  // namespace engine
