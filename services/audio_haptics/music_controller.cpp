/*
 * Plays looping background music from one audio source and switches it between a menu and a game
 * track. OnCreate claims the single instance, prepares the source and both clips, and starts
 * playback. The stored setting under MUSIC_KEY gates Play, PlayGameMusic and PlayMenuMusic: any
 * value but 1 pauses instead. Play continues what was paused, while the two track methods go
 * through StartTrack and begin again from the top.
 */
#include "services/audio_haptics/music_controller.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_generator.h"
#include "engine/core/game_object.h"
#include "engine/core/key_value_store.h"
#include "engine/core/log.h"
#include "engine/core/scene_instance.h"
#include "engine/core/world.h"
#include "services/audio_haptics/switch_marks.h"

namespace {
// Survives scene loads and keeps playing; a later copy destroys its object.
using TheInstance = engine::SceneInstance<MusicController>;
}  // namespace

MusicController* MusicController::Instance() { return TheInstance::Get(); }

void MusicController::OnCreate() {
    // A duplicate leaves before it touches the setting or creates a source, so it can't start a
    // second track.
    if (!TheInstance::Claim(this)) {
        engine::GameObject::Destroy(&Owner());
        return;
    }
    StoredSwitch::EnsureStored(MUSIC_KEY);
    engine::DontDestroyOnLoad(&Owner());
    myAudioSource = Owner().GetComponent<engine::AudioSource>();
    if (!myAudioSource) myAudioSource = Owner().AddComponent<engine::AudioSource>();
    myAudioSource->SetLoop(true);
    myAudioSource->SetVolume(0.45f);
    // Half the generator's standard rate means half the samples to build and hold. The clips must
    // be given the same rate, or they would play at the wrong speed.
    const int rate = engine::SoundGenerator::kSampleRate / 2;
    if (!musicMenu) musicMenu = engine::AudioClip::FromSamples("MenuMusic", engine::SoundGenerator::MenuMusic(rate), rate);
    if (!musicGame) musicGame = engine::AudioClip::FromSamples("GameMusic", engine::SoundGenerator::GameMusic(rate), rate);
    // A source that already has a clip keeps it, and `track` is then left as it was.
    if (!myAudioSource->Clip()) {
        myAudioSource->SetClip(musicMenu);
        track = Track::Menu;
    }
    Play();
}

void MusicController::OnDestroy() { TheInstance::Release(this); }

bool MusicController::IsPlaying() const { return myAudioSource && myAudioSource->IsPlaying(); }

// Resumes a paused source at its position, starts a stopped one, and leaves one that is playing
// alone.
void MusicController::Play() {
    if (!myAudioSource) return;
    if (engine::Store::GetInt(MUSIC_KEY, 1) != 1) {
        Pause();
        return;
    }
    if (myAudioSource->IsPaused())
        myAudioSource->UnPause();
    else if (!myAudioSource->IsPlaying() && myAudioSource->Clip())
        myAudioSource->Play();
}

void MusicController::Pause() {
    // Returning early when nothing plays keeps the log line to real pauses.
    if (!myAudioSource || !myAudioSource->IsPlaying()) return;
    myAudioSource->Pause();
    engine::Log::Info("Music paused");
}

void MusicController::PlayGameMusic() {
    // A missing setting reads as 0 here, so no track starts, whereas Play reads it as 1;
    // OnCreate's EnsureStored call comes before either matters.
    if (engine::Store::GetInt(MUSIC_KEY, 0) != 1) {
        Pause();
        return;
    }
    StartTrack(Track::Game);
}

void MusicController::PlayMenuMusic() {
    if (engine::Store::GetInt(MUSIC_KEY, 0) != 1) {
        Pause();
        return;
    }
    StartTrack(Track::Menu);
}

// Does not read the setting, so callers check it first. Asking for the track that is already
// playing restarts it.
void MusicController::StartTrack(Track t) {
    if (!myAudioSource) return;
    track = t;
    myAudioSource->Stop();
    myAudioSource->SetClip(t == Track::Game ? musicGame : musicMenu);
    myAudioSource->Play();
    engine::Log::Info("Music: the {} track from the start", t == Track::Game ? "game" : "menu");
}
