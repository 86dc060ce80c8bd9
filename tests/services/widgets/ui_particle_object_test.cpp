// A particle's settings as data (curves and gradients), and its colour and scale over the flight.
#include "services/widgets/ui_particle_object.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/testing/test_harness.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"

#include <gtest/gtest.h>

namespace {

// Checks how a UI particle takes its settings from JSON, and how its colour and scale change until
// it is destroyed. AddParticle builds the object inactive, so a test can apply settings or set
// fields before activation starts the flight. Settings tests read the fields and evaluate the
// curves directly, while the flight test runs game time. The gradient tests at the end need
// neither an engine object nor a harness.
class UIParticleObjectTest : public ::testing::Test {
protected:
    UIParticleObject* AddParticle() {
        auto* object = engine::GameObject::Create("Particle");
        // Switched off before the components are added, so the flight does not begin with default
        // settings.
        object->SetActive(false);
        object->AddComponent<engine::RectTransform>();
        object->AddComponent<engine::UIImage>();
        auto* particle = object->AddComponent<UIParticleObject>();
        return particle;
    }
    engine::testing::Harness h;
};

TEST_F(UIParticleObjectTest, SettingsComeFromDataWithCurvesAndGradients) {
    UIParticleObject* particle = AddParticle();
    const auto data = nlohmann::json::parse(R"({
        "timeToReach": 2, "timeToReachRandom": 0.5, "endScale": 0.25,
        "animScale": { "keys": [ { "time": 0, "value": 0 }, { "time": 0.5, "value": 1, "ease": "constant" } ] },
        "gradientColor": { "keys": [ { "time": 0, "color": "#FF0000" }, { "time": 1, "color": [0, 0, 1, 0.5] } ] } })");
    std::string error;
    ASSERT_TRUE(particle->ApplySettings(data, &error)) << error;
    EXPECT_FLOAT_EQ(particle->timeToReach, 2);
    EXPECT_FLOAT_EQ(particle->timeToReachRandom, 0.5f);
    EXPECT_FLOAT_EQ(particle->EndScale, 0.25f);
    // Halfway between the keys at 0 and 0.5 gives 0.5: the "constant" ease on the second key does
    // not affect the stretch leading up to it. After that key the value holds at 1.
    EXPECT_FLOAT_EQ(particle->animScale.Evaluate(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(particle->animScale.Evaluate(0.75f), 1.0f);
    // Halfway from opaque red to half-transparent blue: red 0.5, blue 0.5, and alpha (1 + 0.5) / 2
    // = 0.75.
    const engine::Color mid = particle->gradientColor.Evaluate(0.5f);
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    EXPECT_FLOAT_EQ(mid.b, 0.5f);
    EXPECT_FLOAT_EQ(mid.a, 0.75f);
}

TEST_F(UIParticleObjectTest, ABadValueIsNamedAndChangesNothing) {
    // The object cases start with a valid timeToReach of 3, so a reader that stored values as it
    // went would leave 3 behind instead of the default 1. The last case is valid JSON but not an
    // object.
    const struct {
        const char* json;
        const char* named;
    } cases[] = {{R"({"timeToReach": 3, "endScale": "small"})", "endScale"},
                 {R"({"timeToReach": 3, "animCurve": {"keys": [{"time": 0}]}})", "animCurve"},
                 {R"({"timeToReach": 3, "animColor": {"keys": [{"time": 0, "value": 1, "ease": "wobbly"}]}})", "unknown ease"},
                 {R"({"timeToReach": 3, "gradientColor": {"keys": [{"time": 0, "color": "#12"}]}})", "gradientColor"},
                 {R"([1, 2])", "object"}};
    for (const auto& c : cases) {
        // A fresh particle for each case, so one case cannot hide what another changed.
        UIParticleObject* particle = AddParticle();
        std::string error;
        EXPECT_FALSE(particle->ApplySettings(nlohmann::json::parse(c.json), &error)) << c.json;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        EXPECT_FLOAT_EQ(particle->timeToReach, 1) << c.json;  // the earlier good value was not taken
    }
}

TEST_F(UIParticleObjectTest, ColourAndScaleFollowTheirCurvesAndTheObjectGoesAwayAtTheEnd) {
    UIParticleObject* particle = AddParticle();
    particle->gradientColor = ColorGradient({{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}});
    particle->StartingScale = 1;
    particle->EndScale = 0;
    particle->Owner().SetActive(true);
    // The handle turns false once the particle is destroyed; the raw pointer would dangle, so it
    // is not used after the second wait.
    engine::Handle<UIParticleObject> handle = particle;
    h.Seconds(0.5f);
    ASSERT_TRUE(handle);
    // The flight lasts the default 1 second, so at 0.5 both alpha and scale are halfway from 1 to
    // 0. The tolerance of 0.05 equals three frames.
    EXPECT_NEAR(particle->particleImage()->color.a, 0.5f, 0.05f);
    EXPECT_NEAR(particle->GetTransform().LocalScale().x, 0.5f, 0.05f);
    // 0.5 + 0.6 seconds passes the end of the flight, where the object is destroyed.
    h.Seconds(0.6f);
    EXPECT_FALSE(handle);
}

TEST(ColorGradient, BlendsBetweenKeysAndHoldsTheEnds) {
    const ColorGradient gradient({{0.25f, {0, 0, 0, 1}}, {0.75f, {1, 1, 1, 1}}});
    // Between the keys, 0.5 gives (0.5 - 0.25) / (0.75 - 0.25) = 0.5; outside them the nearest
    // key's colour holds.
    const struct { float at, r; } cases[] = {{0, 0}, {0.25f, 0}, {0.5f, 0.5f}, {0.75f, 1}, {1, 1}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(gradient.Evaluate(c.at).r, c.r) << c.at;
    // A gradient without keys gives opaque white, which leaves a tinted image unchanged.
    EXPECT_EQ(ColorGradient().Evaluate(0.3f), (engine::Color{1, 1, 1, 1}));
}

TEST(ColorGradient, ColoursAreReadAsNumbersOrHex) {
    // The fourth hex pair is alpha, 0x80 = 128 of 255; in the array form a missing fourth number
    // means opaque.
    EXPECT_EQ(ColorGradient::ColorFromJson(nlohmann::json::parse(R"("#FF000080")")), (engine::Color{1, 0, 0, 128.0f / 255.0f}));
    EXPECT_EQ(ColorGradient::ColorFromJson(nlohmann::json::parse("[0, 1, 0]")), (engine::Color{0, 1, 0, 1}));
    // Refused in turn: no leading #, digits that are not hex, too few numbers, an entry that is
    // not a number, and a bare number.
    for (const char* bad : {R"("FF0000")", R"("#GG0000")", "[1, 2]", R"([1, "a", 0])", "7"})
        EXPECT_FALSE(ColorGradient::ColorFromJson(nlohmann::json::parse(bad))) << bad;
}

}  // namespace
