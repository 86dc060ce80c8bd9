#pragma once
// A component that plays audio clips: one main clip (Play, Pause, UnPause, Stop, looping) and any number
// of overlapping one-shots (PlayOneShot), each at the source's volume.
//
// Playback is decided on the engine's real clock (Time::RealNow: unscaled, so a pause with time scale 0
// does not hold sounds back, and fixed in headless runs): a clip of 0.5 s started in a frame is playing
// for the frames whose clock is less than 0.5 s later. The sound device, when there is one, follows; when
// there is none every call behaves the same, silently.
//
// A disabled source, or one on an inactive object, stops everything it plays and refuses to start (logged).
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/component.h"

#include <memory>
#include <vector>

namespace engine {

class AudioSource : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    // Setting another clip stops the source.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& Clip() const { return clip; }

    // 0..1, default 1; applies to what is playing at once.
    float Volume() const { return volume; }
    void SetVolume(float value);
    bool Loop() const { return loop; }
    void SetLoop(bool value) { loop = value; }
    // Muted sources play on, unheard.
    bool Mute() const { return mute; }
    void SetMute(bool value);
    // Plays the clip each time the source becomes enabled (default false).
    bool PlayOnEnable() const { return playOnEnable; }
    void SetPlayOnEnable(bool value) { playOnEnable = value; }

    // Plays the clip from its start, restarting it if it plays; a paused clip resumes where it paused.
    void Play();
    // Holds the clip and the one-shots where they are; nothing when not playing.
    void Pause();
    void UnPause();
    // Stops the clip and every one-shot.
    void Stop();
    // Plays `oneShot` once over whatever plays, at the source's volume times `volumeScale`; does not
    // change the main clip or IsPlaying.
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);

    // The main clip plays (started, not paused, not yet at its end).
    bool IsPlaying() const;
    bool IsPaused() const;
    // Seconds into the main clip (wrapped for a looping clip); 0 when stopped.
    float Time() const;
    // One-shots still playing.
    int PlayingOneShots() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    struct Playback {
        std::shared_ptr<const AudioClip> clip;
        AudioVoice voice;
        double playedBefore = 0;  // seconds played up to the last pause
        double resumedAt = 0;     // the clock when it last started or resumed
        bool paused = false;
        bool loop = false;
        float volumeScale = 1;
        double Played(double now) const { return playedBefore + (paused ? 0.0 : now - resumedAt); }
        bool Finished(double now) const { return !loop && Played(now) >= clip->Length(); }
    };

    void Start(Playback& p);
    void End(Playback& p);
    void SetPaused(Playback& p, bool pause);
    float EffectiveVolume(const Playback& p) const;
    bool CanPlay(const char* what);

    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    bool loop = false;
    bool mute = false;
    bool playOnEnable = false;
    bool warnedNoClip = false;
    bool hasMain = false;  // `main` holds a started clip (playing, paused or run out but not yet tidied)
    Playback main;
    std::vector<Playback> oneShots;
};

}  // namespace engine
