#pragma once
// Game-facing face of the physics world: installing it and asking it questions.
//
//   engine::Physics::Install(engine);     // once, by the app (the test harness does it)
//   engine::RaycastHit hit;
//   if (engine::Physics::Raycast(origin, engine::kForward, 20.0f, hit)) ... hit.collider->Owner() ...
#include "engine/core/math.h"

#include <limits>
#include <vector>

namespace engine {

class Collider;
class Engine;
class PhysicsModule;
class Rigidbody;
struct PhysicsSettings;

// Whether queries see trigger colliders.
enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // null for a static collider
    Vec3 point{0, 0, 0};             // world position of the hit
    Vec3 normal{0, 0, 0};            // unit surface normal at the hit, facing the ray's origin
    float distance = 0;              // metres from the origin
};

class Physics {
public:
    // Adds the physics module to `engine` (once; a second call returns the first module).
    static PhysicsModule& Install(Engine& engine);
    static PhysicsModule& Install(Engine& engine, const PhysicsSettings& settings);

    // m/s²; default (0, -9.81, 0). Reads zero when physics is not installed.
    static Vec3 Gravity();
    static void SetGravity(const Vec3& gravity);

    // The nearest collider along the ray from `origin` in `direction` (need not be unit) within
    // `maxDistance` metres. Bodies with collision detection off are not hit.
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                        QueryTriggers triggers = QueryTriggers::Ignore);
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit) {
        return Raycast(origin, direction, std::numeric_limits<float>::infinity(), hit);
    }

    // Every collider that overlaps the box (centre, half extents in metres, rotation), in creation order.
    static std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation = Quat(1, 0, 0, 0),
                                             QueryTriggers triggers = QueryTriggers::Ignore);
};

}  // namespace engine
