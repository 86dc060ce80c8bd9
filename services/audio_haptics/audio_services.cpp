/*
 * Builds the missing audio and vibration managers, each on its own game object that outlives scene
 * changes.
 */
#include "services/audio_haptics/audio_services.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "services/audio_haptics/music_controller.h"
#include "services/audio_haptics/music_play_interface.h"
#include "services/audio_haptics/sound_playing_interface.h"
#include "services/audio_haptics/sounds_controller.h"
#include "services/audio_haptics/vibration_manager.h"

namespace {
// T must be a component type that AddComponent can create without arguments; the name only labels
// the new object.
template <typename T>
void MakeSurvivor(const char* name) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->AddComponent<T>();
    engine::DontDestroyOnLoad(object);
}
}  // namespace

void EnsureAudioServices() {
    // Each manager is tested separately, so when some exist already only the absent ones are
    // added, and repeated calls don't stack up copies.
    if (!VibrationManager::Instance()) MakeSurvivor<VibrationManager>("VibrationManager");
    if (!MusicController::Instance()) MakeSurvivor<MusicController>("MusicController");
    if (!SoundsController::Instance()) MakeSurvivor<SoundsController>("SoundsController");
    if (!SoundPlayingInterface::Instance()) MakeSurvivor<SoundPlayingInterface>("SoundPlayingInterface");
    if (!MusicPlayInterface::Instance()) MakeSurvivor<MusicPlayInterface>("MusicPlayInterface");
}
