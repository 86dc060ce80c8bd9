/*
 * Checks how RectTransform turns anchors, pivot, size and offset into screen pixels under a scaled
 * canvas. A table of cases covers the layout rule itself; the fixture tests then add nesting,
 * rotation and scale, an element with no canvas, and a change of parent. No test runs a frame:
 * rectangles are read straight after the fields are set and must already reflect them. Screen y
 * grows upward from the bottom-left corner.
 */
#include "engine/ui/rect_transform.h"

#include "ui_test_util.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Compares within a thousandth of a pixel, since scaling and rotation leave small rounding errors.
void ExpectRectNear(const UIRect& actual, const UIRect& expected) {
    EXPECT_NEAR(actual.min.x, expected.min.x, 1e-3f);
    EXPECT_NEAR(actual.min.y, expected.min.y, 1e-3f);
    EXPECT_NEAR(actual.max.x, expected.max.x, 1e-3f);
    EXPECT_NEAR(actual.max.y, expected.max.y, 1e-3f);
}

// Anchors and pivot are fractions, of the parent and of the element itself. sizeDelta and
// anchoredPosition are in canvas units, and expectedScreen is in pixels. The name becomes the
// test's suffix, so it must be unique.
struct LayoutCase {
    const char* name;
    Vec2 screen;
    float match;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    UIRect expectedScreen;
};

class RectLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RectLayoutTest, ScreenRectComesFromAnchorsPivotAndSizeUnderCanvasScaling) {
    const LayoutCase& c = GetParam();
    engine::testing::HarnessOptions options;
    options.screenSize = c.screen;
    engine::testing::Harness h(options);
    Canvas* canvas = uitest::MakeCanvas();
    canvas->matchWidthOrHeight = c.match;
    auto* rt = GameObject::Create("E", &canvas->GetTransform())->AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->sizeDelta = c.sizeDelta;
    rt->anchoredPosition = c.anchoredPosition;
    // The size is the anchor span plus sizeDelta, and the pivot sits at the anchor plus
    // anchoredPosition. BottomLeftOffset at scale 2 puts (10, 20) at pixel (20, 40), and 100 units
    // become 200 pixels. In StretchWithMargin, -20 takes 10 units, or 20 pixels, off each side.
    // The 120-unit bar matched to the height is 120 x 2.5 = 300 pixels tall, from 2100 to 2400.
    ExpectRectNear(rt->ScreenRect(), c.expectedScreen);
}

// 1080 x 1920 scales by 2 (canvas 540 x 960 units); 1080 x 2400 is 540 x 1200 units when matching the
// width and 432 x 960 when matching the height (scale 2.5).
INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayoutTest,
    ::testing::Values(
        LayoutCase{
            "CentredPoint", {1080, 1920}, 0, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {0, 0}, {{440, 910}, {640, 1010}}},
        LayoutCase{"BottomLeftOffset", {1080, 1920}, 0, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {10, 20}, {{20, 40}, {220, 240}}},
        LayoutCase{"TopRightInset", {1080, 1920}, 0, {1, 1}, {1, 1}, {1, 1}, {100, 40}, {-10, -10}, {{860, 1820}, {1060, 1900}}},
        LayoutCase{
            "StretchWithMargin", {1080, 1920}, 0, {0, 0}, {1, 1}, {.5f, .5f}, {-20, -20}, {0, 0}, {{20, 20}, {1060, 1900}}},
        LayoutCase{"TopBar", {1080, 1920}, 0, {0, 1}, {1, 1}, {.5f, 1}, {0, 120}, {0, 0}, {{0, 1680}, {1080, 1920}}},
        LayoutCase{"PivotTopLeftAtCentre",
                   {1080, 1920},
                   0,
                   {.5f, .5f},
                   {.5f, .5f},
                   {0, 1},
                   {100, 100},
                   {0, 0},
                   {{540, 760}, {740, 960}}},
        LayoutCase{
            "TallScreenMatchWidthTopBar", {1080, 2400}, 0, {0, 1}, {1, 1}, {.5f, 1}, {0, 120}, {0, 0}, {{0, 2160}, {1080, 2400}}},
        LayoutCase{"TallScreenMatchHeightTopBar",
                   {1080, 2400},
                   1,
                   {0, 1},
                   {1, 1},
                   {.5f, 1},
                   {0, 120},
                   {0, 0},
                   {{0, 2100}, {1080, 2400}}},
        LayoutCase{"TallScreenMatchHeightCentred",
                   {1080, 2400},
                   1,
                   {.5f, .5f},
                   {.5f, .5f},
                   {.5f, .5f},
                   {100, 50},
                   {0, 0},
                   {{415, 1137.5f}, {665, 1262.5f}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

class RectTransformTest : public ::testing::Test {
protected:
    engine::testing::Harness h;  // 540 x 960: one canvas unit per pixel
    Canvas* canvas = uitest::MakeCanvas();
};

TEST_F(RectTransformTest, ChildIsLaidOutInsideItsParentRectangle) {
    GameObject* parent = uitest::MakeRect("Parent", canvas->GetTransform(), {100, 100}, {200, 200});
    auto* child = GameObject::Create("Child", &parent->GetTransform())->AddComponent<RectTransform>();
    child->Stretch();
    // With stretched anchors the size is relative to the parent: 200 - 20 = 180, centred, so
    // 110..290.
    child->sizeDelta = {-20, -20};
    ExpectRectNear(child->ScreenRect(), {{110, 110}, {290, 290}});
    // An object without a RectTransform covers its parent exactly.
    auto* plain = GameObject::Create("Plain", &parent->GetTransform());
    auto* grandChild = uitest::MakeRect("GrandChild", plain->GetTransform(), {5, 5}, {10, 10})->GetComponent<RectTransform>();
    // Plain passes on Parent's corner at (100, 100), and the offset of 5 is added to that.
    ExpectRectNear(grandChild->ScreenRect(), {{105, 105}, {115, 115}});
}

TEST_F(RectTransformTest, TransformRotationAndScaleTurnTheSubtreeAboutThePivot) {
    auto* rt = uitest::MakeRect("E", canvas->GetTransform(), {100, 100}, {50, 50})->GetComponent<RectTransform>();
    rt->GetTransform().SetLocalScale({2, 2, 1});
    // The pivot at the bottom-left corner stays at (100, 100), while the far corner moves from 150
    // to 200.
    ExpectRectNear(rt->ScreenRect(), {{100, 100}, {200, 200}});
    auto* child = uitest::MakeRect("Child", rt->GetTransform(), {10, 10}, {10, 10})->GetComponent<RectTransform>();
    // The parent's scale applies to both offset and size: 100 + 2 x 10 = 120, and 10 units become
    // 20 pixels.
    ExpectRectNear(child->ScreenRect(), {{120, 120}, {140, 140}});

    rt->GetTransform().SetLocalScale({1, 1, 1});
    rt->GetTransform().SetLocalEulerAngles({0, 0, 90});  // counter-clockwise about the bottom-left pivot
    // A quarter turn maps local (x, y) to (-y, x), so the square ends up left of its pivot, at x
    // 50..100.
    ExpectRectNear(rt->ScreenRect(), {{50, 100}, {100, 150}});
    EXPECT_TRUE(rt->ContainsScreenPoint({60, 140}));
    // This point was inside before the turn, so the hit test must use the rotated shape.
    EXPECT_FALSE(rt->ContainsScreenPoint({140, 140}));
}

TEST_F(RectTransformTest, ElementOutsideAnyCanvasHasNoScreenPlace) {
    auto* loose = GameObject::Create("Loose")->AddComponent<RectTransform>();
    EXPECT_FALSE(loose->Space().has_value());
    EXPECT_TRUE(loose->ScreenRect().IsEmpty());
    // Even the origin must miss: an empty rectangle at (0, 0) is not to be taken for a hit.
    EXPECT_FALSE(loose->ContainsScreenPoint({0, 0}));
}

TEST_F(RectTransformTest, ReparentingCanKeepThePivotWhereItIsOnScreen) {
    GameObject* from = uitest::MakeRect("From", canvas->GetTransform(), {20, 30}, {100, 100});
    GameObject* to = uitest::MakeRect("To", canvas->GetTransform(), {300, 600}, {100, 100});
    to->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    auto* moving = uitest::MakeRect("Moving", from->GetTransform(), {40, 40}, {10, 10})->GetComponent<RectTransform>();
    // The offsets add up: 20 + 40 and 30 + 40.
    ASSERT_EQ(moving->PivotScreenPosition(), Vec2(60, 70));
    moving->SetParentKeepScreenPosition(to->GetComponent<RectTransform>());
    EXPECT_EQ(moving->GetTransform().Parent(), &to->GetTransform());
    // The new parent's corner is at (300, 600) with scale 0.5, so holding (60, 70) takes an offset
    // of (60 - 300) / 0.5 = -480 across and (70 - 600) / 0.5 = -1060 up.
    EXPECT_NEAR(moving->PivotScreenPosition().x, 60, 1e-3f);
    EXPECT_NEAR(moving->PivotScreenPosition().y, 70, 1e-3f);
    // Moving back to the new parent's anchor puts it at the parent's bottom-left corner.
    moving->anchoredPosition = {0, 0};
    EXPECT_EQ(moving->PivotScreenPosition(), Vec2(300, 600));
}

}  // namespace
}  // namespace engine
