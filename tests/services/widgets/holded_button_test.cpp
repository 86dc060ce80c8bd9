// The held button: clicks every frame while held, stops on release, on leaving and when switched off.
#include "services/widgets/holded_button.h"

#include "engine/core/game_object.h"
#include "engine/testing/test_harness.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"

#include <gtest/gtest.h>

namespace {

struct Clicks {
    int count = 0;
    void Click() { ++count; }
};

class HoldedButtonTest : public ::testing::Test {
protected:
    // The harness is a member of the fixture, so it already exists when the canvas and the button
    // are created here.
    void SetUp() override {
        engine::GameObject* canvas = engine::UIFactory::Canvas("Canvas");
        engine::GameObject* object = engine::UIFactory::Panel("Plus", &canvas->GetTransform(),
                                                              engine::UIPlacement::At({0.5f, 0.5f}, {100, 100}), {1, 1, 1, 1});
        button = object->AddComponent<HoldedButton>();
        button->onClick.Add(engine::Callback<>::Bind(&clicks, &Clicks::Click));
        h.Frame();
        centre = object->GetComponent<engine::RectTransform>()->ScreenRect().Center();
    }

    engine::testing::Harness h;
    HoldedButton* button = nullptr;
    Clicks clicks;
    engine::Vec2 centre{0, 0};
};

TEST_F(HoldedButtonTest, ClicksOnceEveryFrameWhileHeldAndOnceMoreOnRelease) {
    // The press is noticed in the frame that follows, so the held state is read after it.
    h.PointerDown(centre);
    h.Frame();
    EXPECT_TRUE(button->Holded());
    // A baseline, so the test does not depend on how many clicks the press frame itself makes.
    const int atPress = clicks.count;
    h.Frames(10);
    EXPECT_EQ(clicks.count - atPress, 10);
    h.PointerUp(centre);
    h.Frame();
    EXPECT_FALSE(button->Holded());
    const int afterRelease = clicks.count;
    h.Frames(10);
    EXPECT_EQ(clicks.count, afterRelease);
    // Ten held frames and one release click after the baseline, and none later.
    EXPECT_EQ(afterRelease, atPress + 10 + 1);  // the release is a normal click as well
}

TEST_F(HoldedButtonTest, LeavingTheButtonStopsTheClicks) {
    h.PointerDown(centre);
    h.Frames(3);
    // Near a corner of the screen, well off the 100 by 100 button in the middle. The pointer is
    // still down, so leaving alone ends the hold.
    h.PointerMove({10, 10});
    h.Frame();
    EXPECT_FALSE(button->Holded());
    const int afterLeave = clicks.count;
    h.Frames(10);
    EXPECT_EQ(clicks.count, afterLeave);
}

TEST_F(HoldedButtonTest, AButtonSwitchedOffInAHoldDoesNotClickWhenItComesBack) {
    h.PointerDown(centre);
    h.Frames(3);
    // The pointer is not released in this test, so switching the button off is what has to end the
    // hold.
    button->Owner().SetActive(false);
    h.Frame();
    button->Owner().SetActive(true);
    // Counted after the button is back on, so clicks from the hold itself don't matter.
    const int before = clicks.count;
    h.Frames(10);
    EXPECT_EQ(clicks.count, before);
}

}  // namespace
