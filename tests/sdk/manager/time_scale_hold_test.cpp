/*
 * Checks how popups share one hold on the game's time scale. Each Acquire takes one off the scale
 * but stops at zero, and once all holders have released, the exact earlier scale is back. A table
 * of scales and holder counts drives the balanced case, and a separate test releases without a
 * holder.
 */
#include "sdk/manager/time_scale_hold.h"

#include "engine/core/time.h"
#include "tests/sdk/support/sdk_harness.h"

#include <gtest/gtest.h>

namespace {

using ZenkoSDK::TimeScaleHold;

struct HoldCase {
    const char* name;
    float before;     // the game's time scale when the first popup shows
    int holders;      // popups up at once
    // The earlier scale minus the holders, but at least zero: 2.5 with two holders gives 0.5, and
    // 0.25 with two gives 0.
    float whileHeld;  // the time scale while they are all up
};

class TimeScaleHoldTest : public ::testing::TestWithParam<HoldCase> {
protected:
    sdktest::SdkHarness sdk;
};

TEST_P(TimeScaleHoldTest, LowersByOnePerHolderNeverBelowZeroAndRestoresExactly) {
    const HoldCase& c = GetParam();
    engine::Time::SetTimeScale(c.before);
    for (int i = 0; i < c.holders; ++i) TimeScaleHold::Acquire();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), c.whileHeld);
    EXPECT_GE(engine::Time::TimeScale(), 0.0f);
    for (int i = 0; i < c.holders; ++i) {
        TimeScaleHold::Release();
        EXPECT_GE(engine::Time::TimeScale(), 0.0f);
    }
    // Compared exactly. Adding one per release to the clamped 0.25 would end at 2, so the earlier
    // scale cannot be worked out from the lowered one.
    EXPECT_EQ(engine::Time::TimeScale(), c.before);
    EXPECT_EQ(TimeScaleHold::Holders(), 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, TimeScaleHoldTest,
                         ::testing::Values(HoldCase{"Normal", 1, 1, 0}, HoldCase{"Nested", 1, 3, 0},
                                           HoldCase{"AlreadyPaused", 0, 1, 0}, HoldCase{"SlowMotion", 0.25f, 2, 0},
                                           HoldCase{"FastForward", 2.5f, 1, 1.5f}, HoldCase{"FastForwardNested", 2.5f, 2, 0.5f}),
                         [](const auto& info) { return info.param.name; });

TEST(TimeScaleHoldUnbalancedTest, AReleaseWithoutAHolderChangesNothing) {
    sdktest::SdkHarness sdk;
    engine::Time::SetTimeScale(0.5f);
    TimeScaleHold::Release();
    EXPECT_EQ(engine::Time::TimeScale(), 0.5f);
    EXPECT_EQ(TimeScaleHold::Holders(), 0);
    EXPECT_TRUE(sdk.H().Log().ContainsSubstring("released more often than acquired"));
}

}  // namespace
