/*
 * Checks the physics world as a whole: repeat runs that must match to the bit, ray and box
 * queries, and the number of bodies held. The determinism test gets its harness inside RunPile,
 * the others from the fixture. Queries are asked straight after the boxes are made, with no frame
 * between, so a new collider has to be findable at once.
 */
#include "physics_test_scene.h"

#include <cstring>

namespace engine::physics_test {
namespace {

class PhysicsModuleTest : public PhysicsTest {};

// A pile of tumbling boxes thrown at each other; returns every box's final pose as raw floats.
std::vector<float> RunPile() {
    // Local to the call, so the first run's harness is destroyed before the second one is made.
    engine::testing::Harness h{engine::testing::HarnessOptions{.frameTime = 0.02f}};
    GameObject* floor = GameObject::Create("Floor");
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>(Vec3(20, 1, 20));
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 20; ++i) {
        GameObject* o = GameObject::Create("Box");
        // Columns are 0.7 apart but the boxes are 1 wide, so neighbours press on each other from
        // the start. Box 7, for one, sits at x = 2 * 0.7 - 1.4 = 0, y = 1 + 1.1 = 2.1, z = 0.1.
        o->GetTransform().SetPosition(
            {static_cast<float>(i % 5) * 0.7f - 1.4f, 1.0f + static_cast<float>(i / 5) * 1.1f, 0.1f * static_cast<float>(i % 3)});
        o->GetTransform().SetEulerAngles({static_cast<float>(i) * 13.0f, static_cast<float>(i) * 7.0f, 0});
        o->AddComponent<BoxCollider>();
        auto* rb = o->AddComponent<Rigidbody>();
        rb->AddForce({i % 2 ? 3.0f : -3.0f, 0, 1}, ForceMode::Impulse);
        rb->AddTorque({0, 1, 0.5f}, ForceMode::Impulse);
        boxes.push_back(o);
    }
    h.Frames(120);
    std::vector<float> out;
    for (GameObject* o : boxes) {
        const Vec3 p = o->GetTransform().Position();
        const Quat q = o->GetTransform().Rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
}

TEST(PhysicsDeterminismTest, TwoRunsOfTheSameSceneEndInBitIdenticalPoses) {
    const std::vector<float> first = RunPile();
    const std::vector<float> second = RunPile();
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 would differ. The sizes must
    // match first, or memcmp could read past the shorter buffer.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

struct RayCase {
    const char* name;
    QueryTriggers triggers;
    bool nearBoxDetects;
    const char* expectedHit;  // nullptr: no hit
};

class RaycastTest : public PhysicsModuleTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastTest, TheRayReportsTheNearestColliderItMaySee) {
    // Along +z from the origin: a trigger at 2, a dynamic box at 4, a static wall at 8.
    GameObject* zone = Box("Zone", {0, 0, 2}, false);
    zone->GetComponent<BoxCollider>()->SetTrigger(true);
    GameObject* near = Box("Near", {0, 0, 4});
    Body(near).SetUseGravity(false);
    Body(near).SetDetectCollisions(GetParam().nearBoxDetects);
    Box("Wall", {0, 0, 8}, false);

    RaycastHit hit;
    // The direction has length 2, yet the distance must come out in world units: 3.5 to the box at
    // 4, not 1.75.
    const bool found = Physics::Raycast({0, 0, 0}, {0, 0, 2}, 20, hit, GetParam().triggers);
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.collider->Owner().Name(), GetParam().expectedHit);
    const float front = hit.collider->Owner().GetTransform().Position().z - 0.5f;
    EXPECT_NEAR(hit.distance, front, 1e-3f);
    EXPECT_NEAR(hit.point.z, front, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_EQ(hit.rigidbody, hit.collider->AttachedRigidbody());
}

INSTANTIATE_TEST_SUITE_P(Rays, RaycastTest,
                         ::testing::Values(RayCase{"IgnoresTriggers", QueryTriggers::Ignore, true, "Near"},
                                           RayCase{"SeesTriggersOnRequest", QueryTriggers::Collide, true, "Zone"},
                                           RayCase{"SkipsBodiesWithDetectionOff", QueryTriggers::Ignore, false, "Wall"}),
                         [](const ::testing::TestParamInfo<RayCase>& info) { return info.param.name; });

TEST_F(PhysicsModuleTest, ARayStopsAtItsMaximumDistance) {
    Box("Wall", {0, 0, 8}, false);
    RaycastHit hit;
    // The wall's front face is at 7.5, between the two lengths tried.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, kForward, 7, hit));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, kForward, 7.6f, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vec3(0), 10, hit)) << "no direction, no hit";
}

TEST_F(PhysicsModuleTest, OverlapBoxListsTheCollidersItTouches) {
    GameObject* a = Box("A", {0, 0, 0}, false);
    GameObject* b = Box("B", {3, 0, 0}, false);
    Box("Far", {10, 0, 0}, false);
    // The second argument is half extents: x runs from 0.3 to 2.7, reaching A, which ends at 0.5,
    // and B, which starts at 2.5. Read as a full size it would touch neither.
    const std::vector<Collider*> found = Physics::OverlapBox({1.5f, 0, 0}, {1.2f, 0.5f, 0.5f});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], a->GetComponent<Collider>());
    EXPECT_EQ(found[1], b->GetComponent<Collider>());
    EXPECT_TRUE(Physics::OverlapBox({1.5f, 0, 0}, {0.4f, 0.4f, 0.4f}).empty());
}

TEST_F(PhysicsModuleTest, DestroyedObjectsLeaveTheWorld) {
    GameObject* box = Box("Box", {0, 0, 0});
    Floor();
    // The floor has no Rigidbody but still counts as a body.
    EXPECT_EQ(Module().BodyCount(), 2);
    GameObject::Destroy(box);
    // The count is checked only after a frame, so nothing here relies on Destroy taking effect at
    // once.
    h.Frame();
    EXPECT_EQ(Module().BodyCount(), 1);
}

}  // namespace
}  // namespace engine::physics_test
