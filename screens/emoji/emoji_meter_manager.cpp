/*
 * Puts a randomly drawn message or face for a mood into two scene placeholders and plays the pop
 * animation. Each public Show method only picks its list and passes it to ShowMessage or
 * ShowEmoji, which share Pop and Draw. Position, particles and clearing are separate calls, so
 * what an earlier reaction left there stays until the caller changes it. Unset handles are
 * skipped.
 */
#include "screens/emoji/emoji_meter_manager.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_instance.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"

namespace {
using Instances = engine::SceneInstance<EmojiMeterManager, engine::InstancePolicy::FirstWins>;

// A uniform draw from 0 to count - 1; null (logged) for an empty list.
const std::string* Draw(const std::vector<std::string>& list, const char* what, const char* mood) {
    if (list.empty()) {
        engine::Log::Error("EmojiMeterManager: no {} {} to show", mood, what);
        return nullptr;
    }
    // The upper bound is exclusive: three entries give index 0, 1 or 2. The pointer refers into
    // the list itself, so it must be used before the list changes.
    return &list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}
}  // namespace

EmojiMeterManager* EmojiMeterManager::Instance() { return Instances::Get(); }

void EmojiMeterManager::OnCreate() { Instances::Claim(this); }

void EmojiMeterManager::OnDestroy() { Instances::Release(this); }

void EmojiMeterManager::ShowRandomSuccessMessage() { ShowMessage(successLabels, "success"); }
void EmojiMeterManager::ShowRandomNeutralMessage() { ShowMessage(neutralLabels, "neutral"); }
void EmojiMeterManager::ShowRandomFailureMessage() { ShowMessage(failureLabels, "failure"); }
void EmojiMeterManager::ShowRandomSuccessEmoji() { ShowEmoji(successEmojies, "success"); }
void EmojiMeterManager::ShowRandomNeutralEmoji() { ShowEmoji(neutralEmojies, "neutral"); }
void EmojiMeterManager::ShowRandomFailureEmoji() { ShowEmoji(failureEmojies, "failure"); }

void EmojiMeterManager::Pop() {
    if (engine::Animator* anim = animator.Get()) anim->Play("Anim");
}

void EmojiMeterManager::ShowMessage(const std::vector<std::string>& labels, const char* mood) {
    // The pop is played before the draw, so it runs even when the list is empty and the text stays
    // as it was.
    Pop();
    const std::string* message = Draw(labels, "message", mood);
    if (engine::Text* label = labelPlaceholder.Get(); label && message) label->text = *message;
}

void EmojiMeterManager::ShowEmoji(const std::vector<std::string>& emojies, const char* mood) {
    Pop();
    const std::string* sprite = Draw(emojies, "emoji", mood);
    if (engine::UIImage* image = emojiPlaceholder.Get(); image && sprite) {
        image->sprite = *sprite;
        // Full opacity has to be restored here, because ClearEmojiPlaceholder leaves the image
        // with alpha 0 and a new sprite would stay invisible.
        image->color = {1, 1, 1, 1};
    }
}

void EmojiMeterManager::MoveEmojiTo(const engine::RectTransform* place) {
    engine::UIImage* image = emojiPlaceholder.Get();
    if (!image || !place) return;
    // Only the anchored position is copied, so the emoji lands on the marker only if both use
    // matching anchors, pivot and parent space.
    if (auto* rect = image->GetComponent<engine::RectTransform>()) rect->anchoredPosition = place->anchoredPosition;
}

void EmojiMeterManager::CenterEmoji() { MoveEmojiTo(centerPos.Get()); }

void EmojiMeterManager::RightSideEmoji() { MoveEmojiTo(rightPos.Get()); }

void EmojiMeterManager::TurnOnSuccessParticles(bool enable) {
    if (engine::GameObject* particles = successParticle.Get()) particles->SetActive(enable);
}

// An image without a sprite draws a plain rectangle, so the emptied placeholder is made transparent too.
void EmojiMeterManager::ClearEmojiPlaceholder() {
    if (engine::UIImage* image = emojiPlaceholder.Get()) {
        image->sprite.clear();
        image->color = {1, 1, 1, 0};
    }
}

void EmojiMeterManager::ClearMessagePlaceholder() {
    if (engine::Text* label = labelPlaceholder.Get()) label->text.clear();
}
