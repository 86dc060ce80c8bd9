/*
 * Assembles a complete emoji meter out of engine objects before each test, with no scene file
 * involved. The canvas holds a panel, the panel holds the label, the emoji and the two places, and
 * the manager on a separate object is handed pointers to them all. Tests derive from the fixture,
 * drive the meter and read the outcome back through the same pointers. The manager's object is
 * activated last, once its fields are filled.
 */
#pragma once
// A harness with an emoji meter laid out as a scene would have it: a message, an emoji, two places,
// the pop animation and a particle object.
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/testing/test_harness.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "screens/emoji/emoji_meter_manager.h"

#include <gtest/gtest.h>

class EmojiTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetAssetsFolder(TWOFOLD_ASSETS_DIR);
        engine::GameObject* canvas = engine::UIFactory::Canvas("Canvas");
        engine::GameObject* panel = engine::UIFactory::Element("Meter", &canvas->GetTransform(), engine::UIPlacement::Stretch());
        engine::GameObject* object = engine::GameObject::Create("EmojiMeterManager");
        // Kept inactive while the fields are filled, so that activation at the end of the set-up
        // finds the labels, sprites, places, animator and particles already in place.
        object->SetActive(false);
        meter = object->AddComponent<EmojiMeterManager>();
        meter->successLabels = {"Awesome!", "Great run!"};
        meter->neutralLabels = {"Not bad"};
        meter->failureLabels = {"Oh no!"};
        meter->successEmojies = {"sprites/emoji_happy.png", "sprites/emoji_star_eyes.png"};
        meter->neutralEmojies = {"sprites/emoji_neutral.png"};
        meter->failureEmojies = {"sprites/emoji_sad.png"};
        meter->labelPlaceholder =
            engine::UIFactory::Label("Message", &panel->GetTransform(), engine::UIPlacement::Stretch(), "", 30)
                ->GetComponent<engine::Text>();
        engine::GameObject* emoji =
            engine::UIFactory::Element("Emoji", &panel->GetTransform(), engine::UIPlacement::At({0.5f, 0.5f}, {100, 100}));
        meter->emojiPlaceholder = emoji->AddComponent<engine::UIImage>();
        meter->centerPos = engine::UIFactory::Rect(
            engine::UIFactory::Element("Center", &panel->GetTransform(), engine::UIPlacement::At({0.5f, 0.5f}, {1, 1}, {0, 0})));
        // Both places share the panel's middle as anchor and differ in offset alone: the centre
        // sits at (0, 0) and this one at (140, 0), the two values that tests compare with
        // EmojiPosition().
        meter->rightPos = engine::UIFactory::Rect(
            engine::UIFactory::Element("Right", &panel->GetTransform(), engine::UIPlacement::At({0.5f, 0.5f}, {1, 1}, {140, 0})));
        animator = panel->AddComponent<engine::Animator>();
        animator->LoadController("Animations/EmojiMeter");
        meter->animator = animator;
        particles = engine::GameObject::Create("SuccessParticles");
        particles->SetActive(false);
        meter->successParticle = particles;
        object->SetActive(true);
    }
    // Reads the emoji's offset from its anchor rather than a screen position, so the result
    // doesn't depend on the canvas size.
    engine::Vec2 EmojiPosition() const {
        return meter->emojiPlaceholder->GetComponent<engine::RectTransform>()->anchoredPosition;
    }

    // A member, so the engine harness is already built when SetUp starts to create objects.
    engine::testing::Harness h;
    EmojiMeterManager* meter = nullptr;
    engine::Animator* animator = nullptr;
    engine::GameObject* particles = nullptr;
};
