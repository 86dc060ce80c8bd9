/*
 * Checks the contact reports that reach Recorder components: who gets them, how often, what they
 * carry and what a callback may do to the bodies. A touch is reported once to each side when it
 * begins, and again only after the two have separated. The fields are seen from the receiver, so
 * the two sides get mirrored reports. Rec() gives access to an object's recorded contacts and to
 * the onContact hook in which the tests act.
 */
#include "physics_test_scene.h"

namespace engine::physics_test {
namespace {

class ContactTest : public PhysicsTest {};

TEST_F(ContactTest, ATouchReachesEveryComponentOfBothObjectsOnceWhileTheyStayInTouch) {
    GameObject* floor = Floor();
    GameObject* box = Box("Box", {0, 1.0f, 0});
    box->AddComponent<Recorder>();  // a second receiver on the same object
    h.Frames(150);                  // falls, lands and rests for about 2.5 s

    // Asserted, because reading contacts[0] from an empty list below would be undefined.
    ASSERT_EQ(Rec(floor).contacts.size(), 1u);
    for (Recorder* r : box->GetComponents<Recorder>()) ASSERT_EQ(r->contacts.size(), 1u);

    const Contact& onBox = Rec(box).contacts[0];
    EXPECT_EQ(onBox.otherObject, floor);
    // The floor has no Rigidbody, so this side of the report is null and callbacks must allow for
    // it.
    EXPECT_EQ(onBox.otherRigidbody, nullptr);
    EXPECT_EQ(onBox.rigidbody, &Body(box));
    EXPECT_GT(onBox.pointCount, 0);
    EXPECT_GT(onBox.normal.y, 0.99f);  // pushed up, away from the floor
    EXPECT_NEAR(onBox.point.y, 0.0f, 0.05f);

    const Contact& onFloor = Rec(floor).contacts[0];
    EXPECT_EQ(onFloor.otherObject, box);
    EXPECT_EQ(onFloor.otherRigidbody, &Body(box));
    EXPECT_EQ(onFloor.rigidbody, nullptr);
    // The same touch seen from the floor: the normal is turned round.
    EXPECT_LT(onFloor.normal.y, -0.99f);
}

TEST_F(ContactTest, ASecondTouchAfterSeparatingIsReportedAgain) {
    GameObject* floor = Floor();
    GameObject* box = Box("Box", {0, 1.0f, 0});
    h.Frames(60);
    ASSERT_EQ(Rec(box).contacts.size(), 1u);

    box->GetTransform().SetPosition({0, 2.0f, 0});  // lifted by game code: a teleport
    // Five frames are too short to fall the 1.5 m back to the floor; that takes about 0.55 s, or
    // 33 frames.
    h.Frames(5);
    EXPECT_EQ(Rec(box).contacts.size(), 1u) << "in the air, no new touch yet";
    h.Frames(60);
    EXPECT_EQ(Rec(box).contacts.size(), 2u);
    EXPECT_EQ(Rec(floor).contacts.size(), 2u);
}

TEST_F(ContactTest, AContactCarriesBothVelocitiesFromBeforeTheSolverSeparatedThem) {
    // With no gravity and no floor, only the collision can change a velocity.
    Physics::SetGravity({0, 0, 0});
    GameObject* fast = Box("Fast", {0, 0, 0});
    GameObject* still = Box("Still", {0, 0, 3});
    Body(fast).SetVelocity({0, 0, 5});
    // The faces are 3 - 1 = 2 m apart, which takes 0.4 s at 5 m/s, about 24 frames; 100 is only a
    // cap. Stopping at the first contact keeps the velocities close to the impact.
    ASSERT_TRUE(h.FramesUntil([&] { return !Rec(fast).contacts.empty(); }, 100));

    const Contact& onFast = Rec(fast).contacts[0];
    const Contact& onStill = Rec(still).contacts[0];
    EXPECT_FLOAT_EQ(onFast.velocity.z, 5.0f);
    EXPECT_FLOAT_EQ(onFast.otherVelocity.z, 0.0f);
    // The receiver's velocity less the other's: 5 - 0 = 5.
    EXPECT_FLOAT_EQ(onFast.relativeVelocity.z, 5.0f);
    EXPECT_FLOAT_EQ(onStill.velocity.z, 0.0f);
    EXPECT_FLOAT_EQ(onStill.otherVelocity.z, 5.0f);
    EXPECT_GT(onStill.normal.z, 0.99f);  // pushed along +z, away from the fast box
    // After the step the solver has already traded speed between them.
    EXPECT_LT(Body(fast).Velocity().z, 5.0f);
    EXPECT_GT(Body(still).Velocity().z, 0.0f);
}

// What a contact callback does to the bodies; every action must be safe. `floorCalls` is how many of the
// two landings the floor hears: all of them unless a box's callback destroyed the floor first.
struct CallbackCase {
    const char* name;
    // Runs inside the callback, with the receiving box's recorder and its contact.
    std::function<void(Recorder&, const Contact&)> action;
    int floorCalls;
};

// Each action gets its own test, so a world altered by one never reaches the next.
class ContactCallbackTest : public ContactTest, public ::testing::WithParamInterface<CallbackCase> {};

TEST_P(ContactCallbackTest, ChangingBodiesInsideAContactCallbackIsSafe) {
    GameObject* floor = Floor();
    // Both boxes start 0.1 m above the floor at the same height, so they land together and the
    // second report can come after the first callback has already changed the world.
    GameObject* box = Box("Box", {0, 0.6f, 0});
    GameObject* other = Box("Other", {3, 0.6f, 0});
    int boxCalls = 0, floorCalls = 0;
    for (GameObject* o : {box, other})
        Rec(o).onContact = [&](Recorder& r, const Contact& c) {
            // Counted before the action, which may destroy or deactivate the object that owns this
            // recorder.
            ++boxCalls;
            GetParam().action(r, c);
        };
    Rec(floor).onContact = [&](Recorder&, const Contact&) { ++floorCalls; };
    h.Frames(30);
    EXPECT_EQ(boxCalls, 2);
    EXPECT_EQ(floorCalls, GetParam().floorCalls);
    h.Frames(10);  // the world goes on stepping with whatever the callbacks left
    // No action may lead to a further report: the boxes are gone, switched off, still in touch or
    // in the air.
    EXPECT_EQ(boxCalls, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, ContactCallbackTest,
    ::testing::Values(CallbackCase{"DestroyOwnObject", [](Recorder& r, const Contact&) { GameObject::Destroy(&r.Owner()); }, 2},
                      CallbackCase{"DestroyTheOtherObject",
                                   [](Recorder&, const Contact& c) { GameObject::Destroy(c.otherObject); }, 1},
                      CallbackCase{"DeactivateOwnObject", [](Recorder& r, const Contact&) { r.Owner().SetActive(false); }, 2},
                      CallbackCase{"SwitchToKinematicWithoutDetection",
                                   [](Recorder&, const Contact& c) {
                                       c.rigidbody->SetKinematic(true);
                                       c.rigidbody->SetDetectCollisions(false);
                                   },
                                   2},
                      CallbackCase{"DestroyOwnRigidbodyAndCollider",
                                   [](Recorder&, const Contact& c) {
                                       // Fields without `other` belong to the receiver, so this
                                       // strips the box and leaves the floor whole.
                                       Component::Destroy(c.rigidbody);
                                       Component::Destroy(c.collider);
                                   },
                                   2},
                      CallbackCase{"TeleportOwnObject",
                                   [](Recorder& r, const Contact&) {
                                       // Keeping x holds the two boxes 3 m apart. From a height of
                                       // 5 they cannot fall back to the floor within the 40 frames
                                       // of the test.
                                       r.GetTransform().SetPosition({r.GetTransform().Position().x, 5, 0});
                                   },
                                   2}),
    [](const ::testing::TestParamInfo<CallbackCase>& info) { return info.param.name; });

TEST_F(ContactTest, ABodyDestroyedInItsOwnCallbackLeavesTheWorldAtTheEndOfTheFrame) {
    Floor();
    GameObject* box = Box("Box", {0, 0.6f, 0});
    Rec(box).onContact = [](Recorder& r, const Contact&) { GameObject::Destroy(&r.Owner()); };
    // Taken while the box is still in the world, so its removal shows as exactly one body less.
    const int before = Module().BodyCount();
    h.Frames(30);
    EXPECT_EQ(Module().BodyCount(), before - 1);
    EXPECT_EQ(GameObject::Find("Box"), nullptr);
}

}  // namespace
}  // namespace engine::physics_test
