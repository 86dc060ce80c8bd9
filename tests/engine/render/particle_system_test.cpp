/*
 * Drives ParticleSystem components through emission, ageing and stopping, and reads back counts,
 * state flags and particle data. Most tests make a Harness before any GameObject, take a stopped
 * system from MakeBurst, set its fields, call Play and step frames where time matters. A burst is
 * emitted inside Play itself, so counts can be checked before a frame has run.
 */
#include "engine/render/particle_system.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/testing/test_harness.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// The stop must clear as well: particles from the play on creation, made with default settings,
// would otherwise be counted with the test's own. The caller has to call Play for the new settings
// to show.
ParticleSystem* MakeBurst(const char* name, int count, float lifetime) {
    auto* ps = GameObject::Create(name)->AddComponent<ParticleSystem>();
    ps->Stop(true, ParticleStop::StopEmittingAndClear);  // undo the play on creation
    ps->burstCount = count;
    ps->startLifetime = lifetime;
    return ps;
}
}  // namespace

TEST(ParticleSystem, BurstLivesForItsLifetimeOnFrames) {
    engine::testing::Harness h;  // 1/60 s frames
    ParticleSystem* ps = MakeBurst("Burst", 24, 0.6f);
    ps->Play();
    EXPECT_EQ(ps->ParticleCount(), 24);
    EXPECT_TRUE(ps->IsPlaying());
    h.Frames(24);  // 0.4 s: every particle lives at least 70 % of 0.6 s
    EXPECT_EQ(ps->ParticleCount(), 24);
    h.Frames(13);  // 0.617 s: none outlives 0.6 s
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
}

TEST(ParticleSystem, PausedTimeFreezesTheEffect) {
    engine::testing::Harness h;
    ParticleSystem* ps = MakeBurst("Burst", 10, 0.3f);
    ps->Play();
    Time::SetTimeScale(0);
    // Two seconds of frames, far past the 0.3 s lifetime, so particles ageing on unscaled time
    // would be gone.
    h.Frames(120);
    EXPECT_EQ(ps->ParticleCount(), 10);
    EXPECT_TRUE(ps->IsPlaying());
    Time::SetTimeScale(1);
    h.Frames(40);  // past both the lifetime and the emission time
    EXPECT_FALSE(ps->IsPlaying());
}

TEST(ParticleSystem, PlayingAParentPlaysItsChildren) {
    engine::testing::Harness h;
    ParticleSystem* parent = MakeBurst("Parent", 5, 1);
    auto* childObject = GameObject::Create("Child", &parent->GetTransform());
    auto* child = childObject->AddComponent<ParticleSystem>();
    child->Stop(true, ParticleStop::StopEmittingAndClear);
    child->burstCount = 7;
    parent->Play();
    EXPECT_EQ(child->ParticleCount(), 7);
    parent->Stop(true, ParticleStop::StopEmittingAndClear);
    EXPECT_EQ(child->ParticleCount(), 0);
    EXPECT_FALSE(child->IsPlaying());
    // With false the call stays on the parent; had it reached the child, its burst of 7 would
    // show.
    parent->Play(false);
    EXPECT_EQ(child->ParticleCount(), 0);
}

TEST(ParticleSystem, ActivatingTheObjectPlaysAndDeactivatingClears) {
    engine::testing::Harness h;
    auto* go = GameObject::Create("Pooled burst");
    // Deactivated before the component is added, so nothing plays until burstCount is set.
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->burstCount = 12;
    EXPECT_EQ(ps->ParticleCount(), 0);
    go->SetActive(true);
    EXPECT_EQ(ps->ParticleCount(), 12);
    go->SetActive(false);
    EXPECT_FALSE(ps->IsPlaying());
    ps->playOnEnable = false;
    go->SetActive(true);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST(ParticleSystem, RateOverTimeEmitsForTheDuration) {
    engine::testing::Harness h;
    ParticleSystem* ps = MakeBurst("Fountain", 0, 10);
    ps->rateOverTime = 60;  // one per frame at 60 fps
    ps->duration = 0.5f;
    ps->Play();
    h.Frames(60);
    // 60 per second for 0.5 s gives 30, with one either way for rounding at the ends. The 10 s
    // lifetime keeps them all alive, so the system still plays after emission stops.
    EXPECT_NEAR(ps->ParticleCount(), 30, 1);
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsPlaying());
}

TEST(ParticleSystem, MaxParticlesCapsEmission) {
    engine::testing::Harness h;
    ParticleSystem* ps = MakeBurst("Capped", 50, 1);
    ps->maxParticles = 16;
    ps->Play();
    EXPECT_EQ(ps->ParticleCount(), 16);
}

TEST(ParticleSystem, SameSeedGivesTheSameParticles) {
    engine::testing::Harness h;
    ParticleSystem* a = MakeBurst("A", 8, 1);
    ParticleSystem* b = MakeBurst("B", 8, 1);
    a->randomSeed = b->randomSeed = 42;
    a->Play();
    b->Play();
    h.Frames(10);
    // Fatal on a mismatch, since the loop indexes both lists by a's count.
    ASSERT_EQ(a->ParticleCount(), b->ParticleCount());
    for (int i = 0; i < a->ParticleCount(); ++i) {
        EXPECT_EQ(a->Particles()[static_cast<size_t>(i)].position, b->Particles()[static_cast<size_t>(i)].position);
    }
}

TEST(ParticleSystem, ConeEmitsAlongTheObjectsUpAxisAndGravityPullsDown) {
    engine::testing::Harness h;
    ParticleSystem* ps = MakeBurst("Cone", 30, 2);
    ps->shape = ParticleShape::Cone;
    ps->coneAngle = 20;
    ps->gravity = 0;
    ps->drag = 0;
    ps->Play();
    // The cosine of 20 degrees is about 0.94, so any direction within that angle of up passes 0.9.
    // Zero gravity and drag leave the emitted direction unbent.
    for (const Particle& p : ps->Particles()) EXPECT_GT(p.velocity.y, 0.9f * glm::length(p.velocity));
    // Set after emission, so it must act on particles already in flight. After 0.5 s they are well
    // short of their 2 s lifetime, which leaves some to check.
    ps->gravity = 50;
    h.Frames(30);
    for (const Particle& p : ps->Particles()) EXPECT_LT(p.velocity.y, 0);
}

TEST(ParticleSystem, FadesAndShrinksTowardsItsEnd) {
    ParticleSystem ps;
    ps.startColor = {1, 0.5f, 0, 1};
    ps.endSize = 0;
    Particle young;
    young.size = 0.2f;
    young.lifetime = 1;
    Particle old = young;
    old.age = 0.9f;
    EXPECT_FLOAT_EQ(ps.ColorOf(young).a, 1);
    // At 0.9 of its life a straight fade from birth would leave 0.1; 0.2 means alpha falls later
    // and faster. Size does go straight: 0.2 * (1 - 0.9) = 0.02.
    EXPECT_NEAR(ps.ColorOf(old).a, 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(ps.SizeOf(young), 0.2f);
    EXPECT_NEAR(ps.SizeOf(old), 0.02f, 1e-5f);
}
