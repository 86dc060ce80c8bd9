// Frame timing with made-up monotonic clock readings: no test here waits for real time.
#include "engine/core/frame_clock.h"

#include <gtest/gtest.h>

#include <optional>

using engine::FrameClock;
using engine::FrameClockSettings;
using Steady = FrameClock::Steady;

namespace {

// Counts from the steady clock's epoch, which serves as time zero in all these tests. The cast
// cuts off anything smaller than a clock tick, which is why measured times are compared with a
// tolerance.
Steady::time_point At(double seconds) {
    return Steady::time_point{} + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(seconds));
}

// Seconds from the clock's start to a planned frame start, or -1 for "at once".
double Seconds(std::optional<Steady::time_point> t) { return t ? std::chrono::duration<double>(*t - At(0)).count() : -1.0; }

// A clock of a window (or offscreen surface) that measures its frames, after its first frame at 0.
FrameClock WindowClockAfterAFirstFrame(bool paced) {
    FrameClockSettings settings;
    settings.fixedStep = false;
    settings.fixedRealTime = false;
    settings.headless = false;
    settings.paced = paced;
    FrameClock clock(settings, At(0));
    // Uses up the first frame, which has no earlier one to measure from, so the caller's next
    // BeginFrame yields a true interval.
    clock.BeginFrame(At(0));
    return clock;
}

TEST(FrameClock, AMeasuredFrameStepsTheGameAtMostATenthOfASecondButCountsAllItsRealTime) {
    // Step and real time part ways at both ends of the range. A 0.25 s frame steps the game by 0.1
    // s but reports 0.25 s of real time, and a frame of no length still steps by kMinStep while
    // its real time stays 0.
    struct Case {
        double frameSeconds;
        float step, real;
    };
    for (const Case& c : {Case{1.0 / 60, 1.0f / 60, 1.0f / 60}, Case{0.25, 0.1f, 0.25f}, Case{2.0, 0.1f, 2.0f},
                          Case{0.0, FrameClock::kMinStep, 0.0f}}) {
        FrameClockSettings settings;
        settings.fixedStep = false;
        settings.fixedRealTime = false;
        settings.headless = false;
        FrameClock clock(settings, At(0));
        const engine::FrameTimes first = clock.BeginFrame(At(0));
        EXPECT_FLOAT_EQ(first.realSeconds, settings.frameTime) << "the first frame has nothing to measure";
        const engine::FrameTimes t = clock.BeginFrame(At(c.frameSeconds));
        EXPECT_NEAR(t.stepSeconds, c.step, 1e-6) << c.frameSeconds;
        EXPECT_NEAR(t.realSeconds, c.real, 1e-6) << c.frameSeconds;
    }
}

TEST(FrameClock, SlowFramesAddUpToTheMonotonicClocksTime) {
    FrameClock clock = WindowClockAfterAFirstFrame(false);
    double real = 0, step = 0;
    // Each 0.25 s frame is over the step limit, so twelve of them give 12 x 0.25 = 3 s of real
    // time but 12 x 0.1 = 1.2 s of game time.
    for (int i = 1; i <= 12; ++i) {  // 3 s of frames at 4 fps
        const engine::FrameTimes t = clock.BeginFrame(At(0.25 * i));
        real += t.realSeconds;
        step += t.stepSeconds;
    }
    EXPECT_NEAR(real, 3.0, 1e-4) << "a 3 s real-time wait must take 3 s of the wall clock";
    EXPECT_NEAR(step, 1.2, 1e-4) << "the game itself steps at most 0.1 s per frame";
}

TEST(FrameClock, AFixedFrameTimeAdvancesTheGameByExactlyThatTimeAndRealTimeTooWhereAsked) {
    for (const bool fixedRealTime : {true, false}) {
        FrameClockSettings settings;
        settings.fixedStep = true;
        settings.fixedRealTime = fixedRealTime;
        settings.frameTime = 0.02f;
        FrameClock clock(settings, At(0));
        clock.BeginFrame(At(0));
        double previous = 0;
        // Uneven on purpose: the intervals are 0.001, 0.499 and 0.02 s. The game step stays 0.02 s
        // through all of them, while real time follows the intervals unless it is fixed as well.
        for (double now : {0.001, 0.5, 0.52}) {
            const engine::FrameTimes t = clock.BeginFrame(At(now));
            EXPECT_FLOAT_EQ(t.stepSeconds, 0.02f);
            EXPECT_NEAR(t.realSeconds, fixedRealTime ? 0.02 : now - previous, 1e-6) << now;
            previous = now;
        }
    }
}

TEST(FrameClock, PacedFramesFollowTheTargetRateOrTheDefaultRateAndUnpacedOnesNeverWait) {
    struct Case {
        const char* name;
        bool headless;
        bool paced;
        int targetFrameRate;
        double nextStart;  // -1: at once
    };
    for (const Case& c :
         {Case{"headless at its frame time", true, true, -1, 1.0 / 50}, Case{"headless unpaced", true, false, 60, -1},
          Case{"window before the game sets a rate (vsync not relied on)", false, true, -1, 1.0 / 60},
          Case{"window at the game's rate", false, true, 30, 1.0 / 30},
          Case{"offscreen or window unpaced", false, false, 60, -1}}) {
        FrameClockSettings settings;
        settings.headless = c.headless;
        settings.paced = c.paced;
        // Differs from the window's default of 1/60 s, so the table can tell which of the two a
        // clock fell back on when no target rate is given.
        settings.frameTime = 1.0f / 50;
        FrameClock clock(settings, At(0));
        clock.BeginFrame(At(0));
        // The plan counts from the frame's start at 0, not from the moment of asking at 0.002 s.
        // At 30 frames a second the answer is therefore 1/30 s, without the 2 ms added.
        EXPECT_NEAR(Seconds(clock.NextFrameStart(At(0.002), c.targetFrameRate)), c.nextStart, 1e-6) << c.name;
    }
}

TEST(FrameClock, ALateFrameStartsTheNextAtOnceWithoutABurstToCatchUp) {
    FrameClock clock = WindowClockAfterAFirstFrame(true);
    // The next frame was due at 1/60 s, long past by now, so there is no time to wait for.
    EXPECT_EQ(Seconds(clock.NextFrameStart(At(0.5), 60)), -1.0) << "the frame took half a second";
    clock.BeginFrame(At(0.5));
    // The schedule starts afresh from the late frame at 0.5 s; the frames missed before it are not
    // made up.
    EXPECT_NEAR(Seconds(clock.NextFrameStart(At(0.505), 60)), 0.5 + 1.0 / 60, 1e-6);
    // Frames that keep to the rate keep to its cadence, however late each wake-up was.
    clock.BeginFrame(At(0.5 + 1.0 / 60 + 0.002));
    // The frame planned for 0.5167 s woke 2 ms late, yet the next is planned for 0.5333 s, not
    // 0.5353 s. Counting from the actual wake-up would let small delays pile up and lower the
    // rate.
    EXPECT_NEAR(Seconds(clock.NextFrameStart(At(0.53), 60)), 0.5 + 2.0 / 60, 1e-6);
}

}  // namespace
