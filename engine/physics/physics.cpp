/*
 * Static calls that look up the active PhysicsModule each time and forward to it, so no state is
 * held here. While no module is active, reads and queries answer with zero, false or an empty
 * list, and setting gravity logs a warning and drops the value.
 */
#include "engine/physics/physics.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_module.h"

namespace engine {

PhysicsModule& Physics::Install(Engine& engine) { return Install(engine, PhysicsSettings{}); }

PhysicsModule& Physics::Install(Engine& engine, const PhysicsSettings& settings) {
    // An existing module is returned as it stands and `settings` is ignored, so a later call
    // cannot reconfigure physics.
    if (PhysicsModule* existing = engine.GetModule<PhysicsModule>()) return *existing;
    return *engine.AddModule(std::make_unique<PhysicsModule>(settings));
}

Vec3 Physics::Gravity() {
    const PhysicsModule* m = PhysicsModule::Active();
    return m ? m->Gravity() : Vec3(0);
}

void Physics::SetGravity(const Vec3& gravity) {
    if (PhysicsModule* m = PhysicsModule::Active())
        m->SetGravity(gravity);
    else
        Log::Warning("Physics: gravity set while physics is not installed");
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit, QueryTriggers triggers) {
    PhysicsModule* m = PhysicsModule::Active();
    return m && m->Raycast(origin, direction, maxDistance, hit, triggers);
}

std::vector<Collider*> Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                           QueryTriggers triggers) {
    PhysicsModule* m = PhysicsModule::Active();
    return m ? m->OverlapBox(center, halfExtents, rotation, triggers) : std::vector<Collider*>{};
}

}  // namespace engine
