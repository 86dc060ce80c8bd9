#pragma once
// Starts every stage after the first with a burst of cubes that fly onto the board in arcs and settle
// in one of the prepared patterns, used in turn. Each cube's number comes from a weighted table that
// grows with the stage, and neighbours (within 1.3) never share a drawn number while another candidate
// remains. The launcher starts once the cubes have landed.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "gameplay/sequence_spawner.h"

#include <cstdint>
#include <vector>

class Cube;
class Player;
namespace engine {
class BoxCollider;
class ParticleSystem;
}  // namespace engine

class SequenceSpawnManager : public engine::Component {
public:
    static constexpr float LAND_SECONDS = 1.0f;  // from the burst until the launcher starts

    // Spawns the stage's pattern or starts the launcher at once (stage 0, or a restored non-empty board).
    void Setup(int32_t stage, bool load);
    engine::Routine Spawn(int32_t currentStage);
    engine::Routine CubeSpawnAnimation(engine::Handle<Cube> cube, engine::Vec3 pos, engine::Quat rot);
    bool IsSpawning() const { return spawning; }

    std::vector<SequenceSpawner> sequences;
    engine::Handle<engine::GameObject> spawnPoint;
    engine::Handle<engine::BoxCollider> colliderBounds;  // its world bounds give the flying cubes' start heights and depths
    engine::Handle<Player> player;
    int32_t specialSequenceValue = 1;
    engine::Handle<engine::ParticleSystem> boomParticle;

private:
    void StartPlayer();
    void Bounds(engine::Vec3& min, engine::Vec3& max) const;
    bool spawning = false;
};
