#pragma once
// A counter label that rolls to a new value in a few steps instead of jumping: coins counted up when a
// run's coins are kept, down when they are spent.
//
//   auto* counter = labelObject->AddComponent<SmoothResources>();
//   counter->TextBox = labelObject->GetComponent<engine::Text>();
//   counter->SetValueToShow(coins);      // at once, no roll
//   counter->ChangeValue(coins + 25);    // rolls there over Iterations steps, Speed seconds apart
//
// A roll takes `Iterations` steps of the same size (the distance divided by `Iterations`, rounded up),
// so its last step may pass the target; the label then drops back to the target one wait later
// (0 -> 10 in 3 steps shows 4, 8, 12, 10). Waits are scaled seconds: a paused game holds the roll.
#include "engine/core/component.h"
#include "engine/core/object.h"

#include <functional>
#include <string>

namespace engine {
class Text;
}

class SmoothResources : public engine::Component {
public:
    // Rolls to `value`. A roll already running is ended first: the label shows its target at once and
    // the new roll starts from there with its own step size.
    void ChangeValue(int value);
    // Development buttons: ChangeValue with RealValue + 500 and RealValue - 500.
    void TestMethodInc();
    void TestMethodDec();

    // The value on the label; setting it updates the label at once (it does not start or stop a roll).
    int ValueToShow() const { return valueToShow; }
    void SetValueToShow(int value);
    // The value the counter rolls to.
    int RealValue() const { return realValue; }
    void SetRealValue(int value) { realValue = value; }
    // The running roll; none when the counter rests.
    engine::RoutineHandle Cor() const { return cor; }
    void SetCor(engine::RoutineHandle routine) { cor = routine; }
    // A roll was asked for and starts with the next frame.
    bool Changing() const { return changing; }

    // The label text of `value`: decimal, at least `digits` digits, zero-padded after any minus sign
    // (7 with 3 digits is "007", -7 is "-007").
    static std::string Format(int value, int digits);

    // Settings, set on the scene.
    float Speed = 0.05f;  // seconds between two steps of a roll
    int Iterations = 10;  // steps per roll; values below 1 count as 1
    int NumberOfZeros = 0;
    engine::Handle<engine::Text> TextBox;
    // How a value reads on the label; empty: Format(value, NumberOfZeros). The coin indicators set their
    // compact "k"/"m" form here.
    std::function<std::string(int)> formatter;

    void OnUpdate() override;

private:
    engine::Routine Roll(int direction);
    void StopRoll();

    int valueToShow = 0;
    int realValue = 0;
    bool valueToIncrementSetted = false;
    int valueToIncrement = 0;  // step of the running roll, positive
    bool changing = false;
    engine::RoutineHandle cor;
};
