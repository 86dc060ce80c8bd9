#include "services/audio_haptics/music_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/storage/key_value_store.h"

namespace {
engine::Handle<MusicController>& LiveInstance() {
    static engine::Handle<MusicController> instance;
    return instance;
}
}  // namespace

MusicController* MusicController::Instance() { return LiveInstance().Get(); }

void MusicController::OnCreate() {
    if (LiveInstance() && LiveInstance().Get() != this) {
        engine::GameObject::Destroy(&Owner());
        return;
    }
    if (!engine::Store::HasKey(MUSIC_KEY)) engine::Store::SetInt(MUSIC_KEY, 1);
    engine::DontDestroyOnLoad(&Owner());
    LiveInstance() = this;
    Play();
}

void MusicController::Play() {
    if (engine::Store::GetInt(MUSIC_KEY, 1) == 1) {
        playing = true;
    } else {
        Pause();
    }
}

void MusicController::Pause() {
    if (playing) engine::Log::Info("Music paused");
    playing = false;
}

void MusicController::PlayGameMusic() {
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

void MusicController::StartTrack(Track t) {
    track = t;
    playing = true;
    engine::Log::Info("Music: {} track from the start", t == Track::Game ? "game" : "menu");
}
