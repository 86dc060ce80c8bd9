#include "physics_test_scene.h"

namespace engine::physics_test {
namespace {

class TriggerTest : public PhysicsTest {
protected:
    // A static trigger volume, `size` around `position`.
    GameObject* Zone(const Vec3& position, const Vec3& size, const Quat& rotation = Quat(1, 0, 0, 0)) {
        GameObject* o = GameObject::Create("Zone");
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetRotation(rotation);
        auto* c = o->AddComponent<BoxCollider>(size);
        c->SetTrigger(true);
        o->AddComponent<Recorder>();
        return o;
    }
    // A weightless unit box gliding along +x at `speed` m/s.
    GameObject* Glider(const Vec3& position, float speed) {
        GameObject* o = Box("Glider", position);
        Body(o).SetUseGravity(false);
        Body(o).SetVelocity({speed, 0, 0});
        return o;
    }
};

TEST_F(TriggerTest, ABodyCrossingAVolumeEntersOnceStaysEveryStepInsideAndExitsOnce) {
    GameObject* zone = Zone({0, 0, 0}, {2, 2, 2});
    GameObject* glider = Glider({-3, 0, 0}, 5);  // 0.1 m per step; inside while |x| < 1.5
    h.Frames(60);

    for (GameObject* side : {zone, glider}) {
        const Recorder& r = Rec(side);
        ASSERT_EQ(r.enterFrames.size(), 1u) << side->Name();
        ASSERT_EQ(r.exitFrames.size(), 1u) << side->Name();
        // Stay in the step of entering and in every step until the one that reports the exit.
        ASSERT_FALSE(r.stayFrames.empty());
        EXPECT_EQ(r.stayFrames.front(), r.enterFrames.front());
        EXPECT_EQ(r.stayFrames.back() + 1, r.exitFrames.front());
        EXPECT_EQ(static_cast<int64_t>(r.stayFrames.size()), r.exitFrames.front() - r.enterFrames.front());
        EXPECT_NEAR(static_cast<double>(r.stayFrames.size()), 30.0, 2.0);  // 3 m of overlap at 0.1 m per step
    }
    EXPECT_EQ(Rec(zone).triggerOthers.front(), "Glider");
    EXPECT_EQ(Rec(glider).triggerOthers.front(), "Zone");
    EXPECT_TRUE(Rec(zone).contacts.empty());
    EXPECT_NEAR(Body(glider).Velocity().x, 5.0f, 1e-5f) << "a trigger never pushes";
}

TEST_F(TriggerTest, OverlapIsExactNotJustTheBoundingBoxes) {
    // A volume turned 45 degrees about y: its bounds reach the corner where the box sits, the volume does not.
    Zone({0, 0, 0}, {2, 2, 2}, glm::angleAxis(glm::radians(45.0f), Vec3(0, 1, 0)));
    GameObject* box = Box("Box", {1.3f, 0, 1.3f});
    Body(box).SetUseGravity(false);
    h.Frames(5);
    EXPECT_TRUE(Rec(box).enterFrames.empty());
    EXPECT_TRUE(Rec(box).stayFrames.empty());
}

TEST_F(TriggerTest, ABodyRestingInsideAVolumeKeepsReportingStayAfterItFallsAsleep) {
    Floor();
    GameObject* zone = Zone({0, 0.5f, 0}, {4, 2, 4});
    GameObject* box = Box("Box", {0, 0.5f, 0});
    ASSERT_TRUE(h.FramesUntil([&] { return Body(box).IsSleeping(); }, 400));
    const size_t before = Rec(zone).stayFrames.size();
    h.Frames(10);
    EXPECT_EQ(Rec(zone).stayFrames.size(), before + 10);
    EXPECT_TRUE(Rec(zone).exitFrames.empty());
}

TEST_F(TriggerTest, AKinematicBodyMovedIntoAVolumeIsReported) {
    GameObject* zone = Zone({0, 0, 0}, {2, 2, 2});
    GameObject* mover = Box("Mover", {-3, 0, 0});
    Body(mover).SetKinematic(true);
    for (int i = 0; i < 30 && Rec(zone).enterFrames.empty(); ++i) {
        Body(mover).MovePosition({-3 + 0.1f * static_cast<float>(i + 1), 0, 0});
        h.Frame();
    }
    EXPECT_EQ(Rec(zone).enterFrames.size(), 1u);
    EXPECT_LT(mover->GetTransform().Position().x, -1.35f);  // reported as soon as it reaches the volume
}

TEST_F(TriggerTest, LeavingTheWorldInsideAVolumeReportsTheExit) {
    GameObject* zone = Zone({0, 0, 0}, {2, 2, 2});
    GameObject* glider = Glider({0, 0, 0}, 0);
    h.Frames(3);
    ASSERT_EQ(Rec(zone).enterFrames.size(), 1u);
    glider->SetActive(false);
    h.Frames(2);
    EXPECT_EQ(Rec(zone).exitFrames.size(), 1u);
    const size_t stays = Rec(zone).stayFrames.size();
    h.Frames(5);
    EXPECT_EQ(Rec(zone).stayFrames.size(), stays);

    glider->SetActive(true);  // back in the world, and back inside
    h.Frames(2);
    EXPECT_EQ(Rec(zone).enterFrames.size(), 2u);
}

TEST_F(TriggerTest, AVolumeThatDestroysItselfInStayHearsNothingMore) {
    GameObject* zone = Zone({0, 0, 0}, {2, 2, 2});
    Box("A", {0.6f, 0, 0});
    Box("B", {-0.6f, 0, 0});
    for (const char* n : {"A", "B"}) GameObject::Find(n)->GetComponent<Rigidbody>()->SetUseGravity(false);
    int stays = 0;
    Rec(zone).onStay = [&](Recorder& r, Collider&) {
        ++stays;
        GameObject::Destroy(&r.Owner());  // the game is lost once
    };
    h.Frames(3);
    EXPECT_EQ(stays, 1);
    EXPECT_EQ(GameObject::Find("Zone"), nullptr);
}

}  // namespace
}  // namespace engine::physics_test
