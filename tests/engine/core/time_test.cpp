/*
 * Checks how game time, real time and fixed steps advance at different time scales and frame
 * lengths. Time is static, so each case builds its own Harness before it sets the scale, and time
 * then moves only by the frames the test runs.
 */
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/testing/test_harness.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
struct StepCounter : Component {
    int fixed = 0;
    void OnFixedUpdate() override { ++fixed; }
};
}  // namespace

TEST(Time, FixedStepsFollowScaledTime) {
    struct Case {
        float scale;
        int frames;
        int expectedSteps;
    };
    // 60 frames make one second, which holds 50 fixed steps of 0.02 s; half scale gives 25 and
    // zero gives none. One step of tolerance covers what is left over at the end.
    for (const Case c : {Case{1.0f, 60, 50}, Case{0.5f, 60, 25}, Case{0.0f, 60, 0}}) {
        engine::testing::Harness h;
        auto* counter = GameObject::Create("C")->AddComponent<StepCounter>();
        Time::SetTimeScale(c.scale);
        h.Frames(c.frames);
        EXPECT_NEAR(counter->fixed, c.expectedSteps, 1) << "time scale " << c.scale;
    }
}

TEST(Time, NegativeTimeScaleIsRefused) {
    engine::testing::Harness h;
    Time::SetTimeScale(-1);
    // A negative scale reads back as 0, so time stands still and does not run backwards.
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_TRUE(h.Log().ContainsSubstring("refused"));
}

TEST(Time, DeltaTimeIsScaledAndUnscaledIsNot) {
    engine::testing::Harness h(engine::testing::HarnessOptions{.frameTime = 0.1f});
    Time::SetTimeScale(0.5f);
    h.Frame();
    // 0.1 s * 0.5 = 0.05 s.
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.1f);
    EXPECT_EQ(Time::FrameCount(), 1);
}

TEST(Time, RealTimeWaitsFollowRealTimeWhenFramesStepTheGameLess) {
    // Four frames of a quarter second each on a machine that can only do 4 fps: the game steps 0.1 s per
    // frame, real time 0.25 s.
    engine::testing::Harness h;
    struct Waiter : Component {
        bool realDone = false;
        bool scaledDone = false;
        void OnStart() override {
            StartRoutine(Real());
            StartRoutine(Scaled());
        }
        Routine Real() {
            co_await WaitRealSeconds{1};
            realDone = true;
        }
        Routine Scaled() {
            co_await WaitSeconds{1};
            scaledDone = true;
        }
    };
    auto* waiter = GameObject::Create("W")->AddComponent<Waiter>();
    // The first argument is the game's step, the second the real time passed. Five frames give 5 *
    // 0.1 = 0.5 s and 5 * 0.25 = 1.25 s, so only the real wait of 1 s can end.
    for (int i = 0; i < 5; ++i) h.GetEngine().RunFrame(0.1f, 0.25f);
    EXPECT_TRUE(waiter->realDone) << "1 s of real time has passed";
    EXPECT_FALSE(waiter->scaledDone) << "only 0.5 s of game time has";
    EXPECT_NEAR(Time::RealNow(), 1.25, 1e-5);
    EXPECT_NEAR(Time::Now(), 0.5, 1e-5);
    // The unscaled delta is the real length of the frame, not the game's step before scaling.
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.25f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.1f);
}
