/*
 * Builds small canvases, runs whole engine frames and then compares the draw commands left in the
 * shared UIDrawQueue with what the scene should show. A test changes objects first and calls
 * Frame() afterwards, because the queue is what a frame leaves behind and edits made since then
 * are not in it. Most tests look at the order of names alone, through DrawnNames(); those about
 * colour, geometry or text pick single commands with Find(). Tests with default options share a
 * fixture, while those needing another screen size or no UI drawing build their own harness.
 */
#include "engine/ui/ui_drawing.h"

#include "engine/render/ui_draw_queue.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "ui_test_util.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using Names = std::vector<std::string>;

// Every image here carries its name as its sprite, so the draw list reads as a list of names.
UIImage* Named(const std::string& name, Transform& parent, Vec2 position = {0, 0}) {
    // The size is fixed at 50 by 50 canvas units, which the scaling test relies on for its pixel
    // numbers. The default position stacks images on one corner, which is fine where only the
    // order matters.
    UIImage* image = uitest::MakeImage(name, parent, position, {50, 50});
    image->sprite = name;
    return image;
}

// Keeps the order of the command list, so comparing the result checks both which elements were
// drawn and in what order.
Names DrawnNames() {
    Names out;
    for (const UIDrawCommand& c : UIDrawQueue::Get().commands)
        out.push_back(c.kind == UIDrawCommand::Kind::Text ? c.text : c.sprite);
    return out;
}

// Returns the first match, so names must be unique within a test. The pointer leads into the
// queue's own list: look it up again after each Frame() instead of keeping it.
const UIDrawCommand* Find(const std::string& name) {
    for (const UIDrawCommand& c : UIDrawQueue::Get().commands)
        if (c.sprite == name || c.text == name) return &c;
    return nullptr;
}

// The leading :: matters: inside namespace engine, a plain testing would find engine::testing,
// where the harness lives, and not GoogleTest.
class UIDrawingTest : public ::testing::Test {
protected:
    engine::testing::Harness h;
};

TEST_F(UIDrawingTest, CanvasesDrawBySortOrderThenDepthFirstInSiblingOrder) {
    // The overlay is created first but has the higher sort order, so creation order alone could
    // not give the expected list.
    Canvas* overlay = uitest::MakeCanvas("Overlay", 1);
    Canvas* main = uitest::MakeCanvas("Main", 0);
    Named("Popup", overlay->GetTransform());
    UIImage* panel = Named("Panel", main->GetTransform());
    Named("PanelIcon", panel->GetTransform());
    Named("PanelLabel", panel->GetTransform());
    UIImage* badge = Named("Badge", main->GetTransform());
    h.Frame();
    EXPECT_EQ(DrawnNames(), (Names{"Panel", "PanelIcon", "PanelLabel", "Badge", "Popup"}));

    // Both orderings change at once: Badge moves ahead of Panel inside its canvas, and -1 puts the
    // overlay before Main's 0.
    badge->GetTransform().SetAsFirstSibling();
    overlay->sortOrder = -1;
    h.Frame();
    EXPECT_EQ(DrawnNames(), (Names{"Popup", "Badge", "Panel", "PanelIcon", "PanelLabel"}));
}

// Covers three ways to hide an image: an inactive object, which takes its active child with it, a
// disabled image component, and a disabled canvas above an enabled image.
TEST_F(UIDrawingTest, InactiveObjectsAndDisabledComponentsDrawNothing) {
    Canvas* canvas = uitest::MakeCanvas();
    UIImage* hidden = Named("Hidden", canvas->GetTransform());
    Named("HiddenChild", hidden->GetTransform());
    Named("Disabled", canvas->GetTransform())->SetEnabled(false);
    Named("Shown", canvas->GetTransform());
    hidden->Owner().SetActive(false);
    Canvas* off = uitest::MakeCanvas("Off");
    Named("OnDisabledCanvas", off->GetTransform());
    off->SetEnabled(false);
    h.Frame();
    EXPECT_EQ(DrawnNames(), (Names{"Shown"}));
}

TEST_F(UIDrawingTest, CanvasGroupAlphaMultipliesThroughNestedGroups) {
    Canvas* canvas = uitest::MakeCanvas();
    UIImage* popup = Named("Popup", canvas->GetTransform());
    popup->color = Color(1, 0.5f, 0.25f, 0.8f);
    UIImage* inner = Named("Inner", popup->GetTransform());
    popup->Owner().AddComponent<CanvasGroup>()->alpha = 0.5f;
    inner->Owner().AddComponent<CanvasGroup>()->alpha = 0.5f;
    // A second group on the same object, with its alpha left alone. Inner therefore starts at 0.5
    // * 0.5 = 0.25, and the popup's own colour goes from 0.8 to 0.4 with red, green and blue
    // untouched.
    auto* standalone = inner->Owner().AddComponent<CanvasGroup>();
    Named("Apart", canvas->GetTransform());
    h.Frame();
    ASSERT_NE(Find("Popup"), nullptr);
    EXPECT_EQ(Find("Popup")->color, Color(1, 0.5f, 0.25f, 0.4f));
    EXPECT_FLOAT_EQ(Find("Inner")->color.a, 0.25f);
    EXPECT_FLOAT_EQ(Find("Apart")->color.a, 1);

    // Ignoring parents is expected to drop the popup's 0.5 and also the other group on Inner's own
    // object, which brings the alpha back to 1.
    standalone->ignoreParentGroups = true;
    h.Frame();
    EXPECT_FLOAT_EQ(Find("Inner")->color.a, 1);

    popup->GetComponent<CanvasGroup>()->alpha = 0;  // a faded-out popup: nothing left to draw
    // Inner has to listen to its parents again, or the popup's zero alpha would not reach it and
    // it would still be drawn.
    standalone->ignoreParentGroups = false;
    h.Frame();
    EXPECT_EQ(DrawnNames(), (Names{"Apart"}));
}

TEST(UIDrawingScaledTest, CommandsCarryScreenPixelsUnderCanvasScaling) {
    engine::testing::HarnessOptions options;
    options.screenSize = {1080, 1920};  // scale 2
    engine::testing::Harness h(options);
    Canvas* canvas = uitest::MakeCanvas();
    // At scale 2 the corner (10, 20) becomes (20, 40), and the 50-unit side becomes 100 pixels, so
    // the far corner is (120, 140). Corner radius and font size double too, while fillAmount is a
    // fraction and stays 0.25.
    UIImage* bar = Named("Bar", canvas->GetTransform(), {10, 20});
    bar->cornerRadius = 6;
    bar->fillMethod = UIFillMethod::Radial360;
    bar->fillAmount = 0.25f;
    auto* label = GameObject::Create("Label", &canvas->GetTransform())->AddComponent<Text>();
    label->text = "1.2k";
    label->fontSize = 30;
    label->bold = true;
    label->align = TextAlign::Right;
    label->font = "fonts/score.ttf";
    UIImage* tilted = Named("Tilted", canvas->GetTransform(), {100, 100});
    // The pivot lands at pixel (200, 200). A quarter turn swings the 100-pixel box to the left of
    // it, covering x 100 to 200 and y 200 to 300, with its centre at (150, 250).
    tilted->GetTransform().SetLocalEulerAngles({0, 0, 90});
    h.Frame();

    const UIDrawCommand* b = Find("Bar");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->min, Vec2(20, 40));
    EXPECT_EQ(b->max, Vec2(120, 140));
    EXPECT_FLOAT_EQ(b->cornerRadius, 12);
    EXPECT_EQ(b->fill, UIFillMethod::Radial360);
    EXPECT_FLOAT_EQ(b->fillAmount, 0.25f);
    EXPECT_TRUE(b->clipMax.x <= b->clipMin.x);  // no clipping

    const UIDrawCommand* t = Find("1.2k");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind, UIDrawCommand::Kind::Text);
    EXPECT_FLOAT_EQ(t->fontSize, 60);
    EXPECT_TRUE(t->bold);
    EXPECT_EQ(t->align, TextAlign::Right);
    EXPECT_EQ(t->font, "fonts/score.ttf");
    EXPECT_EQ(t->min, Vec2(0, 0));  // no RectTransform: the whole canvas
    EXPECT_EQ(t->max, Vec2(1080, 1920));

    // Turned a quarter about its bottom-left pivot: the unrotated box sits around the turned centre.
    const UIDrawCommand* r = Find("Tilted");
    EXPECT_NEAR(r->rotationDegrees, 90, 1e-3f);
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(r->min.x, 100, 1e-3f);
    EXPECT_NEAR(r->min.y, 200, 1e-3f);
    EXPECT_NEAR(r->max.x, 200, 1e-3f);
    EXPECT_NEAR(r->max.y, 300, 1e-3f);
}

TEST_F(UIDrawingTest, TheListHoldsOnlyTheCurrentFrame) {
    Canvas* canvas = uitest::MakeCanvas();
    UIImage* a = Named("A", canvas->GetTransform());
    Named("B", canvas->GetTransform());
    // Several frames without a change: a list that was not emptied between them would repeat A and
    // B.
    h.Frames(3);
    EXPECT_EQ(DrawnNames(), (Names{"A", "B"}));
    GameObject::Destroy(&a->Owner());
    h.Frame();
    EXPECT_EQ(DrawnNames(), (Names{"B"}));
}

TEST_F(UIDrawingTest, EmptyTextAndZeroFillDrawNothing) {
    Canvas* canvas = uitest::MakeCanvas();
    // The text is never set, so the label stays empty.
    GameObject::Create("Label", &canvas->GetTransform())->AddComponent<Text>();
    UIImage* empty = Named("EmptyBar", canvas->GetTransform());
    empty->fillMethod = UIFillMethod::Horizontal;
    empty->fillAmount = 0;
    h.Frame();
    EXPECT_TRUE(UIDrawQueue::Get().commands.empty());
}

TEST(UIDrawingHeadless, AGameThatDrawsNoUIBuildsNoDrawList) {
    engine::testing::HarnessOptions options;
    options.drawsUI = false;
    engine::testing::Harness h(options);
    // The same kind of scene draws a panel in the other tests, so the empty list comes from
    // drawsUI alone.
    Named("Panel", uitest::MakeCanvas()->GetTransform());
    h.Frame();
    EXPECT_TRUE(UIDrawQueue::Get().commands.empty());
}

}  // namespace
}  // namespace engine
