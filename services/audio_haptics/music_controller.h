#pragma once
// The music: the menu or the game track on one source, switched by the stored setting "music" (1 on).
// One for the whole run; it survives scene loads, and a later controller removes itself. It starts with
// the menu track, so the menu plays its music from the very first start.
//
// The two tracks are the sound generator's stock loops, made once when the controller is created.
#include "engine/core/component.h"
#include "engine/core/object.h"

#include <memory>
#include <string>

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class MusicController : public engine::Component {
public:
    static constexpr const char* MUSIC_KEY = "music";
    enum class Track { None, Menu, Game };

    static MusicController* Instance();

    // Resumes the source when "music" is 1 (a missing key counts as on), pauses it otherwise.
    void Play();
    void Pause();
    // Restarts the source with the game (menu) track when "music" is 1; otherwise only pauses it.
    void PlayGameMusic();
    void PlayMenuMusic();

    bool IsPlaying() const;
    Track CurrentTrack() const { return track; }

    std::shared_ptr<const engine::AudioClip> musicMenu;
    std::shared_ptr<const engine::AudioClip> musicGame;
    engine::Handle<engine::AudioSource> myAudioSource;

    void OnCreate() override;
    void OnDestroy() override;

private:
    void StartTrack(Track t);

    Track track = Track::None;
};
