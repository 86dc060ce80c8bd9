#pragma once
// Encoded sound data: 16-bit PCM WAV written from float samples, and the facts (rate, channels, length)
// read back from WAV and Ogg Vorbis data without decoding it, so clip lengths are known even when no
// sound device is open.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct SoundInfo {
    int sampleRate = 0;  // frames per second
    int channels = 0;
    int64_t frames = 0;  // samples per channel
    double Seconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
};

// A RIFF WAV file of 16-bit PCM from samples in -1..1 (clamped), interleaved when `channels` > 1.
std::vector<uint8_t> EncodeWav16(std::span<const float> samples, int sampleRate, int channels = 1);

// The facts of WAV (PCM or float) or Ogg Vorbis data; nothing when it is neither or is malformed, with the
// reason in `error`.
std::optional<SoundInfo> ReadSoundInfo(std::span<const uint8_t> data, std::string& error);

// Writes bytes to a file; false when it cannot be written.
bool WriteFileBytes(const std::string& path, std::span<const uint8_t> bytes);
// Reads a whole file; nothing when it cannot be read.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path);

}  // namespace engine
