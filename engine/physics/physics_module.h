#pragma once
// The physics world, plugged into the engine as a module (see engine.h for where its step runs in a frame).
//
// One physics step (FixedStep, every 0.02 s of scaled time):
//   1. push     Transforms moved by game code since the last step (teleports), kinematic move targets,
//               scale changes and materials go into the world; velocities are recorded for contacts
//   2. step     one Bullet step of exactly `dt`, no sub-steps or interpolation
//   3. pull     poses of moving dynamic bodies are written to their Transforms
//   4. deliver  contacts and trigger overlaps gathered from the step, from a snapshot: callbacks may move,
//               switch, deactivate or destroy bodies safely
// Same inputs give bit-identical results.
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/physics/physics.h"

#include <memory>
#include <vector>

namespace engine {

class Collider;
class Rigidbody;
struct PhysicsBody;

struct PhysicsSettings {
    Vec3 gravity{0, -9.81f, 0};  // m/s²
    int solverIterations = 10;   // more is stiffer stacking, at a cost per step
};

class PhysicsModule : public EngineModule {
public:
    ModulePhase Phase() const override { return ModulePhase::Physics; }
    explicit PhysicsModule(PhysicsSettings settings = {});
    ~PhysicsModule() override;

    // The module of the running engine; null when none is running or physics was not installed.
    static PhysicsModule* Active();

    void FixedStep(float dt) override;
    void Shutdown() override;

    Vec3 Gravity() const { return settings.gravity; }
    void SetGravity(const Vec3& gravity);

    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit, QueryTriggers triggers);
    std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation, QueryTriggers triggers);

    // Bodies in the world (static colliders, triggers and rigid bodies), for tests and diagnostics.
    int BodyCount() const;

    // Called by the components when they enter or leave the world or change what the world must know.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void ShapeChanged(Collider& collider);
    void Add(Rigidbody& rigidbody);
    void Remove(Rigidbody& rigidbody);
    void KinematicChanged(Rigidbody& rigidbody);
    void FilterChanged(Rigidbody& rigidbody);    // detection switched on or off
    void SettingsChanged(Rigidbody& rigidbody);  // mass, damping, gravity, constraints

    struct Impl;

private:
    PhysicsSettings settings;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
