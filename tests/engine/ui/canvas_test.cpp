/*
 * Checks how a canvas turns the screen size into a scale factor, and in what order root canvases
 * are listed. The expected factors fit a 540 x 960 reference: width / 540 at match 0, height / 960
 * at match 1. Screen size goes in through the harness options, so a new harness is built for each
 * case before its canvas.
 */
#include "engine/ui/canvas.h"

#include "ui_test_util.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

// One screen size in pixels, the width-to-height match from 0 to 1, and the expected pixels per
// canvas unit.
struct ScaleCase {
    Vec2 screen;
    float match;
    float expected;
};

class CanvasScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScaleTest, ScaleFactorFollowsTheMatchedScreenSide) {
    const ScaleCase& c = GetParam();
    engine::testing::HarnessOptions options;
    options.screenSize = c.screen;
    engine::testing::Harness h(options);
    Canvas* canvas = uitest::MakeCanvas();
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->ScaleFactor(), c.expected, 1e-4f);
    // Scaling the root rectangle back must cover the screen: 1080 x 2400 at match 1 is 432 x 960
    // units, times 2.5.
    const UISpace root = canvas->RootSpace();
    EXPECT_NEAR(root.ScreenBounds().max.x, c.screen.x, 1e-2f);
    EXPECT_NEAR(root.ScreenBounds().max.y, c.screen.y, 1e-2f);
}

TEST(CanvasShrinkToFit, AWideScreenScalesByItsHeightAndANarrowOneAsBefore) {
    const ScaleCase cases[] = {{{1280, 720}, 0, 0.75f}, {{540, 960}, 0, 1}, {{1080, 2400}, 0, 2}, {{768, 1024}, 0, 1.0666667f}};
    for (const ScaleCase& c : cases) {
        engine::testing::HarnessOptions options;
        options.screenSize = c.screen;
        engine::testing::Harness h(options);
        Canvas* canvas = uitest::MakeCanvas();
        // The smaller of the two ratios wins: 1280 x 720 gives 2.37 and 0.75, so 0.75, while 1080
        // x 2400 gives 2 and 2.5, so 2.
        canvas->shrinkToFit = true;
        EXPECT_NEAR(canvas->ScaleFactor(), c.expected, 1e-4f) << c.screen.x << "x" << c.screen.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaleTest,
                         ::testing::Values(ScaleCase{{540, 960}, 0, 1}, ScaleCase{{1080, 1920}, 0, 2},
                                           ScaleCase{{1080, 2400}, 0, 2}, ScaleCase{{1080, 2400}, 1, 2.5f},
                                           // Halfway blends logarithmically: the geometric mean.
                                           ScaleCase{{1080, 2400}, 0.5f, 2.2360680f}, ScaleCase{{270, 480}, 0.5f, 0.5f},
                                           // A screen not known yet keeps canvas units as pixels.
                                           ScaleCase{{0, 0}, 0, 1}),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) {
                             const ScaleCase& c = info.param;
                             // GoogleTest names must be unique and hold no dots, so the match is
                             // written as a percentage: 0.5 becomes Match50.
                             return fmt::format("Screen{}x{}Match{}", static_cast<int>(c.screen.x), static_cast<int>(c.screen.y),
                                                static_cast<int>(c.match * 100));
                         });

TEST(CanvasOrderTest, RootCanvasesSortBySortOrderThenEnableOrder) {
    engine::testing::Harness h;
    Canvas* a = uitest::MakeCanvas("A", 5);
    Canvas* b = uitest::MakeCanvas("B", -1);
    Canvas* c = uitest::MakeCanvas("C", 5);
    Canvas* nested = GameObject::Create("Nested", &a->GetTransform())->AddComponent<Canvas>();
    EXPECT_FALSE(nested->IsRoot());
    // B leads with -1; A and C tie at 5 and keep the order in which they were enabled. The nested
    // canvas is left out as it is not a root.
    EXPECT_EQ(Canvas::RootCanvasesInOrder(), (std::vector<Canvas*>{b, a, c}));
    a->Owner().SetActive(false);
    EXPECT_EQ(Canvas::RootCanvasesInOrder(), (std::vector<Canvas*>{b, c}));
}

}  // namespace
}  // namespace engine
