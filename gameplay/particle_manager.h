#pragma once
// The merge bursts: a fixed set of burst objects reused in list order. An effect is free while its
// object is inactive; one shows for half a second. When every effect is busy the burst is skipped (the
// merge goes on without it).
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <vector>

class ParticleManager : public engine::Component {
public:
    static constexpr float BURST_SECONDS = 0.5f;

    static ParticleManager* Instance();

    // Shows the first free burst at `position` tinted `color`; false when all of them are busy.
    bool EmitCubeExplosionParticle(engine::Color color, engine::Vec3 position);

    std::vector<engine::Handle<engine::GameObject>> cubeExplosionParticles;  // set in the scene

    void OnCreate() override;
    void OnDestroy() override;

private:
    engine::Routine ShowFor(engine::Handle<engine::GameObject> effect, float seconds);
};
