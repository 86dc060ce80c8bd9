#include "services/audio_haptics/sound_playing_interface.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_generator.h"
#include "engine/core/game_object.h"
#include "engine/core/key_value_store.h"
#include "engine/core/log.h"
#include "engine/core/scene_instance.h"
#include "services/audio_haptics/music_controller.h"

namespace {
// Scene-bound: the latest created takes over.
using TheInstance = engine::SceneInstance<SoundPlayingInterface, engine::InstancePolicy::NewestWins>;
}  // namespace

SoundPlayingInterface* SoundPlayingInterface::Instance() { return TheInstance::Get(); }

void SoundPlayingInterface::OnCreate() {
    TheInstance::Claim(this);
    source = Owner().GetComponent<engine::AudioSource>();
    if (!source) source = Owner().AddComponent<engine::AudioSource>();
    const int rate = engine::SoundGenerator::kSampleRate;
    if (!clickClip) clickClip = engine::AudioClip::FromSamples("ButtonClick", engine::SoundGenerator::Click(rate), rate);
    if (!loseClip) loseClip = engine::AudioClip::FromSamples("Lose", engine::SoundGenerator::Lose(rate), rate);
}

void SoundPlayingInterface::OnDestroy() { TheInstance::Release(this); }

void SoundPlayingInterface::PlaySoundButtonClick() { Play("ButtonClick", clickClip); }
void SoundPlayingInterface::PlaySoundLose() { Play("Lose", loseClip); }

void SoundPlayingInterface::Play(const char* name, const std::shared_ptr<const engine::AudioClip>& clip) {
    if (engine::Store::GetInt(MusicController::MUSIC_KEY, 0) != 1) return;
    ++soundsPlayed;
    engine::Log::Info("Sound: {}", name);
    if (source && clip) source->PlayOneShot(clip);
}
