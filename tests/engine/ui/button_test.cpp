/*
 * Taps, holds, drags off and releases a Button with simulated pointer input, then checks its click
 * count, hold state and tint. The fixture puts the Button on a 200 x 100 image at (100, 100), so
 * (200, 150) is its centre and (450, 150) lies outside it. A handler on onClick counts clicks.
 * Direct pointer calls are followed by a frame before the state is read.
 */
#include "engine/ui/button.h"

#include "engine/ui/canvas_group.h"
#include "ui_test_util.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        image = uitest::MakeImage("Button", canvas->GetTransform(), {100, 100}, {200, 100});
        button = image->Owner().AddComponent<Button>();
        button->onClick.Add(Callback<>::Make(static_cast<Object*>(nullptr), "count", [this] { ++clicks; }));
    }

    // Members initialise in declaration order, so the harness must stay above the canvas, which is
    // created by its own initializer.
    engine::testing::Harness h;
    Canvas* canvas = uitest::MakeCanvas();
    UIImage* image = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ButtonTest, TapRaisesOnClickOnce) {
    h.Tap({200, 150});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, NotInteractableGivesNoClickAndShowsTheDisabledTint) {
    button->interactable = false;
    h.Tap({200, 150});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->IsHeld());
    EXPECT_EQ(image->Tint(), button->disabledColor);
}

TEST_F(ButtonTest, CanvasGroupAboveCanTurnInteractionOff) {
    auto* group = canvas->Owner().AddComponent<CanvasGroup>();
    group->interactable = false;
    h.Tap({200, 150});
    EXPECT_EQ(clicks, 0);
    // The same group is switched back on, so the second tap counts while the first stays lost.
    group->interactable = true;
    h.Tap({200, 150});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, HoldLastsUntilReleaseAndPressedNeedsThePointerOverTheButton) {
    h.PointerDown({200, 150});
    h.Frames(3);
    EXPECT_TRUE(button->IsHeld());
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(image->Tint(), button->pressedColor);
    // The frame that takes in the press adds no time, so three frames give two frame times.
    EXPECT_NEAR(button->HeldSeconds(), 2 * h.FrameTime(), 1e-5f);

    h.PointerMove({450, 150});  // off the button, finger still down
    h.Frame();
    EXPECT_TRUE(button->IsHeld());
    EXPECT_FALSE(button->IsPressed());
    // The tint follows IsPressed, not IsHeld: it is normal here although the hold goes on.
    EXPECT_EQ(image->Tint(), button->normalColor);

    h.PointerMove({210, 150});
    h.Frame();
    EXPECT_TRUE(button->IsPressed());

    h.PointerUp({210, 150});
    h.Frame();
    EXPECT_FALSE(button->IsHeld());
    EXPECT_EQ(image->Tint(), button->normalColor);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ReleaseAwayFromTheButtonDoesNotClick) {
    h.PointerDown({200, 150});
    h.Frame();
    h.PointerUp({450, 500});
    h.Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->IsHeld());
}

TEST_F(ButtonTest, TurningInteractionOffDuringAHoldEndsIt) {
    h.PointerDown({200, 150});
    h.Frame();
    button->interactable = false;
    h.Frame();
    EXPECT_FALSE(button->IsHeld());
    // Interaction returns before the release, which shows that an ended hold does not resume while
    // the finger is still down.
    button->interactable = true;
    h.PointerUp({200, 150});
    h.Frame();
    EXPECT_FALSE(button->IsHeld());
}

TEST_F(ButtonTest, ClickOnAButtonDestroyedByAnEarlierHandlerIsSafe) {
    button->onClick.Add(
        Callback<>::Make(static_cast<Object*>(nullptr), "destroy", [this] { GameObject::Destroy(&button->Owner()); }));
    h.Tap({200, 150});
    h.Tap({200, 150});
    // The first tap runs both handlers; the second finds no button, so the count stays at 1.
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine
