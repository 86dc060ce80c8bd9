/*
 * Drags and taps a Slider, and sets it from code, then checks its value, its fill and handle, and
 * the notifications it raises. Pointer x is measured across the fill area, not the whole slider:
 * the value is (x - 110) / 180 of the 0..100 range. The fixture collects what onValueChanged
 * reports, so the tests can also tell when nothing should be raised.
 */
#include "engine/ui/slider.h"

#include "ui_test_util.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A slider 200 units wide at x 100..300 whose handle travels over a fill area inset by 10 on each side
// (x 110..290), as a volume slider is built.
class SliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* go = uitest::MakeRect("Slider", canvas->GetTransform(), {100, 100}, {200, 40});
        go->AddComponent<UIImage>();
        slider = go->AddComponent<Slider>();
        GameObject* area = uitest::MakeRect("Area", go->GetTransform(), {10, 0}, {180, 40});
        auto* fill = GameObject::Create("Fill", &area->GetTransform())->AddComponent<RectTransform>();
        fill->Stretch();
        auto* handle = uitest::MakeRect("Handle", area->GetTransform(), {0, 0}, {20, 40})->GetComponent<RectTransform>();
        // Centred across its width, so the handle's middle, not its left edge, sits at the value's
        // position.
        handle->pivot = {0.5f, 0};
        handle->Owner().AddComponent<UIImage>();
        slider->fillRect = fill;
        slider->handleRect = handle;
        slider->minValue = 0;
        slider->maxValue = 100;
        slider->onValueChanged.Add(
            Callback<float>::Make(static_cast<Object*>(nullptr), "note", [this](float v) { changes.push_back(v); }));
    }

    engine::testing::Harness h;
    Canvas* canvas = uitest::MakeCanvas();
    Slider* slider = nullptr;
    std::vector<float> changes;
};

TEST_F(SliderTest, DragSetsTheValueFromThePointerAcrossTheFillArea) {
    h.PointerDown({110, 120});
    h.Frame();
    EXPECT_FLOAT_EQ(slider->Value(), 0);
    h.PointerMove({200, 120});
    h.Frame();
    // (200 - 110) / 180 is 0.5; x 245 below gives 135 / 180 = 0.75.
    EXPECT_FLOAT_EQ(slider->Value(), 50);
    h.PointerMove({245, 300});  // off the slider vertically: only x counts
    h.Frame();
    EXPECT_FLOAT_EQ(slider->Value(), 75);
    h.PointerMove({500, 120});  // past the end clamps
    h.Frame();
    EXPECT_FLOAT_EQ(slider->Value(), 100);
    h.PointerUp({500, 120});
    h.Frame();
    // The press at x 110 left the value at 0, and the release left it at 100, so neither adds an
    // entry.
    EXPECT_EQ(changes, (std::vector<float>{50, 75, 100}));
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 1);
    EXPECT_FLOAT_EQ(slider->handleRect->anchorMin.x, 1);
}

TEST_F(SliderTest, PressingOnTheHandleAreaJumpsToThePointer) {
    h.Tap({164, 120});
    // (164 - 110) / 180 = 0.3, set by the press without any drag.
    EXPECT_FLOAT_EQ(slider->Value(), 30);
    EXPECT_NEAR(slider->handleRect->PivotScreenPosition().x, 164, 1e-3f);
}

TEST_F(SliderTest, ValuesClampAndRoundWhenAskedAndUnchangedValuesAreNotRaised) {
    slider->wholeNumbers = true;
    slider->SetValue(42.6f);
    slider->SetValue(42.8f);
    slider->SetValue(-5);
    slider->SetValueWithoutNotify(70);
    EXPECT_FLOAT_EQ(slider->Value(), 70);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.7f);
    // 42.6 rounds to 43 and is raised; 42.8 rounds to 43 again and is not. -5 clamps to 0 and is
    // raised, while 70 is set silently.
    EXPECT_EQ(changes, (std::vector<float>{43, 0}));
}

TEST_F(SliderTest, NotInteractableIgnoresThePointer) {
    slider->interactable = false;
    // Runs the full width of the fill area, which would end at 100 if the slider responded.
    h.Drag({110, 120}, {290, 120}, 3);
    EXPECT_FLOAT_EQ(slider->Value(), 0);
    EXPECT_TRUE(changes.empty());
}

}  // namespace
}  // namespace engine
