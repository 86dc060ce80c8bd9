#pragma once
// The front through which the game plays its two sound effects, switched by the stored setting "music"
// (1 on, a missing key off).
//
// The effects are made in code (the sound generator's stock click and lose phrase) until recorded ones
// exist; each plays as a one-shot, so effects overlap freely.
#include "engine/core/component.h"
#include "engine/core/object.h"

#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class SoundPlayingInterface : public engine::Component {
public:
    static SoundPlayingInterface* Instance();

    void PlaySoundButtonClick();
    void PlaySoundLose();

    int SoundsPlayed() const { return soundsPlayed; }

    std::shared_ptr<const engine::AudioClip> clickClip;
    std::shared_ptr<const engine::AudioClip> loseClip;

    void OnCreate() override;
    void OnDestroy() override;

private:
    void Play(const char* name, const std::shared_ptr<const engine::AudioClip>& clip);
    engine::Handle<engine::AudioSource> source;
    int soundsPlayed = 0;
};
