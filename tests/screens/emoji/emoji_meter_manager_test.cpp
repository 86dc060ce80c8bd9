// The emoji meter's steps: draws from the mood lists, the pop, the two places, particles and clearing.
#include "screens/emoji/emoji_meter_manager.h"

#include "emoji_support.h"

#include <set>

namespace {

using EmojiMeter = EmojiTest;

// Draws many times and collects the results in sets, so the order of the draws does not matter,
// only that each list entry appears and nothing else does.
TEST_F(EmojiMeter, EachDrawIsIndependentAndCoversTheWholeList) {
    std::set<std::string> messages, faces;
    int repeats = 0;
    std::string last;
    // With two entries drawn evenly, about half of the 200 draws repeat the one before, and
    // missing an entry altogether is practically impossible.
    for (int i = 0; i < 200; ++i) {
        meter->ShowRandomSuccessMessage();
        meter->ShowRandomSuccessEmoji();
        // The label is compared before last is overwritten. The first round compares with an empty
        // text and so adds no repeat.
        repeats += meter->labelPlaceholder->text == last ? 1 : 0;
        last = meter->labelPlaceholder->text;
        messages.insert(last);
        faces.insert(meter->emojiPlaceholder->sprite);
    }
    EXPECT_EQ(messages, (std::set<std::string>{"Awesome!", "Great run!"}));
    EXPECT_EQ(faces, (std::set<std::string>{"sprites/emoji_happy.png", "sprites/emoji_star_eyes.png"}));
    EXPECT_GT(repeats, 0);  // the same message twice in a row happens
}

TEST_F(EmojiMeter, ShowingPlaysThePopAnimation) {
    h.Frame();
    EXPECT_TRUE(animator->IsInState("Idle"));
    meter->ShowRandomFailureEmoji();
    // The state changes within the call itself; no frame is needed before the pop begins.
    EXPECT_TRUE(animator->IsInState("Anim"));
    EXPECT_EQ(meter->emojiPlaceholder->sprite, "sprites/emoji_sad.png");
    // One second is long enough for the pop to play out and return to rest by itself.
    h.Seconds(1);
    EXPECT_TRUE(animator->IsInState("Idle"));  // back at rest, full size
    EXPECT_NEAR(meter->emojiPlaceholder->GetTransform().LocalScale().x, 1.0f, 1e-4f);
}

TEST_F(EmojiMeter, TheEmojiMovesBetweenTheCentreAndTheSide) {
    // The side comes first, so the return to the centre is a real move and not just the starting
    // place.
    meter->RightSideEmoji();
    EXPECT_EQ(EmojiPosition(), engine::Vec2(140, 0));
    meter->CenterEmoji();
    EXPECT_EQ(EmojiPosition(), engine::Vec2(0, 0));
}

TEST_F(EmojiMeter, ParticlesSwitchOnAndOff) {
    meter->TurnOnSuccessParticles(true);
    EXPECT_TRUE(particles->ActiveSelf());
    meter->TurnOnSuccessParticles(false);
    EXPECT_FALSE(particles->ActiveSelf());
}

TEST_F(EmojiMeter, ClearingLeavesNoMessageAndNoVisibleEmoji) {
    meter->ShowRandomNeutralMessage();
    meter->ShowRandomNeutralEmoji();
    EXPECT_EQ(meter->emojiPlaceholder->color.a, 1.0f);
    meter->ClearMessagePlaceholder();
    meter->ClearEmojiPlaceholder();
    EXPECT_EQ(meter->labelPlaceholder->text, "");
    EXPECT_EQ(meter->emojiPlaceholder->sprite, "");
    EXPECT_EQ(meter->emojiPlaceholder->color.a, 0.0f);  // no plain square where the face was
    meter->ShowRandomNeutralEmoji();
    // Clearing made the image transparent, so showing a face again has to restore the alpha as
    // well as set the sprite.
    EXPECT_EQ(meter->emojiPlaceholder->color.a, 1.0f);
}

TEST_F(EmojiMeter, AnEmptyListIsLoggedAndChangesNothing) {
    meter->ShowRandomSuccessMessage();
    const std::string shown = meter->labelPlaceholder->text;
    // Only the failure lists are emptied. The success message drawn before stays on the label,
    // which shows that an empty draw returns without touching it.
    meter->failureLabels.clear();
    meter->failureEmojies.clear();
    meter->ShowRandomFailureMessage();
    meter->ShowRandomFailureEmoji();
    EXPECT_EQ(meter->labelPlaceholder->text, shown);
    EXPECT_TRUE(h.Log().ContainsSubstring("no failure message to show"));
    EXPECT_TRUE(h.Log().ContainsSubstring("no failure emoji to show"));
}

TEST_F(EmojiMeter, TheFirstManagerStaysTheInstance) {
    // A second manager must not take over, or callers using Instance would reach one whose label
    // and image are not those on screen.
    engine::GameObject::Create("Later")->AddComponent<EmojiMeterManager>();
    EXPECT_EQ(EmojiMeterManager::Instance(), meter);
}

}  // namespace
