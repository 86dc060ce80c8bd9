// The adaptive 3D resolution steps down while frames run late, back up when there is room, and never
// leaves [minimum, maximum].
#include "engine/render/adaptive_resolution.h"

#include <gtest/gtest.h>

#include <algorithm>

using engine::AdaptiveResolution;

namespace {
constexpr double kBudget = 1.0 / 60.0;

float Frames(AdaptiveResolution& r, double seconds, int frames) {
    for (int i = 0; i < frames; ++i) r.Next(seconds);
    return r.Scale();
}

// A device whose frames cost `atFullScale` seconds at full resolution and less with fewer pixels.
// The two frames after a step, which draw the whole scene again at the new scale: as heavy as they come,
// and not counted.
void StepRedraw(AdaptiveResolution& r) { Frames(r, kBudget * 3, 2); }

float FramesWithPixels(AdaptiveResolution& r, double atFullScale, int frames) {
    for (int i = 0; i < frames; ++i) r.Next(atFullScale * r.Scale() * r.Scale());
    return r.Scale();
}
}  // namespace

TEST(AdaptiveResolution, FramesWithinTheBudgetStayAtFullResolution) {
    AdaptiveResolution r(0.6f, kBudget);
    EXPECT_FLOAT_EQ(Frames(r, kBudget * 0.8, 600), 1.0f);
}

TEST(AdaptiveResolution, LateFramesStepDownToTheMinimumAndNoFurther) {
    AdaptiveResolution r(0.6f, kBudget);
    EXPECT_FLOAT_EQ(Frames(r, kBudget * 2, 1), 1.0f);
    EXPECT_FLOAT_EQ(Frames(r, kBudget * 2, 1), 0.9f);  // one step at the second late frame
    EXPECT_FLOAT_EQ(Frames(r, kBudget * 2, 600), 0.6f);
}

// The step down comes at the second late frame of a window, wherever in the window it falls, and the
// next window starts from there.
TEST(AdaptiveResolution, TheSecondLateFrameStepsDownAtOnce) {
    struct Case {
        int fastBefore, fastBetween;
    };
    for (const Case& c : {Case{0, 0}, Case{3, 0}, Case{0, 10}, Case{12, 5}, Case{1, 17}}) {
        AdaptiveResolution r(0.6f, kBudget);
        Frames(r, kBudget * 0.7, c.fastBefore);
        r.Next(kBudget * 1.5);
        Frames(r, kBudget * 0.7, c.fastBetween);
        EXPECT_FLOAT_EQ(r.Scale(), 1.0f) << c.fastBefore << " " << c.fastBetween;
        EXPECT_FLOAT_EQ(r.Next(kBudget * 1.5), 0.9f) << c.fastBefore << " " << c.fastBetween;
        StepRedraw(r);
        EXPECT_FLOAT_EQ(r.Scale(), 0.9f) << c.fastBefore << " " << c.fastBetween;
        // A fresh window: one more late frame is not yet a late window.
        EXPECT_FLOAT_EQ(r.Next(kBudget * 1.5), 0.9f) << c.fastBefore << " " << c.fastBetween;
        EXPECT_FLOAT_EQ(r.Next(kBudget * 1.5), 0.8f) << c.fastBefore << " " << c.fastBetween;
    }
}

// A step draws the whole scene again at the new scale, so that frame and the next run late: the cost of
// the step, not of the scale. Frames that fit at 0.9 stay at 0.9, and the step's frames are not kept as
// heavy frames to fit.
TEST(AdaptiveResolution, AStepsOwnRedrawDoesNotStepAgain) {
    AdaptiveResolution r(0.5f, kBudget);
    ASSERT_FLOAT_EQ(FramesWithPixels(r, kBudget * 1.1, 2), 0.9f);  // at 0.9 they take 0.89 of the budget
    StepRedraw(r);
    EXPECT_FLOAT_EQ(FramesWithPixels(r, kBudget * 1.1, 600), 0.9f);
}

// Tests step the scale by hand: a held scale stays whatever frames cost, within the lowest and highest.
TEST(AdaptiveResolution, AHeldScaleStaysWithinTheBounds) {
    struct Case {
        float held, expected;
    };
    for (const Case& c : {Case{0.8f, 0.8f}, Case{1.0f, 1.0f}, Case{0.2f, 0.6f}, Case{1.5f, 1.0f}}) {
        AdaptiveResolution r(0.6f, kBudget);
        r.Hold(c.held);
        EXPECT_FLOAT_EQ(Frames(r, kBudget * 3, 200), c.expected) << c.held;
        EXPECT_FLOAT_EQ(Frames(r, kBudget * 0.1, 2000), c.expected) << c.held;
    }
}

// Once the slow frames have left the last half minute.
TEST(AdaptiveResolution, RoomToSpareClimbsBackToFullResolution) {
    AdaptiveResolution r(0.5f, kBudget);
    FramesWithPixels(r, kBudget * 3, 600);
    ASSERT_FLOAT_EQ(r.Scale(), 0.5f);
    EXPECT_LT(FramesWithPixels(r, kBudget * 0.3, 1800), 1.0f);
    EXPECT_FLOAT_EQ(FramesWithPixels(r, kBudget * 0.3, 1200), 1.0f);
}

TEST(AdaptiveResolution, ASingleSlowFrameAmongFastOnesChangesNothing) {
    AdaptiveResolution r(0.6f, kBudget);
    Frames(r, kBudget * 0.7, 100);
    r.Next(kBudget * 3);
    EXPECT_FLOAT_EQ(Frames(r, kBudget * 0.7, 100), 1.0f);
}

// Most frames fit, but every eighth runs late: the average stays within the budget while a player sees
// a stutter every few frames.
TEST(AdaptiveResolution, RepeatedLateFramesStepDownEvenWhenTheAverageFits) {
    AdaptiveResolution r(0.6f, kBudget);
    for (int i = 0; i < 40; ++i) r.Next(i % 8 == 7 ? kBudget * 1.3 : kBudget * 0.7);
    EXPECT_FLOAT_EQ(r.Scale(), 0.8f);
}

TEST(AdaptiveResolution, ItClimbsBackOnlyAfterThreeCalmWindowsInARow) {
    AdaptiveResolution r(0.6f, kBudget);
    ASSERT_FLOAT_EQ(Frames(r, kBudget * 2, 2), 0.9f);
    StepRedraw(r);
    EXPECT_FLOAT_EQ(Frames(r, kBudget * 0.3, 59), 0.9f);
    EXPECT_FLOAT_EQ(Frames(r, kBudget * 0.3, 1), 0.95f);
    StepRedraw(r);
    // A window with a frame above 60% of the budget starts the count again.
    Frames(r, kBudget * 0.3, 40);
    Frames(r, kBudget * 0.7, 20);
    EXPECT_FLOAT_EQ(Frames(r, kBudget * 0.3, 40), 0.95f);
    // Full resolution was left for running late at frame 2: it is not taken again before frame 302, and
    // then at the end of a window (the two frames after each step shift the windows by two).
    EXPECT_FLOAT_EQ(Frames(r, kBudget * 0.3, 20), 0.95f);
    EXPECT_FLOAT_EQ(Frames(r, kBudget * 0.3, 116), 0.95f);  // frame 302
    EXPECT_FLOAT_EQ(Frames(r, kBudget * 0.3, 4), 1.0f);
}

// Calm stretches come between the frames that draw everything: a scale that ran late is tried again
// after 5 s, then after 10 s, so a scale that does not fit costs fewer late frames each time.
TEST(AdaptiveResolution, AScaleLeftForRunningLateWaitsTwiceAsLongEachTimeBeforeItIsTakenAgain) {
    AdaptiveResolution r(0.6f, kBudget);
    // Calm frames until full resolution is taken again: how many.
    const auto calmUntilFull = [&r] {
        int frames = 0;
        for (; r.Scale() < 1.0f && frames < 10000; ++frames) r.Next(kBudget * 0.3);
        return frames;
    };
    ASSERT_FLOAT_EQ(Frames(r, kBudget * 2, 2), 0.9f);
    const int firstWait = calmUntilFull();  // 0.95 never ran late: taken on the way
    EXPECT_GE(firstWait, 298);              // 300 frames from the step down
    EXPECT_LT(firstWait, 298 + 20);         // at the end of the first window after it
    StepRedraw(r);
    ASSERT_FLOAT_EQ(Frames(r, kBudget * 2, 2), 0.9f);
    const int secondWait = calmUntilFull();
    EXPECT_GE(secondWait, 598);
    EXPECT_LT(secondWait, 598 + 20);
}

// Every 5 s, half a second of frames that cost 1.3 budgets at full resolution (a merge's burst, the
// camera's travel), calm frames between them. The scale settles where the bursts fit (at 0.8 they take
// 83% of the budget), and stays there: climbing back between bursts would show the player late frames
// at each.
TEST(AdaptiveResolution, RecurringHeavyFramesHoldTheScaleWhereTheyFit) {
    AdaptiveResolution r(0.5f, kBudget);
    int late = 0;
    float highest = 0;
    for (int frame = 0; frame < 6000; ++frame) {
        const double atFull = frame % 300 < 30 ? kBudget * 1.3 : kBudget * 0.3;
        const double seconds = atFull * r.Scale() * r.Scale();
        if (frame >= 1200) {
            late += seconds > kBudget ? 1 : 0;
            highest = std::max(highest, r.Scale());
        }
        r.Next(seconds);
    }
    EXPECT_EQ(late, 0);
    EXPECT_FLOAT_EQ(highest, 0.8f);
    EXPECT_FLOAT_EQ(r.Scale(), 0.8f);
}

// One late frame in every window: no window holds two, and the average fits, yet the player sees a
// stutter every third of a second.
TEST(AdaptiveResolution, ALateFrameInWindowAfterWindowStepsDown) {
    AdaptiveResolution r(0.5f, kBudget);
    int lateAfterSettling = 0;
    for (int frame = 0; frame < 1200; ++frame) {
        const double atFull = frame % 20 == 10 ? kBudget * 1.2 : kBudget * 0.5;
        const double seconds = atFull * r.Scale() * r.Scale();
        if (frame >= 200) lateAfterSettling += seconds > kBudget ? 1 : 0;
        r.Next(seconds);
    }
    EXPECT_EQ(lateAfterSettling, 0);
    EXPECT_FLOAT_EQ(r.Scale(), 0.8f);
}

TEST(AdaptiveResolution, AMinimumOfOneKeepsFullResolutionHoweverLate) {
    AdaptiveResolution r(1.0f, kBudget);
    EXPECT_FLOAT_EQ(Frames(r, kBudget * 5, 600), 1.0f);
}

// A highest scale below 1 is where the scene starts and the ceiling it climbs back to; with the lowest
// equal to it, the scene is drawn at that resolution however fast or slow the frames are.
TEST(AdaptiveResolution, AHighestScaleIsTheStartAndTheCeiling) {
    struct Case {
        float lowest, highest;
        double seconds;
        float expected;
    };
    for (const Case& c :
         {Case{0.6f, 0.8f, kBudget * 0.3, 0.8f}, Case{0.6f, 0.8f, kBudget * 2, 0.6f}, Case{0.7f, 0.7f, kBudget * 0.3, 0.7f},
          Case{0.7f, 0.7f, kBudget * 5, 0.7f}, Case{0.9f, 0.7f, kBudget * 5, 0.7f}}) {
        AdaptiveResolution r(c.lowest, c.highest, kBudget);
        EXPECT_FLOAT_EQ(r.Scale(), c.highest) << c.lowest << " " << c.highest;
        EXPECT_FLOAT_EQ(Frames(r, c.seconds, 2000), c.expected) << c.lowest << " " << c.highest << " " << c.seconds;
    }
}
