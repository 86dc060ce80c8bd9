// Cost of one physics step (push, Bullet step, pull, contact delivery) with 60 boxes, as on a full board.
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody.h"
#include "engine/testing/test_harness.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace engine;

// Both layouts are made for this count: 6 x 10 on the floor and 4 x 5 x 3 in the room. A larger
// number would extend the grids towards the edges.
constexpr int kBoxes = 60;

// No Rigidbody is added, which is what keeps the box static. A null material is passed on as it
// is.
GameObject* StaticBox(const Vec3& position, const Vec3& size, const std::shared_ptr<PhysicsMaterial>& material) {
    GameObject* o = GameObject::Create("Wall");
    o->GetTransform().SetPosition(position);
    o->AddComponent<BoxCollider>(size)->SetSharedMaterial(material);
    return o;
}

// 60 boxes on a floor in a 6 x 10 grid, left to settle until they sleep.
void BM_StepResting(benchmark::State& state) {
    testing::Harness h{testing::HarnessOptions{.frameTime = 0.02f}};
    // Centred at -0.5 with height 1, so the floor's top face is at y = 0.
    StaticBox({0, -0.5f, 0}, {30, 1, 30}, nullptr);
    for (int i = 0; i < kBoxes; ++i) {
        GameObject* o = GameObject::Create("Cube");
        // Box 0 stands at x -4, z -7 and box 59 at x 3.5, z 6.5, well inside the floor's 15 units
        // to each side.
        o->GetTransform().SetPosition({static_cast<float>(i % 6) * 1.5f - 4, 0.5f, static_cast<float>(i / 6) * 1.5f - 7});
        o->AddComponent<BoxCollider>();
        o->AddComponent<Rigidbody>();
    }
    // 300 frames of 0.02 s give the boxes 6 simulated seconds to settle.
    h.Frames(300);
    PhysicsModule& physics = *h.GetEngine().GetModule<PhysicsModule>();
    // The module is stepped directly, so the rest of the frame is not timed.
    for (auto _ : state) physics.FixedStep(0.02f);
}

// 60 weightless boxes bouncing around a closed room without losing speed: every step has fresh contacts.
void BM_StepMoving(benchmark::State& state) {
    testing::Harness h{testing::HarnessOptions{.frameTime = 0.02f}};
    auto elastic = std::make_shared<PhysicsMaterial>();
    elastic->friction = 0;
    elastic->bounciness = 1;
    Physics::SetGravity({0, 0, 0});
    constexpr float kRoom = 8;  // half size, metres
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            // For axis 0 and side 1 the wall is centred at x = 8.5 and measures 1 x 18 x 18, so
            // its inner face is at x = 8. The extra 2 in the size covers the neighbouring walls'
            // thickness and closes the corners.
            Vec3 position(0), size(2 * kRoom + 2);
            position[axis] = side * (kRoom + 0.5f);
            size[axis] = 1;
            StaticBox(position, size, elastic);
        }
    for (int i = 0; i < kBoxes; ++i) {
        GameObject* o = GameObject::Create("Cube");
        // The centres are 3 apart and run from (-4.5, -6, -3) to (4.5, 6, 3), inside the room's 8
        // to each side.
        o->GetTransform().SetPosition(
            {static_cast<float>(i % 4) * 3 - 4.5f, static_cast<float>((i / 4) % 5) * 3 - 6, static_cast<float>(i / 20) * 3 - 3});
        o->AddComponent<BoxCollider>()->SetSharedMaterial(elastic);
        auto* rb = o->AddComponent<Rigidbody>();
        // Damping would slowly drain the spin that boxes pick up in collisions.
        rb->SetAngularDamping(0);
        // The periods 7, 5 and 3 share no factor, so the pattern repeats only after 105 boxes and
        // no two of the 60 start with the same velocity. Box 52 starts at rest.
        rb->SetVelocity({static_cast<float>(i % 7) - 3, static_cast<float>(i % 5) - 2, static_cast<float>(i % 3) * 2 - 2});
    }
    h.Frames(50);
    PhysicsModule& physics = *h.GetEngine().GetModule<PhysicsModule>();
    for (auto _ : state) physics.FixedStep(0.02f);
}

// Only the aggregates over the five repetitions are printed, not the single runs.
BENCHMARK(BM_StepResting)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StepMoving)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
