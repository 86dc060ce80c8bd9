/*
 * Hands each sound request to the live SoundsController, so callers need neither hold a controller
 * nor check for one.
 */
#include "services/audio_haptics/sound_playing_interface.h"

#include "engine/core/scene_instance.h"
#include "services/audio_haptics/sounds_controller.h"

namespace {
// Scene-bound: the latest created takes over.
using Slot = engine::SceneInstance<SoundPlayingInterface, engine::InstancePolicy::NewestWins>;
}  // namespace

SoundPlayingInterface* SoundPlayingInterface::Instance() { return Slot::Get(); }
// The newest front takes the slot, so a scene built later replaces the front of the earlier one.
void SoundPlayingInterface::OnCreate() { Slot::Claim(this); }
void SoundPlayingInterface::OnDestroy() { Slot::Release(this); }

void SoundPlayingInterface::PlaySoundButtonClick() {
    if (SoundsController* sounds = SoundsController::Instance()) sounds->Play(SoundsController::SoundName::ButtonClick);
}

void SoundPlayingInterface::PlaySoundLose() {
    if (SoundsController* sounds = SoundsController::Instance()) sounds->Play(SoundsController::SoundName::Lose);
}

void SoundPlayingInterface::PlaySoundMerge(int32_t number) {
    // Merges have their own call, as the clip depends on the number and Play refuses
    // SoundName::Merge.
    if (SoundsController* sounds = SoundsController::Instance()) sounds->PlayMerge(number);
}
