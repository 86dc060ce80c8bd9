/*
 * Decides how a stage begins and, when a pattern is due, throws its cubes onto the board. Setup
 * either starts the player at once or runs Spawn, which takes frozen cubes from the pool, scatters
 * their starts and gives each its own CubeSpawnAnimation routine. Spawn does not wait for those
 * routines: it sleeps LAND_SECONDS, then ends the cubes' sequences and starts the player. A flight
 * also lasts about one second, so the two durations must be changed together.
 */
#include "gameplay/sequence_spawn_manager.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/render/particle_system.h"
#include "gameplay/camera_punch.h"
#include "gameplay/cube.h"
#include "gameplay/extent.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/gameplay_rules.h"
#include "gameplay/player.h"
#include "gameplay/pool_object_manager.h"
#include "gameplay/saved_board.h"

#include <cmath>

void SequenceSpawnManager::StartPlayer() {
    if (player) player->StartGame();
}

// A restored board replaces the pattern only when `load` is set and the save holds something; an
// empty save is treated like no save, and the pattern is spawned.
void SequenceSpawnManager::Setup(int32_t stage, bool load) {
    GameplayManager* manager = GameplayManager::Instance();
    const int colors = manager ? static_cast<int>(manager->colorMaterials.size()) : 0;
    const auto saved = SavedBoard::Load(colors, false);
    if (stage == 0) {
        StartPlayer();
    } else if (!saved || !load) {
        StartRoutine(Spawn(stage));
    } else if (saved->empty()) {
        StartRoutine(Spawn(stage));
    } else {
        StartPlayer();
    }
}

void SequenceSpawnManager::Bounds(engine::Vec3& min, engine::Vec3& max) const {
    // Without a collider both corners are the same point, so the start heights and depths have no
    // spread.
    if (!colliderBounds) {
        min = max = spawnPoint ? spawnPoint->GetTransform().Position() : engine::Vec3(0);
        return;
    }
    const engine::Transform& t = colliderBounds->GetTransform();
    const engine::Vec3 center = t.TransformPoint(colliderBounds->Center());
    // The absolute value keeps min below max under a mirrored scale: a size of 4 with scale -2
    // gives a half size of 4, not -4.
    const engine::Vec3 half = glm::abs(colliderBounds->Size() * t.LossyScale()) * 0.5f;
    min = center - half;
    max = center + half;
}

engine::Routine SequenceSpawnManager::Spawn(int32_t currentStage) {
    // Stays true through the flights and the landing wait, and is cleared just before the player
    // starts.
    spawning = true;
    const int32_t s = currentStage;
    engine::Log::Info("currentStage: {}", s);
    GameplayManager* manager = GameplayManager::Instance();
    PoolObjectManager* pool = PoolObjectManager::Instance();
    const int colors = manager ? static_cast<int>(manager->colorMaterials.size()) : 0;
    const GameRules::SpawnPlan plan = GameRules::PlanSpawn(s, static_cast<int>(sequences.size()), colors);

    if (boomParticle) {
        if (manager) boomParticle->material = manager->GetMaterialByPow(static_cast<float>(plan.b));
        boomParticle->Play();
    }
    CameraPunch::Start(engine::Vec3(-3, 0, 0), 0.5f);
    engine::Log::Info("Sequence index: {}", plan.patternIndex);
    specialSequenceValue = plan.lowestExponent;
    engine::Log::Info("Special sequence value: {}", specialSequenceValue);

    std::vector<engine::Handle<Cube>> spawned;
    // If this fails no cube appears, but the routine still waits and starts the player, so the
    // stage remains playable.
    if (!sequences.empty() && pool && manager) {
        const SequenceSpawner& pattern = sequences[static_cast<size_t>(plan.patternIndex)];
        engine::GameObject* positions = pattern.sequencePositions.Get();
        const int children = positions ? positions->GetTransform().ChildCount() : 0;
        engine::Vec3 min, max;
        Bounds(min, max);
        std::vector<GameRules::PlacedSpawn> placed;
        for (size_t i = 0; i < pattern.numbersToSpawn.size(); ++i) {
            if (static_cast<int>(i) >= children) break;  // reported when the pattern was loaded
            engine::Transform* target = positions->GetTransform().GetChild(static_cast<int>(i));
            const engine::Vec3 P = target->Position();
            const engine::Quat R = target->Rotation();
            // A cube resting at x = 2 starts somewhere between x = 1.5 and 2.5; height and depth
            // come from the collider's box.
            const engine::Vec3 start{P.x + engine::Random::Range(-0.5f, 0.5f), engine::Random::Range(min.y, max.y),
                                     engine::Random::Range(min.z, max.z)};
            const engine::Vec3 euler{static_cast<float>(engine::Random::Range(0, 360)),
                                     static_cast<float>(engine::Random::Range(0, 360)),
                                     static_cast<float>(engine::Random::Range(0, 360))};
            // The weight depends on the cubes placed so far, so the roll must be drawn from this
            // total and picked with the same `placed`. With a total of 12, r lies between 0 and
            // 12.
            const int64_t total = GameRules::RemainingSpawnWeight(plan.table, placed, P);
            const double r = engine::Random::Range(0.0f, static_cast<float>(total));
            const int32_t number = GameRules::PickSpawnNumber(plan.table, placed, P, pattern.numbersToSpawn[i], r);
            // Recorded before the pool is asked, so this place still counts as a neighbour for
            // later draws when no cube was available.
            placed.push_back({P, number});

            Cube* cube = pool->GetCubeFromPool(start, engine::QuatFromEulerDegrees(euler),
                                               spawnPoint ? &spawnPoint->GetTransform() : nullptr, number, false);
            if (!cube) continue;
            // Half speed lasts for the flight; the loop after the landing wait sets it back to 1.
            if (cube->animator) cube->animator->SetSpeed(0.5f);
            // The flight sets the position itself every frame; CubeSpawnAnimation unfreezes the
            // cube on landing.
            cube->Freeze();
            cube->Setup(number, false);
            manager->AddCube(cube);
            cube->SpawnAnimation();
            StartRoutine(CubeSpawnAnimation(engine::Handle<Cube>(cube), P, R));
            spawned.emplace_back(cube);
        }
    } else {
        engine::Log::Error("No spawn pattern can be placed for stage {}", s);
    }

    co_await engine::WaitSeconds{LAND_SECONDS};
    // Handles are kept instead of pointers because a cube may be gone by the end of the wait.
    for (auto& cube : spawned) {
        if (!cube) continue;
        if (cube->animator) cube->animator->SetSpeed(1);
        cube->EndSequence();
    }
    spawning = false;
    StartPlayer();
}

engine::Routine SequenceSpawnManager::CubeSpawnAnimation(engine::Handle<Cube> cube, engine::Vec3 pos, engine::Quat rot) {
    // The arc begins wherever the cube stands now, so it must be at its start position before this
    // routine runs.
    const engine::Vec3 S = cube->GetTransform().Position();
    float t = 0;
    while (t < 1) {
        if (!cube || cube->Number() < 0) co_return;  // cleared off the board while flying
        cube->GetTransform().SetPosition(Extent::Parabola(S, pos, 2, t));
        engine::Transform& ct = cube->GetTransform();
        // Each frame adds 15 degrees to the current rotation; the resting rotation set at the end
        // replaces whatever angle this reaches.
        ct.SetRotation(ct.Rotation() * engine::QuatFromEulerDegrees(15.0f * engine::kRight));
        co_await engine::WaitFrame{};
        t += engine::Time::DeltaTime();
    }
    // The cube may have been cleared during the last frame's wait, after the check inside the
    // loop.
    if (!cube || cube->Number() < 0) co_return;
    cube->UnFreeze();
    // The loop ends without drawing t = 1: going from 0.99 to 1.006 leaves the cube just short, so
    // the exact pose is set here.
    cube->GetTransform().SetPosition(pos);
    cube->GetTransform().SetRotation(rot);
}
