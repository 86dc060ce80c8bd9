/*
 * Checks how a Rigidbody answers forces, sleep, kinematic and detection switches, frozen axes,
 * teleports and deactivation. Each test places boxes with the fixture's helpers, changes a body,
 * runs frames of one 0.02 s step each and compares the result. Effects that must show at once are
 * read before any frame runs. Gravity is changed by some tests while another expects the default
 * at its start, so a changed value must not outlive its test.
 */
#include "physics_test_scene.h"

namespace engine::physics_test {
namespace {

class RigidbodyTest : public PhysicsTest {};

struct ForceCase {
    const char* name;
    ForceMode mode;
    float mass;
    float amount;
    float velocityAfterOneStep;  // m/s along the push
};

class ForceModeTest : public RigidbodyTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ForcesChangeVelocityByTheirModeAndTheMass) {
    const ForceCase& c = GetParam();
    GameObject* box = Box("Box", {0, 10, 0});
    Rigidbody& rb = Body(box);
    rb.SetUseGravity(false);
    rb.SetAngularDamping(0);
    rb.SetMass(c.mass);
    rb.AddForce({0, 0, c.amount}, c.mode);
    // A Force needs this step to turn into velocity; the other modes would show without it.
    h.Frame();
    EXPECT_FLOAT_EQ(rb.Velocity().z, c.velocityAfterOneStep);
}

// With 10 on 2 kg, an impulse gives 10 / 2 = 5 m/s, a velocity change gives 10 whatever the mass,
// and a force gives 5 m/s² for 0.02 s, which is 0.1 m/s.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{"ImpulseOfTenOnOneKilogram", ForceMode::Impulse, 1, 10, 10},
                                           ForceCase{"ImpulseOfTenOnTwoKilograms", ForceMode::Impulse, 2, 10, 5},
                                           ForceCase{"VelocityChangeIgnoresMass", ForceMode::VelocityChange, 2, 10, 10},
                                           ForceCase{"ForceActsForOneStep", ForceMode::Force, 2, 10, 10.0f / 2 * 0.02f}),
                         [](const ::testing::TestParamInfo<ForceCase>& info) { return info.param.name; });

TEST_F(RigidbodyTest, AnImpulseOfTenGivesAOneKilogramBodyTenMetresPerSecondAtOnce) {
    GameObject* box = Box("Box", {0, 10, 0});
    Body(box).AddForce({0, 0, 10}, ForceMode::Impulse);
    // No frame has run, so the impulse must be visible immediately, and gravity has not yet added
    // any y velocity.
    EXPECT_EQ(Body(box).Velocity(), Vec3(0, 0, 10));
}

TEST_F(RigidbodyTest, AnImpulseWakesABodyThatFellAsleep) {
    Floor();
    GameObject* box = Box("Box", {0, 0.5f, 0});
    // The box starts exactly on the floor's top face and has up to 400 steps, 8 s, to fall asleep.
    // Without this the test would not show that the impulse wakes it.
    ASSERT_TRUE(h.FramesUntil([&] { return Body(box).IsSleeping(); }, 400));
    Body(box).AddForce({0, 10, 0}, ForceMode::Impulse);
    EXPECT_FALSE(Body(box).IsSleeping());
    EXPECT_FLOAT_EQ(Body(box).Velocity().y, 10.0f);
    h.Frames(10);
    // 10 m/s for 0.2 s is 2 m, less about 0.2 m lost to gravity, so from 0.5 the box gets to
    // roughly 2.3.
    EXPECT_GT(Y(box), 2.0f);
}

TEST_F(RigidbodyTest, SleepStopsABodyAndWakeUpLetsItFallAgain) {
    GameObject* box = Box("Box", {0, 10, 0});
    // Lets the box pick up speed, so that Sleep has a velocity to clear.
    h.Frames(5);
    Body(box).Sleep();
    EXPECT_TRUE(Body(box).IsSleeping());
    EXPECT_EQ(Body(box).Velocity(), Vec3(0));
    const float y = Y(box);
    h.Frames(10);
    // Exact equality holds because a sleeping body is not moved at all, not even by gravity.
    EXPECT_EQ(Y(box), y);
    Body(box).WakeUp();
    h.Frames(10);
    EXPECT_LT(Y(box), y);
}

TEST_F(RigidbodyTest, SwitchingToKinematicKeepsThePoseAndStopsTheBody) {
    GameObject* box = Box("Box", {0, 10, 0});
    // The spin turns the box away from its starting rotation, so the rotation check below can tell
    // a kept pose from a reset one.
    Body(box).SetAngularVelocity({0, 3, 0});
    h.Frames(20);
    const Vec3 position = box->GetTransform().Position();
    const Quat rotation = box->GetTransform().Rotation();
    Body(box).SetKinematic(true);
    EXPECT_EQ(Body(box).Velocity(), Vec3(0));
    EXPECT_EQ(Body(box).AngularVelocity(), Vec3(0));
    h.Frames(20);
    EXPECT_EQ(box->GetTransform().Position(), position);
    EXPECT_EQ(box->GetTransform().Rotation(), rotation);
    EXPECT_EQ(Body(box).Velocity(), Vec3(0));

    Body(box).SetKinematic(false);  // dynamic again, from rest
    EXPECT_EQ(Body(box).Velocity(), Vec3(0));
    h.Frames(10);
    EXPECT_LT(Y(box), position.y);
}

TEST_F(RigidbodyTest, AVelocitySetWhileKinematicIsTheVelocityItResumesWith) {
    GameObject* box = Box("Box", {0, 10, 0});
    Body(box).SetUseGravity(false);
    Body(box).SetKinematic(true);
    Body(box).SetVelocity({0, 0, 4});  // saved while frozen, restored on thaw
    h.Frames(5);
    // At 4 m/s these five steps would have carried the box 0.4 m, so the saved velocity must not
    // act while the body is kinematic.
    EXPECT_EQ(box->GetTransform().Position(), Vec3(0, 10, 0));
    Body(box).SetKinematic(false);
    EXPECT_EQ(Body(box).Velocity(), Vec3(0, 0, 4));
}

TEST_F(RigidbodyTest, ABodyWithDetectionOffFallsThroughTheFloorWithoutAnyEvent) {
    GameObject* floor = Floor();
    GameObject* zone = GameObject::Create("Zone");
    zone->GetTransform().SetPosition({0, 1.5f, 0});
    zone->AddComponent<BoxCollider>(Vec3(4, 1, 4))->SetTrigger(true);
    zone->AddComponent<Recorder>();
    GameObject* box = Box("Box", {0, 3, 0});
    Body(box).SetDetectCollisions(false);
    // 1.2 s of free fall is about 7 m, which takes the box from 3 through the zone (y from 1 to 2)
    // and the floor to around -4.
    h.Frames(60);
    EXPECT_LT(Y(box), -2.0f);
    EXPECT_TRUE(Rec(box).contacts.empty());
    EXPECT_TRUE(Rec(floor).contacts.empty());
    EXPECT_TRUE(Rec(zone).enterFrames.empty());
    EXPECT_TRUE(Rec(box).stayFrames.empty());
}

TEST_F(RigidbodyTest, DetectionSwitchedBackOnLandsTheBodyWithOneContact) {
    GameObject* floor = Floor();
    GameObject* box = Box("Box", {0, 3, 0});
    Body(box).SetDetectCollisions(false);
    // The box drops only about 0.06 m in this time, so detection is back on long before it reaches
    // the floor.
    h.Frames(5);
    Body(box).SetDetectCollisions(true);
    h.Frames(90);
    EXPECT_NEAR(Y(box), 0.5f, 0.05f);
    // Settling on the floor must not begin the contact a second time.
    EXPECT_EQ(Rec(box).contacts.size(), 1u);
    EXPECT_EQ(Rec(floor).contacts.size(), 1u);
}

struct ConstraintCase {
    const char* name;
    RigidbodyConstraints constraints;
    Vec3 expectedVelocity;  // after a velocity change of (1, 1, 1) with no gravity
};

class ConstraintTest : public RigidbodyTest, public ::testing::WithParamInterface<ConstraintCase> {};

TEST_P(ConstraintTest, FrozenAxesDoNotMove) {
    GameObject* box = Box("Box", {0, 10, 0});
    Rigidbody& rb = Body(box);
    rb.SetUseGravity(false);
    rb.SetConstraints(GetParam().constraints);
    rb.AddForce({1, 1, 1}, ForceMode::VelocityChange);
    rb.AddTorque({1, 1, 1}, ForceMode::Impulse);
    h.Frames(10);
    EXPECT_EQ(rb.Velocity(), GetParam().expectedVelocity);
    // The spin is checked only in cases that freeze rotation; the others leave it open.
    if (HasAny(GetParam().constraints, RigidbodyConstraints::FreezeRotation)) {
        EXPECT_EQ(rb.AngularVelocity(), Vec3(0));
    }
    const Vec3 p = box->GetTransform().Position();
    // Compares two yes/no answers: x stays exactly 0 if and only if no x velocity is expected.
    // With no constraint the box drifts to about 0.2, so both sides are false.
    EXPECT_EQ(p.x == 0, GetParam().expectedVelocity.x == 0);
}

INSTANTIATE_TEST_SUITE_P(Axes, ConstraintTest,
                         ::testing::Values(ConstraintCase{"None", RigidbodyConstraints::None, {1, 1, 1}},
                                           ConstraintCase{"PositionX", RigidbodyConstraints::FreezePositionX, {0, 1, 1}},
                                           ConstraintCase{"PositionXZAndRotation",
                                                          RigidbodyConstraints::FreezePositionX |
                                                              RigidbodyConstraints::FreezePositionZ |
                                                              RigidbodyConstraints::FreezeRotation,
                                                          {0, 1, 0}}),
                         [](const ::testing::TestParamInfo<ConstraintCase>& info) { return info.param.name; });

TEST_F(RigidbodyTest, AKinematicBodyMovedByMovePositionPushesADynamicOne) {
    Physics::SetGravity({0, 0, 0});
    GameObject* pusher = Box("Pusher", {-2, 0, 0});
    GameObject* box = Box("Box", {0, 0, 0});
    Body(pusher).SetKinematic(true);
    for (int i = 1; i <= 20; ++i) {
        // Each target is 0.1 m further on, and 0.1 m in 0.02 s is the 5 m/s expected of the
        // contact below. The last target, at i = 20, is x = 0.
        Body(pusher).MovePosition({-2 + 0.1f * static_cast<float>(i), 0, 0});
        h.Frame();
    }
    EXPECT_FLOAT_EQ(pusher->GetTransform().Position().x, 0.0f);
    // The pusher's leading face ends at 0.5, so a box of half width 0.5 is pushed to about 1.0;
    // 0.9 leaves room for slight overlap.
    EXPECT_GT(box->GetTransform().Position().x, 0.9f);
    EXPECT_EQ(Rec(box).contacts.size(), 1u);
    EXPECT_NEAR(Rec(box).contacts[0].otherVelocity.x, 5.0f, 1e-3f) << "a kinematic body's velocity comes from its moves";
}

TEST_F(RigidbodyTest, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
    GameObject* box = Box("Box", {0, 10, 0});
    Body(box).SetUseGravity(false);
    Body(box).SetVelocity({1, 0, 0});
    h.Frames(5);
    box->GetTransform().SetPosition({0, 20, 0});
    h.Frame();
    // The box had reached x = 0.1 before the teleport. The new position replaces that, and the
    // kept velocity adds 1 * 0.02 in the one step after it, giving 0.02 and not 0.12.
    EXPECT_NEAR(box->GetTransform().Position().x, 0.02f, 1e-6f);
    EXPECT_FLOAT_EQ(Y(box), 20.0f);
    EXPECT_EQ(Body(box).Velocity(), Vec3(1, 0, 0));
}

TEST_F(RigidbodyTest, AnInactiveObjectLeavesTheWorldAndComesBackWhereItWas) {
    Floor();
    GameObject* box = Box("Box", {0, 3, 0});
    const int all = Module().BodyCount();
    // The box is falling by the time it is switched off, so coming back at rest means its velocity
    // was really dropped.
    h.Frames(10);
    box->SetActive(false);
    EXPECT_FALSE(Body(box).InWorld());
    EXPECT_EQ(Module().BodyCount(), all - 1);
    const float y = Y(box);
    h.Frames(10);
    EXPECT_EQ(Y(box), y);
    box->SetActive(true);
    EXPECT_TRUE(Body(box).InWorld());
    EXPECT_EQ(Body(box).Velocity(), Vec3(0)) << "it comes back at rest";
    h.Frames(90);
    EXPECT_NEAR(Y(box), 0.5f, 0.05f);
}

TEST_F(RigidbodyTest, GravityIsASettingOfTheWorld) {
    EXPECT_EQ(Physics::Gravity(), Vec3(0, -9.81f, 0));
    GameObject* box = Box("Box", {0, 10, 0});
    Physics::SetGravity({0, 0, 0});
    h.Frames(10);
    // Gravity was cleared before the first step, so the box never gained any speed and its height
    // is exactly unchanged.
    EXPECT_EQ(Y(box), 10.0f);
    Physics::SetGravity({0, -20, 0});
    h.Frame();
    // From rest, one step under the new gravity gives -20 * 0.02 = -0.4.
    EXPECT_FLOAT_EQ(Body(box).Velocity().y, -0.4f);
}

}  // namespace
}  // namespace engine::physics_test
