/*
 * Drives the emoji meter from three handlers, each composing a full reaction from the manager's
 * separate steps. Every handler sets the particles and the position itself, so the result does not
 * depend on which one ran before.
 */
#include "screens/emoji/emoji_meter_test.h"

#include "screens/emoji/emoji_meter_manager.h"
#include "screens/test_scene_start.h"

void EmojiMeterTest::OnCreate() { StartRoutine(StartTestScene(true)); }

void EmojiMeterTest::TestSuccessEmojiHandler() {
    EmojiMeterManager* meter = EmojiMeterManager::Instance();
    if (!meter) return;
    meter->RightSideEmoji();
    meter->TurnOnSuccessParticles(true);
    meter->ShowRandomSuccessMessage();
    meter->ShowRandomSuccessEmoji();
}

void EmojiMeterTest::TestFailedEmojiHandler() {
    EmojiMeterManager* meter = EmojiMeterManager::Instance();
    if (!meter) return;
    meter->RightSideEmoji();
    meter->TurnOnSuccessParticles(false);
    meter->ShowRandomFailureMessage();
    meter->ShowRandomFailureEmoji();
}

void EmojiMeterTest::TestNeutralEmojiHandler() {
    EmojiMeterManager* meter = EmojiMeterManager::Instance();
    if (!meter) return;
    meter->TurnOnSuccessParticles(false);
    // The neutral reaction shows no text, so a message from an earlier one must be removed.
    meter->ClearMessagePlaceholder();
    meter->CenterEmoji();
    meter->ShowRandomNeutralEmoji();
}
