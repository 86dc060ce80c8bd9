/*
 * Checks a keyed curve's value between, on and outside its keys. A key's ease shapes the span that
 * starts at it, and times outside the keys hold the nearest end value.
 */
#include "engine/anim/animation_curve.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(AnimationCurve, SamplesLinearAndSmoothSpansAndHoldsTheEnds) {
    // 0 -> 10 over [0, 1] linearly, then 10 -> 20 over [1, 3] smoothly.
    AnimationCurve curve({{0, 0, Ease::Linear}, {1, 10, Ease::Smooth}, {3, 20, Ease::Linear}});
    struct Case {
        float time;
        float value;
    };
    // At 1.5 the second span is a quarter done: 10 + 10 * 0.15625 = 11.5625.
    const Case cases[] = {
        {-1, 0}, {0, 0},  {0.25f, 2.5f}, {0.5f, 5}, {1, 10}, {1.5f, 11.5625f},  // smoothstep(0.25) = 0.15625 of the way
        {2, 15}, {3, 20}, {4, 20},
    };
    for (const Case& c : cases) EXPECT_NEAR(curve.Evaluate(c.time), c.value, 1e-4f) << "at t = " << c.time;
}

TEST(AnimationCurve, ConstantSpanHoldsUntilTheNextKey) {
    // The jump comes exactly at the next key's time, not after it.
    AnimationCurve curve({{0, 1, Ease::Constant}, {1, 5}});
    EXPECT_FLOAT_EQ(curve.Evaluate(0.999f), 1.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurve, KeysAddedOutOfOrderAreSortedAndAKeyAtTheSameTimeReplaces) {
    AnimationCurve curve;
    curve.AddKey(2, 20);
    curve.AddKey(0, 0);
    curve.AddKey(2, 40);
    ASSERT_EQ(curve.Keys().size(), 2u);
    EXPECT_FLOAT_EQ(curve.EndTime(), 2.0f);
    // Halfway from 0 to 40 is 20; the replaced value would have given 10.
    EXPECT_FLOAT_EQ(curve.Evaluate(1), 20.0f);
}

TEST(AnimationCurve, EmptyAndSingleKeyCurves) {
    // Without keys the value is 0.
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(3), 0.0f);
    EXPECT_FLOAT_EQ(AnimationCurve::Constant(7).Evaluate(-5), 7.0f);
    EXPECT_FLOAT_EQ(AnimationCurve::Constant(7).Evaluate(5), 7.0f);
}

}  // namespace
}  // namespace engine
