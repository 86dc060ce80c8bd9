#include "services/audio_haptics/sound_playing_interface.h"

#include "engine/core/log.h"
#include "engine/storage/key_value_store.h"
#include "services/audio_haptics/music_controller.h"

namespace {
engine::Handle<SoundPlayingInterface>& LiveInstance() {
    static engine::Handle<SoundPlayingInterface> instance;
    return instance;
}
}  // namespace

SoundPlayingInterface* SoundPlayingInterface::Instance() { return LiveInstance().Get(); }

void SoundPlayingInterface::OnCreate() { LiveInstance() = this; }

void SoundPlayingInterface::PlaySoundButtonClick() { Play("ButtonClick"); }
void SoundPlayingInterface::PlaySoundLose() { Play("Lose"); }

void SoundPlayingInterface::Play(const char* name) {
    if (engine::Store::GetInt(MusicController::MUSIC_KEY, 0) != 1) return;
    ++soundsPlayed;
    engine::Log::Info("Sound: {}", name);
}
