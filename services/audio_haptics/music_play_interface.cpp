/*
 * Carries the music buttons' requests to the live MusicController and keeps the stored setting and
 * the on and off marks in step with them. Without a controller the setting and marks still change,
 * while track requests do nothing.
 */
#include "services/audio_haptics/music_play_interface.h"

#include "engine/core/key_value_store.h"
#include "engine/core/scene_instance.h"
#include "services/audio_haptics/music_controller.h"
#include "services/audio_haptics/switch_marks.h"

namespace {
using Slot = engine::SceneInstance<MusicPlayInterface, engine::InstancePolicy::NewestWins>;
}

MusicPlayInterface* MusicPlayInterface::Instance() { return Slot::Get(); }
void MusicPlayInterface::OnCreate() { Slot::Claim(this); }
void MusicPlayInterface::OnDestroy() { Slot::Release(this); }

void MusicPlayInterface::OnStart() { SwitchMarks::ShowMusic(engine::Store::GetInt(MusicController::MUSIC_KEY, 0) == 1); }

void MusicPlayInterface::UpdateState(int32_t value) {
    // Stored before Play is called, because Play reads the setting to choose between resuming and
    // pausing.
    engine::Store::SetInt(MusicController::MUSIC_KEY, value);
    if (MusicController* music = MusicController::Instance()) music->Play();
    // A value other than 1 shows the off marks.
    SwitchMarks::ShowMusic(value == 1);
}

void MusicPlayInterface::PlayGameMusic() {
    if (MusicController* music = MusicController::Instance()) music->PlayGameMusic();
}

void MusicPlayInterface::PlayMenuMusic() {
    if (MusicController* music = MusicController::Instance()) music->PlayMenuMusic();
}
