#pragma once
// The music: the menu or the game track on one source, switched by the stored setting "music" (1 on).
// One for the whole run; it survives scene loads, and a later controller removes itself.
//
// FIXME: plays nothing audible until the engine's audio source is wired in; the source's state
// (playing, paused, which track) is kept and logged so the game's calls can be followed.
#include "engine/core/component.h"

#include <string>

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

    bool IsPlaying() const { return playing; }
    Track CurrentTrack() const { return track; }

    void OnCreate() override;

private:
    void StartTrack(Track t);

    bool playing = false;
    Track track = Track::None;
};
