#pragma once
// The front through which the game plays its two sound effects, switched by the stored setting "music"
// (1 on, a missing key off).
//
// FIXME: the effects are logged and counted; they become audible once the engine's audio is wired in.
#include "engine/core/component.h"

class SoundPlayingInterface : public engine::Component {
public:
    static SoundPlayingInterface* Instance();

    void PlaySoundButtonClick();
    void PlaySoundLose();

    int SoundsPlayed() const { return soundsPlayed; }

    void OnCreate() override;

private:
    void Play(const char* name);
    int soundsPlayed = 0;
};
