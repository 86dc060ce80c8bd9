/*
 * Checks the easing curves and their names through ApplyEase, EaseName and ParseEase. One shared
 * table drives both the endpoint and clamping test and the name round trip, so an ease added to it
 * gets those checks. A second table pins values at points inside the span for chosen curves.
 */
#include "engine/anim/ease.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

const Ease kAll[] = {Ease::Linear,    Ease::Constant,  Ease::Smooth,   Ease::InQuad,     Ease::OutQuad,
                     Ease::InOutQuad, Ease::InCubic,   Ease::OutCubic, Ease::InOutCubic, Ease::InSine,
                     Ease::OutSine,   Ease::InOutSine, Ease::OutBack};

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOneAndClampsOutsideTheSpan) {
    for (Ease e : kAll) {
        SCOPED_TRACE(std::string(EaseName(e)));
        EXPECT_NEAR(ApplyEase(e, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(ApplyEase(e, 1.0f), 1.0f, 1e-6f);
        EXPECT_NEAR(ApplyEase(e, -3.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(ApplyEase(e, 7.0f), 1.0f, 1e-6f);
    }
}

TEST(Ease, MidpointsHaveTheirShape) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Smooth at 0.25 matches 3t² - 2t³: 0.1875 - 0.03125 = 0.15625. Constant still gives 0 at
    // 0.99, and jumps to 1 only at the end.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},     {Ease::Constant, 0.99f, 0.0f}, {Ease::Smooth, 0.25f, 0.15625f},
        {Ease::Smooth, 0.5f, 0.5f},       {Ease::InQuad, 0.5f, 0.25f},   {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InCubic, 0.5f, 0.125f}, {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutSine, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} at {}", EaseName(c.ease), c.t));
        EXPECT_NEAR(ApplyEase(c.ease, c.t), c.expected, 1e-5f);
    }
    EXPECT_GT(ApplyEase(Ease::OutBack, 0.7f), 1.0f) << "OutBack overshoots before settling";
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreRefused) {
    for (Ease e : kAll) {
        Ease parsed = Ease::Linear;
        ASSERT_TRUE(ParseEase(EaseName(e), parsed)) << EaseName(e);
        EXPECT_EQ(parsed, e);
    }
    // A refused name must leave the out parameter alone. OutBack is used so that a silent fallback
    // to Linear would show.
    Ease untouched = Ease::OutBack;
    EXPECT_FALSE(ParseEase("bouncy", untouched));
    EXPECT_EQ(untouched, Ease::OutBack);
}

}  // namespace
}  // namespace engine
