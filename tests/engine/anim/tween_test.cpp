/*
 * Drives tweens on real transforms by stepping a test harness frame by frame, then compares the
 * transform, the handle and the count of active tweens. The fixture supplies a camera object with
 * a tilted start rotation, so that returning to the start differs from returning to identity. The
 * tests cover how a tween ends (by running out, Kill, Complete, KillAll or loss of its target),
 * how overlapping punches settle, and how time scale affects progress. Frame counts are chosen
 * against durations at 60 frames a second, so changing one means recomputing the other.
 */
#include "engine/anim/tween.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/testing/test_harness.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

float AngleBetween(const Quat& a, const Quat& b) {
    // The angle between two unit quaternions is 2·acos(|dot|). The absolute value is needed
    // because q and -q are the same rotation, and the min because rounding can push the dot above
    // 1, where acos returns NaN.
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

class TweenTest : public ::testing::Test {
protected:
    // Declared first because members are initialised in order: the harness is there before
    // GameObject::Create runs, and t in turn needs camera.
    testing::Harness h;  // 1/60 s frames
    GameObject* camera = GameObject::Create("Main Camera");
    Transform& t = camera->GetTransform();
    Quat start = QuatFromEulerDegrees({30, 10, 0});
    void SetUp() override { t.SetLocalRotation(start); }
};

TEST_F(TweenTest, PunchRotationSwingsAwayAndEndsExactlyOnTheStartRotation) {
    TweenHandle punch = Tween::PunchRotation(t, {-2, 0, 0}, 0.2f);
    EXPECT_TRUE(punch.IsActive());
    float largest = 0;
    // Eleven frames are 0.183 s, just inside the 0.2 s punch, so each sample is taken while it
    // runs. The two frames further down carry it past the end.
    for (int i = 0; i < 11; ++i) {
        h.Frame();
        largest = std::max(largest, AngleBetween(t.LocalRotation(), start));
    }
    EXPECT_GT(largest, 0.5f) << "the camera visibly shakes";
    EXPECT_LE(largest, 2.0f + 1e-3f) << "never further than the punch";
    h.Frames(2);
    EXPECT_FALSE(punch.IsActive());
    EXPECT_EQ(t.LocalRotation(), start) << "exactly the rotation it started from";
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

// Shakes its own object from its first update, as a door does when it opens.
struct ShakeOnFirstUpdate : Component {
    bool done = false;
    void OnUpdate() override {
        if (done) return;
        done = true;
        Tween::PunchRotation(GetTransform(), {-2, 0, 0}, 0.2f);
    }
};

TEST_F(TweenTest, TweenMadeDuringAFrameStartsMovingInTheNextFrame) {
    camera->AddComponent<ShakeOnFirstUpdate>();
    h.Frame();
    EXPECT_EQ(t.LocalRotation(), start);
    h.Frame();
    EXPECT_NE(t.LocalRotation(), start);
}

TEST_F(TweenTest, DestroyingTheTargetEndsTheTweenWithoutTouchingIt) {
    TweenHandle punch = Tween::PunchRotation(t, {-3, 0, 0}, 0.5f);
    TweenHandle move = Tween::Move(t, {0, 5, 0}, 0.5f);
    h.Frames(3);
    GameObject::Destroy(camera);
    h.Frame();  // destroyed at the end of this frame
    EXPECT_FALSE(punch.IsActive());
    EXPECT_FALSE(move.IsActive());
    h.Frames(40);
    punch.Complete();  // harmless on a tween whose target is gone
    punch.Kill();
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, KilledPunchStaysWhereItIsAndCompletedPunchRestores) {
    TweenHandle killed = Tween::PunchRotation(t, {-5, 0, 0}, 0.5f, 4);
    h.Frames(4);
    const Quat shaken = t.LocalRotation();
    ASSERT_GT(AngleBetween(shaken, start), 0.1f);
    killed.Kill();
    h.Frames(5);
    EXPECT_EQ(t.LocalRotation(), shaken);

    // Kill left the shaken rotation in place, so the start is put back before the second punch,
    // which is expected to end on it.
    t.SetLocalRotation(start);
    TweenHandle completed = Tween::PunchRotation(t, {-5, 0, 0}, 0.5f, 4);
    int completions = 0;
    // The callback has no owner object, and it must still run: a null owner is not treated as a
    // destroyed one.
    completed.OnComplete(Callback<>::Make<GameObject>(nullptr, "count", [&] { ++completions; }));
    h.Frames(4);
    completed.Complete();
    EXPECT_EQ(t.LocalRotation(), start);
    EXPECT_EQ(completions, 1);
    // Forty frames outlast the 30 the punch would have taken, so a second completion at its
    // natural end would be counted.
    h.Frames(40);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, PunchesInQuickSuccessionDoNotDrift) {
    for (int i = 0; i < 5; ++i) {
        Tween::PunchRotation(t, {-2, 0, 0}, 0.2f);
        // A punch lasts 12 frames but the next begins after 3, while the transform is still
        // turned. A punch that took that turned rotation as its resting one would end away from
        // start.
        h.Frames(3);
    }
    h.Frames(30);
    EXPECT_EQ(t.LocalRotation(), start);
}

TEST_F(TweenTest, TimeScaleZeroHoldsTweensUnlessUnscaled) {
    TweenHandle scaled = Tween::MoveLocal(t, {6, 0, 0}, 1.0f, Ease::Linear);
    GameObject* other = GameObject::Create("Fader");
    TweenHandle unscaled = Tween::Scale(other->GetTransform(), {3, 3, 3}, 1.0f, Ease::Linear).SetTimeMode(TimeMode::Unscaled);
    h.Frames(30);
    const float x = t.LocalPosition().x;
    // Half of the one-second linear move to x = 6 is 3. One frame moves 0.1, so the tolerance
    // allows for being a single frame off.
    EXPECT_NEAR(x, 3.0f, 0.11f);
    Time::SetTimeScale(0);
    // Both tweens have about 30 frames left here, so 40 are enough for the unscaled one to finish
    // while the scaled one stands still.
    h.Frames(40);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, x);
    EXPECT_FALSE(unscaled.IsActive()) << "the unscaled tween finished during the pause";
    EXPECT_EQ(other->GetTransform().LocalScale(), Vec3(3, 3, 3));
    Time::SetTimeScale(1);
    h.Frames(40);
    EXPECT_EQ(t.LocalPosition(), Vec3(6, 0, 0));
}

TEST_F(TweenTest, MoveScaleAndRotateReachTheirTargetsAlongTheirEase) {
    GameObject* parent = GameObject::Create("Board");
    parent->GetTransform().SetPosition({10, 0, 0});
    GameObject* child = GameObject::Create("Child", &parent->GetTransform());
    TweenHandle move = Tween::Move(child->GetTransform(), {10, 0, 4}, 0.5f, Ease::InQuad);
    Tween::Scale(t, {2, 2, 2}, 0.5f, Ease::Linear);
    Tween::Rotate(child->GetTransform(), {0, 90, 0}, 0.5f, Ease::Linear);
    // Fifteen frames are 0.25 s, half of each tween. InQuad gives 0.5² = 0.25, so z is near 1,
    // while the linear scale is at 1.5. The next 16 frames go one past the end.
    h.Frames(15);
    EXPECT_NEAR(move.Elapsed(), 0.25f, 1e-3f);
    EXPECT_NEAR(child->GetTransform().Position().z, 4 * 0.25f, 0.05f) << "InQuad: a quarter of the way at half time";
    EXPECT_NEAR(t.LocalScale().x, 1.5f, 0.05f);
    h.Frames(16);
    EXPECT_EQ(child->GetTransform().LocalPosition().x, 0.0f) << "world (10, 0, 4) under a parent at x = 10";
    EXPECT_NEAR(glm::distance(child->GetTransform().Position(), Vec3(10, 0, 4)), 0.0f, 1e-4f);
    EXPECT_EQ(t.LocalScale(), Vec3(2, 2, 2));
    EXPECT_LT(AngleBetween(child->GetTransform().LocalRotation(), QuatFromEulerDegrees({0, 90, 0})), 1e-2f);
}

TEST_F(TweenTest, CompletionCallbackOfADestroyedObjectIsSkipped) {
    struct Listener : Component {
        int calls = 0;
        void Done() { ++calls; }
    };
    GameObject* listenerObject = GameObject::Create("Listener");
    auto* listener = listenerObject->AddComponent<Listener>();
    // The tween's target is the camera and only its callback belongs to the listener, so losing
    // the listener must drop the call but still let the scale reach its end.
    Tween::Scale(t, {2, 2, 2}, 0.1f).OnComplete(Callback<>::Bind(listener, &Listener::Done));
    GameObject::Destroy(listenerObject);
    h.Frames(20);
    EXPECT_EQ(t.LocalScale(), Vec3(2, 2, 2));
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, KillAllStopsEveryTweenOnATransform) {
    Tween::MoveLocal(t, {1, 0, 0}, 1.0f);
    Tween::Scale(t, {2, 2, 2}, 1.0f);
    // No frame has run yet, so the final scale can only come from completing the tweens. The
    // result is the number of tweens ended.
    EXPECT_EQ(Tween::KillAll(t, /*complete=*/true), 2);
    EXPECT_EQ(t.LocalScale(), Vec3(2, 2, 2));
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

}  // namespace
}  // namespace engine
