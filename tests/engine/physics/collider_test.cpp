/*
 * Tests box colliders in a stepping physics world: where they rest, which body they belong to, and
 * how they follow changes to transform, scale and trigger state. The shared fixture supplies the
 * harness `h` and helpers that build a floor or box and read heights and recorded contacts. A
 * collider joins the Rigidbody on its own object or on a parent, and without one it is a static
 * body of its own. Heights are compared with a tolerance, after enough frames to fall and settle.
 */
#include "physics_test_scene.h"

#include <algorithm>
#include <vector>

namespace engine::physics_test {
namespace {

class ColliderTest : public PhysicsTest {};

struct RestCase {
    const char* name;
    Vec3 scale;
    Vec3 size;
    Vec3 center;
    float restingY;  // of the object's origin on a floor whose top is at y = 0
};

// Joins the fixture with a parameter, so each RestCase runs as its own test in a fresh world.
class RestingHeightTest : public ColliderTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestingHeightTest, ABoxRestsOnTheFloorAtItsScaledSizeAndCentre) {
    const RestCase& c = GetParam();
    Floor();
    GameObject* box = Box("Box", {0, 3, 0});
    // Scale, size and centre change after the box exists, so its shape has to be rebuilt from
    // them.
    box->GetTransform().SetLocalScale(c.scale);
    auto* collider = box->GetComponent<BoxCollider>();
    collider->SetSize(c.size);
    collider->SetCenter(c.center);
    h.Frames(150);
    // The origin rests at scale * (size / 2 - centre) on the y axis. "Flat" gives 0.4 / 2 = 0.2,
    // "RaisedCentre" 0.5 - 1 = -0.5 and "RaisedCentreScaled" 2 * (0.5 - 0.5) = 0.
    EXPECT_NEAR(Y(box), c.restingY, 0.03f);
}

// The last argument turns each case's name into part of the test name, so the names must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(Shapes, RestingHeightTest,
                         ::testing::Values(RestCase{"Unit", {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, 0.5f},
                                           RestCase{"ScaledTwice", {2, 2, 2}, {1, 1, 1}, {0, 0, 0}, 1.0f},
                                           RestCase{"Flat", {1, 1, 1}, {2, 0.4f, 2}, {0, 0, 0}, 0.2f},
                                           RestCase{"RaisedCentre", {1, 1, 1}, {1, 1, 1}, {0, 1, 0}, -0.5f},
                                           RestCase{"RaisedCentreScaled", {2, 2, 2}, {1, 1, 1}, {0, 0.5f, 0}, 0.0f}),
                         [](const ::testing::TestParamInfo<RestCase>& info) { return info.param.name; });

TEST_F(ColliderTest, MoreTouchingPairsThanTheReadyMadePoolsHoldAllHoldUp) {
    // Three layers of 12 x 12 boxes, each touching the floor or the one below and its neighbours: well
    // over a thousand touching pairs, several times what the world keeps ready-made.
    Floor();
    std::vector<GameObject*> boxes;
    // Unit boxes one metre apart stand face to face, with centres at heights 0.5, 1.5 and 2.5. The
    // layer is the outer loop, so indices 0 to 143 are the bottom layer and 288 to 431 the top;
    // the loops below depend on that order.
    for (int layer = 0; layer < 3; ++layer)
        for (int x = 0; x < 12; ++x)
            for (int z = 0; z < 12; ++z) boxes.push_back(Box("Box", {-6.5f + 1.0f * x, 0.5f + 1.0f * layer, -6.5f + 1.0f * z}));
    h.Frames(100);
    float lowest = 100, highest = -100;
    for (int i = 0; i < 144; ++i) lowest = std::min(lowest, Y(boxes[static_cast<size_t>(i)]));
    for (size_t i = 288; i < boxes.size(); ++i) highest = std::max(highest, Y(boxes[i]));
    EXPECT_GT(lowest, 0.45f) << "a box of the bottom layer sank into the floor";
    EXPECT_GT(std::min(highest, 2.5f), 2.45f) << "the top layer did not stay on the others";
    int touched = 0;
    // Counts boxes, not contacts: one with several touches still adds 1.
    for (GameObject* b : boxes) touched += Rec(b).contacts.empty() ? 0 : 1;
    EXPECT_EQ(touched, static_cast<int>(boxes.size())) << "every box reports its touch";
}

TEST_F(ColliderTest, ACollidersOnAChildMoveWithTheParentsRigidbody) {
    Floor();
    GameObject* parent = GameObject::Create("Parent");
    parent->GetTransform().SetPosition({0, 3, 0});
    parent->AddComponent<Rigidbody>();
    // One foot on each side keeps the body balanced, so x stays 0. A foot's centre is 0.5 above
    // the parent's origin and its half height is 0.5, which puts the origin at floor level.
    for (float x : {-1.0f, 1.0f}) {
        GameObject* foot = GameObject::Create("Foot", &parent->GetTransform());
        foot->GetTransform().SetLocalPosition({x, 0.5f, 0});
        foot->AddComponent<BoxCollider>();
    }
    EXPECT_EQ(Module().BodyCount(), 2) << "the floor and one body for the parent";
    h.Frames(150);
    EXPECT_NEAR(Y(parent), 0.0f, 0.03f);
    EXPECT_NEAR(parent->GetTransform().Position().x, 0.0f, 1e-3f);
    EXPECT_EQ(parent->GetTransform().GetChild(0)->Owner().GetComponent<BoxCollider>()->AttachedRigidbody(),
              parent->GetComponent<Rigidbody>());
}

TEST_F(ColliderTest, AColliderAddedBeforeItsRigidbodyJoinsIt) {
    Floor();
    GameObject* box = GameObject::Create("Box");
    box->GetTransform().SetPosition({0, 2, 0});
    auto* collider = box->AddComponent<BoxCollider>();
    EXPECT_EQ(collider->AttachedRigidbody(), nullptr);
    auto* rb = box->AddComponent<Rigidbody>();
    EXPECT_EQ(collider->AttachedRigidbody(), rb);
    // The collider's own static body is replaced by the Rigidbody's, so the count does not grow to
    // 3.
    EXPECT_EQ(Module().BodyCount(), 2);
    h.Frames(100);
    EXPECT_NEAR(Y(box), 0.5f, 0.03f);

    Component::Destroy(rb);  // the collider stays, static where the body stopped
    // Destroy acts at the end of the frame; only then is the collider on its own again.
    h.Frame();
    EXPECT_EQ(collider->AttachedRigidbody(), nullptr);
    EXPECT_TRUE(collider->InWorld());
    EXPECT_EQ(Module().BodyCount(), 2);
}

TEST_F(ColliderTest, AStaticColliderFollowsItsTransformWhenGameCodeMovesIt) {
    GameObject* wall = Box("Wall", {0, 0, 0}, false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, kForward, 10, hit));
    EXPECT_EQ(hit.collider->Owner().Name(), "Wall");
    wall->GetTransform().SetPosition({0, 0, 2});
    // No frame runs after the move, so the query itself must see the new transform. The near face
    // is at 2 - 0.5 = 1.5, which is 6.5 from z = -5.
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, kForward, 10, hit));
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
}

TEST_F(ColliderTest, TurningAColliderIntoATriggerLetsBodiesThrough) {
    GameObject* floor = Floor();
    floor->GetComponent<BoxCollider>()->SetTrigger(true);
    GameObject* box = Box("Box", {0, 1, 0});
    // One second of free fall at earth gravity is nearly 5 m, far past the floor.
    h.Frames(60);
    EXPECT_LT(Y(box), -2.0f);
    EXPECT_TRUE(Rec(box).contacts.empty());
    // A trigger's touch is recorded as an entry and not as a contact, once for the whole pass.
    EXPECT_EQ(Rec(floor).enterFrames.size(), 1u);
}

TEST_F(ColliderTest, ABoxGrowingFromZeroScaleLiftsItselfOutOfTheFloor) {
    Floor();
    GameObject* box = Box("Box", {0, 0.2f, 0});
    box->GetTransform().SetLocalScale({0, 0, 0});
    h.Frames(30);
    EXPECT_NEAR(Y(box), 0.0f, 0.01f) << "a box of no size rests on its centre";
    // Each frame adds 0.05 to the half height of a box whose centre lies at floor level, so its
    // lower face keeps growing into the floor and the solver has to lift it, up to 0.5 at full
    // size.
    for (int i = 1; i <= 10; ++i) {
        box->GetTransform().SetLocalScale(Vec3(0.1f * static_cast<float>(i)));
        h.Frame();
    }
    h.Frames(100);
    EXPECT_NEAR(Y(box), 0.5f, 0.03f);
}

}  // namespace
}  // namespace engine::physics_test
