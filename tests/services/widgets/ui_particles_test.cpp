// Bursts of UI particles: one particle per frame, the single OnParticleReach, where the particles land.
#include "services/widgets/ui_particles.h"

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/testing/test_harness.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "services/widgets/smooth_resources.h"
#include "services/widgets/ui_particle_object.h"

#include <gtest/gtest.h>

namespace {

// Checks bursts of particles that fly from one UI rectangle to another, and the single event that
// follows a burst. SetUp registers the coin template and builds a canvas with a source, a
// destination and the particle component, whose event is bound to Reaches. A test calls
// SpawnParticle, runs frames, counts the particles under the destination and reads the number and
// frame of the events. One test links the event to a rolling counter, as a screen would.
struct Reaches {
    int count = 0;
    int64_t frame = -1;
    void Reach() {
        ++count;
        frame = engine::Time::FrameCount();
    }
};

class UIParticlesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the template is registered, since the template names its data by a path
        // inside the assets folder.
        engine::Resources::SetAssetsFolder(TWOFOLD_ASSETS_DIR);
        UIParticles::RegisterTemplate("Particles/Coin", "Datas/CoinParticle");
        engine::GameObject* canvas = engine::UIFactory::Canvas("Canvas");
        engine::Transform* root = &canvas->GetTransform();
        from = engine::UIFactory::Rect(
            engine::UIFactory::Element("RunCoins", root, engine::UIPlacement::At({0.5f, 0.3f}, {80, 40})));
        to = engine::UIFactory::Rect(
            engine::UIFactory::Element("CoinIndicator", root, engine::UIPlacement::At({0.8f, 0.9f}, {80, 40})));
        particles = engine::UIFactory::Element("Particles", root, engine::UIPlacement::Stretch())->AddComponent<UIParticles>();
        // Created after "Particles", so it starts as the front sibling and gives the ordering test
        // something to overtake.
        engine::UIFactory::Element("Above", root, engine::UIPlacement::Stretch());
        particles->OnParticleReach.Add(engine::Callback<>::Bind(&reaches, &Reaches::Reach));
        h.Frame();
    }
    int ParticlesUnder(engine::RectTransform* rect) const {
        return static_cast<int>(rect->Owner().GetComponentsInChildren<UIParticleObject>().size());
    }

    engine::testing::Harness h;
    engine::RectTransform* from = nullptr;
    engine::RectTransform* to = nullptr;
    UIParticles* particles = nullptr;
    Reaches reaches;
};

TEST_F(UIParticlesTest, FiveParticlesAreMadeOverFiveFramesAndReachIsRaisedOnceAfterTheLastOneFlew) {
    // Read from the coin's own data, so the timings below follow a change to the asset.
    const float flight = engine::Resources::LoadJson("Datas/CoinParticle")->at("timeToReach").get<float>();
    ASSERT_TRUE(particles->SpawnParticle("Particles/Coin", 5, from, to));
    std::vector<int> made;
    for (int i = 0; i < 6; ++i) {
        // Counted before the frame runs: the first entry is 1 because SpawnParticle makes one
        // particle during the call itself. The sixth entry shows that the burst stops at five.
        made.push_back(ParticlesUnder(to));
        h.Frame();
    }
    EXPECT_EQ(made, (std::vector<int>{1, 2, 3, 4, 5, 5}));
    EXPECT_EQ(ParticlesUnder(from), 0);  // moved under the destination at once
    // The fifth particle was there after four frames and the loop ran six, so it was made two
    // frames ago.
    const int64_t lastMade = engine::Time::FrameCount() - 2;
    h.Seconds(flight + 0.5f);
    EXPECT_EQ(reaches.count, 1);
    // Compares frame numbers: the event comes one flight after the last particle, at 60 frames per
    // second, give or take two frames.
    EXPECT_NEAR(static_cast<double>(reaches.frame - lastMade), flight * 60, 2.0);
    EXPECT_EQ(ParticlesUnder(to), 0);  // each is destroyed when its flight ends
}

TEST_F(UIParticlesTest, TheBurstIsBroughtInFrontOfItsSiblings) {
    particles->SpawnParticle("Particles/Coin", 1, from, to);
    const auto& siblings = particles->GetTransform().Parent()->Children();
    // Later siblings are drawn on top, so being last puts the burst in front of "Above".
    EXPECT_EQ(siblings.back(), &particles->GetTransform());
}

TEST_F(UIParticlesTest, ABurstOfZeroOnlyWaitsAndRaisesReach) {
    // Zero still counts as a started burst: the call returns true, and the event comes after the
    // wait, not at once.
    ASSERT_TRUE(particles->SpawnParticle("Particles/Coin", 0, from, to));
    h.Frame();
    EXPECT_EQ(ParticlesUnder(to), 0);
    EXPECT_EQ(reaches.count, 0);
    h.Seconds(2);
    EXPECT_EQ(reaches.count, 1);
}

TEST_F(UIParticlesTest, AParticleEndsItsFlightOnTheDestinationsAnchor) {
    particles->SpawnParticle("Particles/Coin", 1, from, to);
    auto* particle = to->Owner().GetComponentInChildren<UIParticleObject>();
    ASSERT_NE(particle, nullptr);
    auto* rect = particle->GetComponent<engine::RectTransform>();
    // The particle is already a child of the destination, so this position is measured from there:
    // large at the start and near zero on arrival.
    const engine::Vec2 start = rect->anchoredPosition;
    EXPECT_GT(glm::length(start), 100.0f);  // it starts where `from` is
    engine::Vec2 last = start;
    while (particle && !particle->IsBeingDestroyed()) {
        last = rect->anchoredPosition;
        h.Frame();
        // Looked up again after each frame, because the particle may have been destroyed in it;
        // rect is read only while a live particle is found.
        particle = to->Owner().GetComponentInChildren<UIParticleObject>();
    }
    EXPECT_LT(glm::length(last), 2.0f);  // one frame before the end of the flight
}

TEST_F(UIParticlesTest, AnUnknownTemplateOrAMissingEndStartsNothing) {
    EXPECT_FALSE(particles->SpawnParticle("Particles/Nothing", 3, from, to));
    EXPECT_TRUE(h.Log().ContainsSubstring("is not a particle template"));
    EXPECT_FALSE(particles->SpawnParticle("Particles/Coin", 3, from, nullptr));
    // Long enough for a burst to fly and raise its event, so a count of zero shows that neither
    // refused call started one.
    h.Seconds(2);
    EXPECT_EQ(reaches.count, 0);
}

// The way the screens use the two together: coins fly to the indicator, and its counter rolls to the new
// total when they land.
struct CoinsLanded {
    SmoothResources* counter = nullptr;
    int total = 0;
    void Land() { counter->ChangeValue(total); }
};

TEST_F(UIParticlesTest, TheIndicatorsCounterRollsWhenTheCoinsLand) {
    auto* counter = to->Owner().AddComponent<SmoothResources>();
    counter->TextBox = engine::UIFactory::Label("Count", &to->GetTransform(), engine::UIPlacement::Stretch(), "", 24)
                           ->GetComponent<engine::Text>();
    counter->Iterations = 4;
    // Both the shown and the real value start at 100, so the roll covers just the difference: 40
    // over 4 iterations, 10 a step.
    counter->SetValueToShow(100);
    counter->SetRealValue(100);
    // The callback keeps this local's address, so it has to stay in scope while the frames below
    // run.
    CoinsLanded landed{counter, 140};
    particles->OnParticleReach.Add(engine::Callback<>::Bind(&landed, &CoinsLanded::Land));
    particles->SpawnParticle("Particles/Coin", 6, from, to);
    h.Seconds(0.5f);
    EXPECT_EQ(counter->TextBox->text, "100");  // still in flight
    // Covers the rest of the flight and the whole roll, since the counter starts only when the
    // event calls Land.
    h.Seconds(1.5f);
    EXPECT_EQ(counter->TextBox->text, "140");
}

TEST_F(UIParticlesTest, TheNewestComponentIsTheInstance) {
    EXPECT_EQ(UIParticles::Instance(), particles);
    // Adding the component is enough to take over Instance(); the first one still exists but is no
    // longer returned.
    auto* second = engine::GameObject::Create("More")->AddComponent<UIParticles>();
    EXPECT_EQ(UIParticles::Instance(), second);
}

}  // namespace
