#pragma once
// A sound: encoded WAV or Ogg Vorbis data with its rate, channels and length. Clips are shared, immutable
// data (hold them by shared_ptr<const AudioClip>); the audio system decodes a clip for the sound device
// the first time it plays, and a clip is as usable without a device as with one.
#include "engine/audio/audio_format.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // The clip in the file at `path` under assets/ ("sounds/pop.wav"), shared between callers; null when
    // the file is missing or is not WAV or Ogg Vorbis (logged).
    static std::shared_ptr<const AudioClip> Load(const std::string& path);
    // A clip from encoded WAV or Ogg Vorbis bytes; null when they are neither (logged).
    static std::shared_ptr<const AudioClip> FromEncoded(std::string name, std::vector<uint8_t> bytes);
    // A clip from mono samples in -1..1 at `sampleRate` frames per second, stored as 16-bit PCM WAV.
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, std::span<const float> samples, int sampleRate);
    ~AudioClip();

    const std::string& Name() const { return name; }
    // Seconds.
    float Length() const { return static_cast<float>(info.Seconds()); }
    int Frequency() const { return info.sampleRate; }
    int Channels() const { return info.channels; }
    int64_t Frames() const { return info.frames; }
    // The encoded file bytes, as loaded or generated.
    const std::vector<uint8_t>& Encoded() const { return bytes; }
    // Unique among the clips of this run; the audio system keys its decoded copies by it.
    uint64_t Id() const { return id; }

private:
    AudioClip(std::string name, std::vector<uint8_t> bytes, SoundInfo info);
    std::string name;
    std::vector<uint8_t> bytes;
    SoundInfo info;
    uint64_t id;
};

}  // namespace engine
