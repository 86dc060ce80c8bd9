#pragma once
// The audio system: the engine module that owns the sound device and mixes the voices that audio sources
// play. Add it once: engine.AddModule(std::make_unique<AudioSystem>()).
//
// Without a usable device (no sound hardware, a headless machine, a driver that will not open) it says so
// in one log line and carries on silent. Audio sources keep their whole logical behaviour either way (they
// play, pause, loop and end on the engine's clock), so the game runs the same with and without sound; the
// device only follows what the sources decide.
//
// Sounds are decoded whole at the device's rate on first play and kept, except a long looping clip
// (music, kStreamSeconds or more): one at a time is streamed from its encoded bytes, which takes a
// quarter of the memory or less (eight seconds of mono music at half the device's rate: 350 KB encoded,
// 1.4 MB decoded). A second long loop while one streams is decoded like any clip.
//
// FIXME: no pitch (the mixer has no resampling per voice), and the app being paused does not pause the
// device.
#include "engine/core/engine.h"

#include <cstdint>
#include <memory>

namespace engine {

class AudioClip;

struct AudioSettings {
    bool openDevice = true;   // false: never touch the sound device (silent on purpose)
    int frequency = 44100;    // frames per second asked of the device
    int channels = 2;         // 1 mono, 2 stereo
    int bufferFrames = 1024;  // device buffer; smaller is lower latency and more wake-ups
    int voices = 32;          // sounds that can play at once; grows to 128 when needed
};

// One sound playing on the device. Stale voices (ended, stopped, or from a closed device) are ignored by
// every call that takes them.
struct AudioVoice {
    int channel = -1;
    uint64_t token = 0;
    explicit operator bool() const { return token != 0; }
};

class AudioSystem : public EngineModule {
public:
    ModulePhase Phase() const override { return ModulePhase::Audio; }
    explicit AudioSystem(AudioSettings settings = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The running audio system, or null when none was added.
    static AudioSystem* Current();

    // True when no device is open: sources play on the clock alone.
    bool IsSilent() const;

    // Multiplies every source's volume (0..1, default 1). Mute silences everything and keeps the volume.
    float MasterVolume() const;
    void SetMasterVolume(float volume);
    bool MasterMute() const;
    void SetMasterMute(bool mute);

    // Voices, for audio sources. Starting returns an empty voice when silent, when the clip cannot be
    // decoded (logged once per clip) or when every voice is busy (logged once).
    AudioVoice StartVoice(const AudioClip& clip, bool loop, float volume);
    void StopVoice(AudioVoice& voice);
    void SetVoicePaused(const AudioVoice& voice, bool paused);
    void SetVoiceVolume(const AudioVoice& voice, float volume);
    // Voices held by sources.
    int BusyVoices() const;
    // Bytes of decoded sound held for the clips played so far (a streamed clip holds none).
    size_t DecodedBytes() const;
    static constexpr float kStreamSeconds = 4.0f;

    void Shutdown() override;

    // Drops the decoded copy of a clip that is being destroyed.
    static void ForgetClip(uint64_t clipId);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
