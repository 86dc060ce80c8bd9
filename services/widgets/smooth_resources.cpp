/*
 * Moves the number on a label towards a target in equal steps. ChangeValue only stores the target
 * and raises a flag; OnUpdate then compares target and shown value and starts Roll in the matching
 * direction. Roll and StopRoll both finish on the target and clear the step, so the next roll
 * works out its own.
 */
#include "services/widgets/smooth_resources.h"

#include "engine/ui/text.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

void SmoothResources::ChangeValue(int value) {
    // Must come before the new target is stored: StopRoll shows realValue, which is still the old
    // target here.
    if (cor) StopRoll();
    realValue = value;
    changing = true;
}

void SmoothResources::TestMethodInc() { ChangeValue(realValue + 500); }

void SmoothResources::TestMethodDec() { ChangeValue(realValue - 500); }

void SmoothResources::SetValueToShow(int value) {
    valueToShow = value;
    if (engine::Text* label = TextBox.Get()) label->text = formatter ? formatter(value) : Format(value, NumberOfZeros);
}

std::string SmoothResources::Format(int value, int digits) {
    const long long wide = value;  // INT_MIN has no positive int
    const std::string magnitude = fmt::format("{:0{}d}", wide < 0 ? -wide : wide, std::max(digits, 1));
    return wide < 0 ? "-" + magnitude : magnitude;
}

void SmoothResources::OnUpdate() {
    if (!changing) return;
    if (valueToShow < realValue)
        cor = StartRoutine(Roll(+1));
    else if (valueToShow > realValue)
        cor = StartRoutine(Roll(-1));
    else
        changing = false;
}

engine::Routine SmoothResources::Roll(int direction) {
    changing = false;
    while (direction > 0 ? valueToShow < realValue : valueToShow > realValue) {
        if (!valueToIncrementSetted) {
            const float distance = static_cast<float>(std::abs(static_cast<long long>(realValue) - valueToShow));
            // Rounding up keeps the step at 1 or more: a distance of 3 over 10 iterations gives 1,
            // so that roll takes 3 steps.
            valueToIncrement = static_cast<int>(std::ceil(distance / static_cast<float>(std::max(Iterations, 1))));
            valueToIncrementSetted = true;
        }
        SetValueToShow(valueToShow + direction * valueToIncrement);
        co_await engine::WaitSeconds{Speed};
    }
    SetValueToShow(realValue);
    valueToIncrementSetted = false;
    valueToIncrement = 0;
    cor = {};
}

void SmoothResources::StopRoll() {
    StopRoutine(cor);
    cor = {};
    SetValueToShow(realValue);
    valueToIncrementSetted = false;
    valueToIncrement = 0;
}
