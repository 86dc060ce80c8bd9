#pragma once
// Fills a slider smoothly towards a target instead of jumping: a progress bar that runs up to the new
// value at `FillSpeed` slider units per second (scaled time), then tells whether it ended full or empty.
//
// A target outside the slider's range is never reached: the bar stops at its end and raises nothing.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class Slider;
}

class SmoothSlider : public engine::Component {
public:
    // The value to fill towards (whole slider units).
    void ChangeValue(int newTarget);
    // Raises OnComplete when the slider stands at its maximum, OnVoid at its minimum.
    void CheckMax();
    static bool SliderMaxValue(const engine::Slider& slid);
    static bool SliderMinValue(const engine::Slider& slid);

    bool ReachedTarget() const;
    float currentSliderValue() const;
    void SetCurrentSliderValue(float value);

    engine::Event<> OnComplete;  // the fill ended at the slider's maximum
    engine::Event<> OnVoid;      // the fill ended at the slider's minimum

    // Settings, set on the scene.
    engine::Handle<engine::Slider> AttachedSlider;
    float FillSpeed = 1;  // slider units per second
    // The value filled towards; taken from the slider before the first frame unless ChangeValue came first.
    float Target = 0;

    void OnStart() override;
    void OnUpdate() override;

private:
    bool targetSet = false;
};
