// The emoji meter's development scene component: its start and what each mood button shows.
#include "screens/emoji/emoji_meter_test.h"

#include "emoji_support.h"
#include "engine/core/scene.h"

namespace {

// Builds on the emoji fixture by adding the development component itself, so a test presses a mood
// button by calling its handler and then reads the result from the meter, label and particles that
// the base fixture wired up.
class EmojiButtons : public EmojiTest {
protected:
    void SetUp() override {
        EmojiTest::SetUp();
        // Clearing the list first makes "Startup" the scene at index 0, which is the index the
        // trace in the first test names.
        engine::SceneManager::ClearBuildList();
        engine::SceneManager::Register("Startup", [](engine::Scene&) { engine::GameObject::Create("StartupMarker"); });
        test = engine::GameObject::Create("EmojiMeterTest")->AddComponent<EmojiMeterTest>();
        // These frames let the scene load finish before a test body runs; the first test looks for
        // the marker without running a frame of its own.
        h.Frames(2);
    }
    EmojiMeterTest* test = nullptr;
};

TEST_F(EmojiButtons, OpeningTheSceneAloneLoadsTheStartUpSceneBesideItWithATrace) {
    EXPECT_NE(engine::GameObject::Find("StartupMarker"), nullptr);
    EXPECT_TRUE(h.Log().Contains(engine::LogLevel::Error, "Loading scene 0 in mode Additive"));
}

TEST_F(EmojiButtons, SuccessShowsAMessageAndAFaceAtTheSideWithParticles) {
    test->TestSuccessEmojiHandler();
    EXPECT_EQ(EmojiPosition(), engine::Vec2(140, 0));
    EXPECT_TRUE(particles->ActiveSelf());
    EXPECT_NE(meter->labelPlaceholder->text, "");
    // The fixture offers two success sprites, so either one is accepted.
    EXPECT_TRUE(meter->emojiPlaceholder->sprite.find("emoji_happy") != std::string::npos ||
                meter->emojiPlaceholder->sprite.find("emoji_star_eyes") != std::string::npos);
}

TEST_F(EmojiButtons, FailureShowsItsMessageAndFaceWithoutParticles) {
    // The success comes first to switch the particles on. They start inactive, so without it the
    // check below would pass even if a failure left them alone.
    test->TestSuccessEmojiHandler();
    test->TestFailedEmojiHandler();
    EXPECT_FALSE(particles->ActiveSelf());
    EXPECT_EQ(meter->labelPlaceholder->text, "Oh no!");
    EXPECT_EQ(meter->emojiPlaceholder->sprite, "sprites/emoji_sad.png");
    EXPECT_EQ(EmojiPosition(), engine::Vec2(140, 0));
}

TEST_F(EmojiButtons, ANeutralReactionAfterASuccessHidesTheParticlesAndClearsTheMessage) {
    test->TestSuccessEmojiHandler();
    test->TestNeutralEmojiHandler();
    EXPECT_FALSE(particles->ActiveSelf());
    EXPECT_EQ(meter->labelPlaceholder->text, "");
    EXPECT_EQ(EmojiPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(meter->emojiPlaceholder->sprite, "sprites/emoji_neutral.png");
}

}  // namespace
