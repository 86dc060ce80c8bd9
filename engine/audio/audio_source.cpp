/*
 * Keeps the logical state of one main clip and a list of one-shots, timed by the real clock, and
 * passes each change on to the audio system if there is one. Starting, pausing and ending all go
 * through Start, SetPaused and End, which keep a Playback and its device voice in step. Whether a
 * sound is playing is computed from the clock when asked, so a missing or refused voice changes no
 * answer. OnUpdate then releases what has run out.
 */
#include "engine/audio/audio_source.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
double Now() { return engine::Time::RealNow(); }
}  // namespace

AudioSource::~AudioSource() {
    // Destruction without OnDisable (the engine going away) still frees the voices.
    if (hasMain) End(main);
    for (Playback& p : oneShots) End(p);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> newClip) {
    if (newClip == clip) return;
    if (hasMain) {
        End(main);
        hasMain = false;
    }
    clip = std::move(newClip);
    warnedNoClip = false;
}

void AudioSource::SetVolume(float value) {
    volume = std::clamp(value, 0.0f, 1.0f);
    if (AudioSystem* system = AudioSystem::Current()) {
        if (hasMain) system->SetVoiceVolume(main.voice, EffectiveVolume(main));
        // One-shots are rescaled as well, each keeping its own `volumeScale`.
        for (const Playback& p : oneShots) system->SetVoiceVolume(p.voice, EffectiveVolume(p));
    }
}

void AudioSource::SetMute(bool value) {
    mute = value;
    // Setting the same volume again sends the new effective volumes to the voices; `volume` itself
    // is kept for unmuting.
    SetVolume(volume);
}

float AudioSource::EffectiveVolume(const Playback& p) const { return mute ? 0.0f : volume * p.volumeScale; }

bool AudioSource::CanPlay(const char* what) {
    if (IsActiveAndEnabled()) return true;
    Log::Warning("Audio source on '{}' is disabled or inactive; {} refused", Owner().Name(), what);
    return false;
}

void AudioSource::Start(Playback& p) {
    p.playedBefore = 0;
    p.resumedAt = Now();
    p.paused = false;
    if (AudioSystem* system = AudioSystem::Current()) p.voice = system->StartVoice(*p.clip, p.loop, EffectiveVolume(p));
}

// Releases only the voice. Callers must also clear `hasMain` or drop the one-shot, or the clock
// would still count it as playing.
void AudioSource::End(Playback& p) {
    if (AudioSystem* system = AudioSystem::Current()) system->StopVoice(p.voice);
    p.voice = {};
}

void AudioSource::SetPaused(Playback& p, bool pause) {
    // Without this, resuming a sound that already runs would move `resumedAt` forward and lose the
    // time played since.
    if (p.paused == pause) return;
    const double now = Now();
    // Played depends on `paused`, so it must be read before the flag changes. Started at 10.0 and
    // paused at 10.3, a sound has played 0.3 s; resumed at 12.0, it stands at 0.4 s when the clock
    // reads 12.1.
    if (pause)
        p.playedBefore = p.Played(now);
    else
        p.resumedAt = now;
    p.paused = pause;
    if (AudioSystem* system = AudioSystem::Current()) system->SetVoicePaused(p.voice, pause);
}

void AudioSource::Play() {
    if (!clip) {
        if (!warnedNoClip) Log::Warning("Audio source on '{}' has no clip to play", Owner().Name());
        warnedNoClip = true;
        return;
    }
    if (!CanPlay("Play")) return;
    // A paused clip resumes through UnPause, which also resumes any paused one-shots.
    if (hasMain && main.paused && !main.Finished(Now())) {
        UnPause();
        return;
    }
    if (hasMain) End(main);
    main = Playback{};
    main.clip = clip;
    // Copied at the start, so SetLoop affects the next start and not a clip that is already under
    // way.
    main.loop = loop;
    hasMain = true;
    Start(main);
}

void AudioSource::Pause() {
    if (hasMain && !main.Finished(Now())) SetPaused(main, true);
    const double now = Now();
    for (Playback& p : oneShots)
        if (!p.Finished(now)) SetPaused(p, true);
}

void AudioSource::UnPause() {
    if (hasMain) SetPaused(main, false);
    for (Playback& p : oneShots) SetPaused(p, false);
}

void AudioSource::Stop() {
    if (hasMain) End(main);
    hasMain = false;
    for (Playback& p : oneShots) End(p);
    oneShots.clear();
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("Audio source on '{}': PlayOneShot without a clip", Owner().Name());
        return;
    }
    if (!CanPlay("PlayOneShot")) return;
    // The Playback shares ownership of its clip, so the caller may let go of the sound while it
    // plays.
    Playback& p = oneShots.emplace_back();
    p.clip = std::move(oneShot);
    p.volumeScale = std::max(0.0f, volumeScale);
    Start(p);
}

bool AudioSource::IsPlaying() const { return hasMain && !main.paused && !main.Finished(Now()); }

bool AudioSource::IsPaused() const { return hasMain && main.paused && !main.Finished(Now()); }

float AudioSource::Time() const {
    if (!hasMain) return 0;
    const double played = main.Played(Now());
    const double length = main.clip->Length();
    // Also keeps fmod from dividing by zero. For a looping 4 s clip, 9.5 s played gives 1.5.
    if (length <= 0) return 0;
    if (main.loop) return static_cast<float>(std::fmod(played, length));
    return static_cast<float>(std::min(played, length));
}

// Paused one-shots count too, since they have not reached their end.
int AudioSource::PlayingOneShots() const {
    const double now = Now();
    return static_cast<int>(std::count_if(oneShots.begin(), oneShots.end(), [&](const Playback& p) { return !p.Finished(now); }));
}

void AudioSource::OnEnable() {
    if (playOnEnable && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnUpdate() {
    // Frees the voices of sounds that have played out; what plays is decided by the clock, not by this.
    const double now = Now();
    if (hasMain && main.Finished(now)) {
        End(main);
        hasMain = false;
    }
    for (Playback& p : oneShots)
        if (p.Finished(now)) End(p);
    // Uses the same `now` as the loop above, so exactly the one-shots whose voices were ended are
    // erased. Erasing alone would leave their channels taken, as a voice does not release itself.
    std::erase_if(oneShots, [&](const Playback& p) { return p.Finished(now); });
}

}  // namespace engine
