#pragma once
// The emoji meter's development scene: one button per mood.
#include "engine/core/component.h"

class EmojiMeterTest : public engine::Component {
public:
    // Emoji at the side, particles on, a success message and face.
    void TestSuccessEmojiHandler();
    // Emoji at the side, particles off, a failure message and face.
    void TestFailedEmojiHandler();
    // Particles off, no message, a neutral face in the centre.
    void TestNeutralEmojiHandler();

    void OnCreate() override;
};
