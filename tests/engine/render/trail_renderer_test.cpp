/*
 * Drives a trail recorder through simulated frames and checks which positions it keeps. Each test
 * puts a moving component and the recorder on one object, advances the harness, then reads the
 * recorded points, which run from oldest to newest. Points leave by ageing out, by an explicit
 * clear or by deactivating the object.
 */
#include "engine/render/trail_renderer.h"

#include "engine/core/game_object.h"
#include "engine/testing/test_harness.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// Moves its object forward (+z) at a fixed speed every frame, as a launched cube does.
struct Mover : Component {
    float speed = 6;
    // At the default speed of 6 this is 0.1 units a frame, so ten frames cover one unit.
    void OnUpdate() override { GetTransform().Translate({0, 0, speed / 60.0f}); }
};
}  // namespace

TEST(TrailRenderer, RecordsTheMovingObjectsPath) {
    engine::testing::Harness h;
    auto* go = GameObject::Create("Cube");
    go->AddComponent<Mover>();
    auto* trail = go->AddComponent<TrailRenderer>();
    h.Frames(10);
    ASSERT_GE(trail->Points().size(), 9u);
    EXPECT_LT(trail->Points().front().position.z, trail->Points().back().position.z);
    EXPECT_FLOAT_EQ(trail->Points().back().position.z, go->GetTransform().Position().z);
}

TEST(TrailRenderer, PointsExpireAfterItsTime) {
    engine::testing::Harness h;
    auto* go = GameObject::Create("Cube");
    auto* mover = go->AddComponent<Mover>();
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.25f;
    // A quarter second is 15 frames at 60 a second, so the bound of 16 leaves one point to spare.
    h.Frames(30);
    // Only the last quarter second of points remains.
    EXPECT_LE(trail->Points().size(), 16u);
    mover->speed = 0;
    // Twenty frames is a third of a second, longer than the trail's time, so every point laid
    // while moving has expired.
    h.Frames(20);
    EXPECT_LE(trail->Points().size(), 1u);
}

TEST(TrailRenderer, ClearForgetsThePointsAndStartsAfresh) {
    engine::testing::Harness h;
    auto* go = GameObject::Create("Cube");
    go->AddComponent<Mover>();
    auto* trail = go->AddComponent<TrailRenderer>();
    h.Frames(10);
    ASSERT_FALSE(trail->Points().empty());
    trail->Clear();
    EXPECT_TRUE(trail->Points().empty());
    go->GetTransform().SetPosition({5, 0, 0});  // teleported back to the launcher
    h.Frame();
    // A single point at x 5 shows that nothing links the new trail to the old place.
    ASSERT_EQ(trail->Points().size(), 1u);
    EXPECT_FLOAT_EQ(trail->Points().front().position.x, 5);
}

TEST(TrailRenderer, NotEmittingAddsNoPoints) {
    engine::testing::Harness h;
    auto* go = GameObject::Create("Cube");
    go->AddComponent<Mover>();
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->emitting = false;
    h.Frames(10);
    EXPECT_TRUE(trail->Points().empty());
}

TEST(TrailRenderer, DeactivatingTheObjectClearsTheTrail) {
    engine::testing::Harness h;
    auto* go = GameObject::Create("Cube");
    go->AddComponent<Mover>();
    auto* trail = go->AddComponent<TrailRenderer>();
    h.Frames(5);
    go->SetActive(false);
    // Checked without another frame, so the clearing has to happen inside SetActive itself.
    EXPECT_TRUE(trail->Points().empty());
}
