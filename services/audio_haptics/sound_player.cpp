/*
 * Plays one clip on its own object's audio source and destroys that object when the clip's length
 * has run down. The count-down starts only in LoadAndPlay.
 */
#include "services/audio_haptics/sound_player.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

void SoundPlayer::OnCreate() {
    engine::DontDestroyOnLoad(&Owner());
    audioSource = Owner().GetComponent<engine::AudioSource>();
    if (!audioSource) audioSource = Owner().AddComponent<engine::AudioSource>();
}

void SoundPlayer::LoadAndPlay(std::shared_ptr<const engine::AudioClip> newClip) {
    if (!audioSource || !newClip) return;
    // Read before the clip is moved into the source, since the move may leave newClip null.
    timeToRemove = newClip->Length();
    audioSource->SetClip(std::move(newClip));
    audioSource->Play();
    tryToRemove = true;
}

void SoundPlayer::OnUpdate() {
    if (!tryToRemove) return;
    timeToRemove -= engine::Time::UnscaledDeltaTime();
    if (timeToRemove < 0) {
        tryToRemove = false;
        engine::GameObject::Destroy(&Owner());
    }
}
