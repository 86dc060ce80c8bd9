#pragma once
// A small reaction display: an emoji and a short message for how the player did, in three moods, with a
// pop animation (the animator state "Anim") and a success particle effect. The caller composes the
// steps (see EmojiMeterTest). The first manager created is Instance(); later ones are not found.
//
// Messages and faces are drawn uniformly from the mood's list, each draw on its own (two reactions in
// a row may repeat). An empty list is logged and leaves the display as it was.
#include "engine/core/component.h"
#include "engine/core/object.h"

#include <string>
#include <vector>

namespace engine {
class Animator;
class GameObject;
class RectTransform;
class Text;
class UIImage;
}  // namespace engine

class EmojiMeterManager : public engine::Component {
public:
    static EmojiMeterManager* Instance();

    void ShowRandomSuccessMessage();
    void ShowRandomNeutralMessage();
    void ShowRandomFailureMessage();
    void ShowRandomSuccessEmoji();
    void ShowRandomNeutralEmoji();
    void ShowRandomFailureEmoji();
    // Moves the emoji to the anchored position of centerPos / rightPos.
    void CenterEmoji();
    void RightSideEmoji();
    void TurnOnSuccessParticles(bool enable);
    // Takes the emoji off the display (nothing is drawn in its place).
    void ClearEmojiPlaceholder();
    void ClearMessagePlaceholder();

    // Settings, set on the scene (sprites are asset paths).
    engine::Handle<engine::GameObject> successParticle;
    engine::Handle<engine::Animator> animator;
    std::vector<std::string> successLabels, neutralLabels, failureLabels;
    std::vector<std::string> successEmojies, neutralEmojies, failureEmojies;
    engine::Handle<engine::Text> labelPlaceholder;
    engine::Handle<engine::UIImage> emojiPlaceholder;
    engine::Handle<engine::RectTransform> centerPos, rightPos;

    void OnCreate() override;
    void OnDestroy() override;

private:
    void ShowMessage(const std::vector<std::string>& labels, const char* mood);
    void ShowEmoji(const std::vector<std::string>& emojies, const char* mood);
    void Pop();
    void MoveEmojiTo(const engine::RectTransform* place);
};
