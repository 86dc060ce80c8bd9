// The smooth slider: filling towards a target, the end events, and a target it can never reach.
#include "services/widgets/smooth_slider.h"

#include "engine/core/game_object.h"
#include "engine/testing/test_harness.h"
#include "engine/ui/slider.h"

#include <gtest/gtest.h>

namespace {

// Checks a component that moves an engine slider towards a target at a fixed speed and raises an
// event at either end of the range. Counts tallies those events through callbacks that AddSlider
// binds, and AddSlider also stores the slider the tests read, so it comes first in each test. A
// test then sets a target with ChangeValue, runs frames and compares the slider, ReachedTarget and
// the tallies.
struct Counts {
    int complete = 0, empty = 0;
    void Complete() { ++complete; }
    void Empty() { ++empty; }
};

class SmoothSliderTest : public ::testing::Test {
protected:
    SmoothSlider* AddSlider(float value, float maxValue = 10) {
        auto* object = engine::GameObject::Create("Bar");
        slider = object->AddComponent<engine::Slider>();
        // The range is set before the value, so the starting value is applied against the maximum
        // the test asked for.
        slider->maxValue = maxValue;
        slider->SetValue(value);
        auto* smooth = object->AddComponent<SmoothSlider>();
        smooth->AttachedSlider = slider;
        smooth->FillSpeed = 6;  // 0.1 per frame at 60 frames per second
        smooth->OnComplete.Add(engine::Callback<>::Bind(&counts, &Counts::Complete));
        smooth->OnVoid.Add(engine::Callback<>::Bind(&counts, &Counts::Empty));
        return smooth;
    }

    engine::testing::Harness h;
    engine::Slider* slider = nullptr;
    Counts counts;
};

TEST_F(SmoothSliderTest, TakesItsTargetFromTheSliderAndStaysThere) {
    SmoothSlider* smooth = AddSlider(3);
    h.Frames(5);
    // The test sets no target: the component took 3 from the slider itself, so it does not drift
    // to another value.
    EXPECT_FLOAT_EQ(smooth->Target, 3);
    EXPECT_TRUE(smooth->ReachedTarget());
    EXPECT_FLOAT_EQ(slider->Value(), 3);
}

TEST_F(SmoothSliderTest, FillsAtItsSpeedAndLandsExactlyOnTheTarget) {
    SmoothSlider* smooth = AddSlider(0);
    h.Frame();
    smooth->ChangeValue(1);
    h.Frames(5);
    EXPECT_NEAR(slider->Value(), 0.5f, 1e-4f);
    EXPECT_FALSE(smooth->ReachedTarget());
    // At 0.1 per frame, ten more frames would carry the value from 0.5 to 1.5, so the exact 1.0
    // below shows that the last step is cut to the target.
    h.Frames(10);
    EXPECT_EQ(slider->Value(), 1.0f);
    EXPECT_TRUE(smooth->ReachedTarget());
    EXPECT_EQ(counts.complete + counts.empty, 0);  // neither end
}

TEST_F(SmoothSliderTest, ReachingTheMaximumRaisesOnCompleteOnceAndTheMinimumOnVoid) {
    SmoothSlider* smooth = AddSlider(9.5f);
    smooth->ChangeValue(10);
    // 9.5 to 10 takes about 5 frames; the rest would expose an event raised again while the slider
    // rests at the end.
    h.Frames(30);
    EXPECT_EQ(counts.complete, 1);
    smooth->ChangeValue(0);
    // The way down from 10 to 0 takes about 100 frames, so 200 leave room for a repeated event
    // here too.
    h.Frames(200);
    EXPECT_EQ(counts.empty, 1);
    EXPECT_EQ(counts.complete, 1);
}

TEST_F(SmoothSliderTest, ATargetAboveTheMaximumIsNeverReachedAndNeverCompletes) {
    SmoothSlider* smooth = AddSlider(9);
    smooth->ChangeValue(20);
    h.Frames(300);
    EXPECT_EQ(slider->Value(), 10.0f);
    // The slider stops at 10 while the target stays 20, so a full slider alone does not raise
    // OnComplete.
    EXPECT_FALSE(smooth->ReachedTarget());
    EXPECT_EQ(counts.complete, 0);
}

TEST_F(SmoothSliderTest, EndChecksReadTheGivenSlider) {
    AddSlider(0);
    // The checks take the slider as an argument, so they answer at once, without a frame or a
    // target.
    EXPECT_TRUE(SmoothSlider::SliderMinValue(*slider));
    EXPECT_FALSE(SmoothSlider::SliderMaxValue(*slider));
    slider->SetValue(10);
    EXPECT_TRUE(SmoothSlider::SliderMaxValue(*slider));
}

}  // namespace
