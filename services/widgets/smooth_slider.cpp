/*
 * Moves the attached slider towards Target by FillSpeed times the frame time on each update, and
 * raises an event when it lands exactly on Target at an end of its range. The slider itself holds
 * the current value and OnUpdate reads it afresh each frame, so a value written from elsewhere
 * becomes the new starting point.
 */
#include "services/widgets/smooth_slider.h"

#include "engine/core/time.h"
#include "engine/ui/slider.h"

void SmoothSlider::ChangeValue(int newTarget) {
    Target = static_cast<float>(newTarget);
    targetSet = true;
}

void SmoothSlider::CheckMax() {
    engine::Slider* slider = AttachedSlider.Get();
    if (!slider) return;
    // The maximum is tested first, so a slider whose two limits are equal raises OnComplete only.
    if (SliderMaxValue(*slider))
        OnComplete.Raise();
    else if (SliderMinValue(*slider))
        OnVoid.Raise();
}

bool SmoothSlider::SliderMaxValue(const engine::Slider& slid) { return slid.Value() >= slid.maxValue; }

bool SmoothSlider::SliderMinValue(const engine::Slider& slid) { return slid.Value() <= slid.minValue; }

bool SmoothSlider::ReachedTarget() const { return currentSliderValue() == Target; }

float SmoothSlider::currentSliderValue() const {
    const engine::Slider* slider = AttachedSlider.Get();
    return slider ? slider->Value() : 0.0f;
}

void SmoothSlider::SetCurrentSliderValue(float value) {
    if (engine::Slider* slider = AttachedSlider.Get()) slider->SetValue(value);
}

void SmoothSlider::OnStart() {
    if (!targetSet) Target = currentSliderValue();
}

void SmoothSlider::OnUpdate() {
    engine::Slider* slider = AttachedSlider.Get();
    if (!slider || slider->Value() == Target) return;
    const float value = slider->Value();
    const float step = engine::Time::DeltaTime() * FillSpeed;
    const float next = value < Target ? value + step : value - step;
    // The slider clamps to its range, so a target beyond an end leaves the bar at that end, unreached.
    if ((value < Target && next >= Target) || (value > Target && next <= Target)) {
        // Writes Target rather than next, because the exact comparisons need it: from 9.9 with a
        // step of 0.2, next is 10.1, and the bar would swing around 10.
        slider->SetValue(Target);
        if (slider->Value() == Target) CheckMax();
    } else {
        slider->SetValue(next);
    }
}
