#pragma once
// Internal to engine/physics: the pairs in touch after each step, compared with the step before to find
// contact begins and trigger enters, stays and exits, and their delivery from a snapshot of handles, so
// callbacks may move, switch, deactivate or destroy bodies safely. Includes Bullet.
#include "engine/core/object.h"
#include "engine/physics/contact.h"
#include "engine/physics/detail/physics_body.h"

#include <array>
#include <compare>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace engine {

class Collider;
class Rigidbody;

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

class ContactTracker {
public:
    // Keeps the deepest points of a pair, at most Contact::kMaxPoints.
    static void AddPoint(Touch& t, const ContactPoint& cp);
    // The touch of (c0, c1) in `found`, added when the last entry is another pair; duplicates that this
    // leaves (compound bodies) are merged after sorting.
    Touch& TouchFor(Collider* c0, Collider* c1, const PhysicsBody* b0, const PhysicsBody* b1, bool& swapped);
    // Pairs in touch after the step, and the callbacks they call for.
    std::vector<PendingEvent> Gather(btCollisionDispatcher& dispatcher);
    static void Deliver(const std::vector<PendingEvent>& events);
    // Forgets every pair (the world is being emptied).
    void Clear() { touching.clear(); }

private:
    std::vector<std::pair<PairKey, TouchState>> touching;  // pairs in touch after the last step, sorted
    std::vector<std::pair<PairKey, Touch>> found;          // scratch of Gather, kept to reuse its memory
};

}  // namespace engine
