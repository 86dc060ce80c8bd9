// The rolling counter: its steps, a new value in the middle of a roll, and its zero-padded label.
#include "services/widgets/smooth_resources.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/testing/test_harness.h"
#include "engine/ui/text.h"

#include <gtest/gtest.h>

namespace {

// Drives a number label that rolls towards a new value in timed steps, and compares the label's
// text with worked sequences. AddCounter puts the label and the counter on one object and stores
// the label in the fixture, so it has to run before Shown, which reads that field. Game time moves
// when a test runs frames through the harness, so a test sets the values, calls ChangeValue, runs
// frames and then reads the text. The last test calls the static Format directly and needs no
// frames.
class SmoothResourcesTest : public ::testing::Test {
protected:
    SmoothResources* AddCounter(int iterations, float speed) {
        auto* object = engine::GameObject::Create("Coins");
        label = object->AddComponent<engine::Text>();
        auto* counter = object->AddComponent<SmoothResources>();
        counter->TextBox = label;
        counter->Iterations = iterations;
        counter->Speed = speed;
        return counter;
    }
    // The labels shown, one entry per change, from the next frame until the roll has ended.
    std::vector<std::string> Shown(const SmoothResources& counter, int maxFrames = 300) {
        std::vector<std::string> shown;
        // The cap stops a roll that never ends from hanging the test; 300 frames are 5 seconds at
        // 60 frames per second.
        for (int i = 0; i < maxFrames; ++i) {
            h.Frame();
            if (shown.empty() || shown.back() != label->text) shown.push_back(label->text);
            // Checked after the label is recorded, so the text of the closing frame is still in
            // the list.
            if (!counter.Cor() && !counter.Changing()) break;
        }
        return shown;
    }

    engine::testing::Harness h;
    engine::Text* label = nullptr;
};

TEST_F(SmoothResourcesTest, RollingFromZeroToTenInThreeStepsShowsFourEightTwelveThenTen) {
    SmoothResources* counter = AddCounter(3, 0.1f);
    counter->SetValueToShow(0);
    // 10 over 3 iterations gives a whole step of 4, so the steps show 4, 8 and 12, and the roll
    // then sets the exact target, 10.
    counter->ChangeValue(10);
    std::vector<std::pair<std::string, double>> steps;  // label and the game time it first showed
    for (int frame = 0; frame < 60; ++frame) {
        h.Frame();
        if (steps.empty() || steps.back().first != label->text) steps.push_back({label->text, engine::Time::Now()});
    }
    std::vector<std::string> labels;
    for (const auto& step : steps) labels.push_back(step.first);
    EXPECT_EQ(labels, (std::vector<std::string>{"4", "8", "12", "10"}));
    // One Speed apart, to the frame.
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_NEAR(steps[i].second - steps[i - 1].second, 0.1, 1.0 / 60 + 1e-6) << labels[i];
    EXPECT_EQ(counter->ValueToShow(), 10);
    EXPECT_FALSE(counter->Cor());
    EXPECT_FALSE(counter->Changing());
}

TEST_F(SmoothResourcesTest, RollingDownMirrorsRollingUp) {
    SmoothResources* counter = AddCounter(3, 0.05f);
    counter->SetValueToShow(10);
    counter->SetRealValue(10);
    // The step is -4: 10 goes to 6, 2 and -2, past the target, and then to exactly 0.
    counter->ChangeValue(0);
    EXPECT_EQ(Shown(*counter), (std::vector<std::string>{"6", "2", "-2", "0"}));
}

TEST_F(SmoothResourcesTest, ANewValueDuringARollShowsTheOldTargetAtOnceAndRollsOnWithANewStep) {
    SmoothResources* counter = AddCounter(2, 0.5f);
    counter->ChangeValue(100);
    h.Frame();
    ASSERT_EQ(label->text, "50");
    ASSERT_TRUE(counter->Cor());
    counter->ChangeValue(110);
    EXPECT_EQ(label->text, "100");  // the old target, before the next frame
    // Cor() is false although the roll to 110 is still to come, so it cannot tell by itself that a
    // roll has ended; Shown asks Changing() as well.
    EXPECT_FALSE(counter->Cor());
    EXPECT_EQ(Shown(*counter), (std::vector<std::string>{"105", "110"}));  // step (110 - 100) / 2
}

TEST_F(SmoothResourcesTest, ThePausedGameHoldsTheRoll) {
    SmoothResources* counter = AddCounter(3, 0.1f);
    counter->ChangeValue(10);
    h.Frame();
    engine::Time::SetTimeScale(0);
    // Unpaused, 60 frames would be a full second, more than the roll needs, so a label still at 4
    // shows that the steps wait on scaled game time.
    h.Frames(60);
    EXPECT_EQ(label->text, "4");
    engine::Time::SetTimeScale(1);
    h.Frames(60);
    EXPECT_EQ(label->text, "10");
}

TEST_F(SmoothResourcesTest, TestButtonsAddAndTakeFiveHundred) {
    SmoothResources* counter = AddCounter(1, 0.01f);
    counter->TestMethodInc();
    counter->TestMethodInc();
    counter->TestMethodDec();
    // RealValue follows the calls at once, 500 + 500 - 500, before a frame has run; the label
    // catches up afterwards.
    EXPECT_EQ(counter->RealValue(), 500);
    h.Frames(10);
    EXPECT_EQ(label->text, "500");
}

TEST_F(SmoothResourcesTest, AFormatterGivesTheLabelItsOwnForm) {
    SmoothResources* counter = AddCounter(1, 0.01f);
    // Padding to five digits would show 12000 in full; the formatter replaces that path, and 12000
    // / 1000 gives "12k".
    counter->NumberOfZeros = 5;
    counter->formatter = [](int value) { return std::to_string(value / 1000) + "k"; };
    counter->ChangeValue(12000);
    h.Frames(3);
    EXPECT_EQ(label->text, "12k");
}

TEST(SmoothResourcesFormat, PadsWithZerosAfterTheSign) {
    // The digit count leaves out the sign, so -7 with 3 digits is "-007", and longer numbers are
    // not cut. The last case is the smallest int, whose positive counterpart does not fit in an
    // int; it is written as a subtraction for the same reason.
    const struct {
        int value, digits;
        const char* text;
    } cases[] = {{7, 3, "007"}, {-7, 3, "-007"}, {1234, 3, "1234"},
                 {0, 0, "0"},   {5, 1, "5"},     {-2147483647 - 1, 2, "-2147483648"}};
    for (const auto& c : cases) EXPECT_EQ(SmoothResources::Format(c.value, c.digits), c.text) << c.value << " " << c.digits;
}

}  // namespace
