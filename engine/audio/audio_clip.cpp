/*
 * Builds immutable clips from encoded bytes plus the rate, channels and length that go with them.
 * Load resolves a path, reads the file and hands its bytes to FromEncoded, while FromSamples
 * encodes its own WAV and so already knows the facts. Each clip takes an id, which the audio
 * system uses as a key until the destructor gives it up.
 */
#include "engine/audio/audio_clip.h"

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

#include <map>

namespace engine {
namespace {
// Starts at 1 because the audio system uses 0 for "no clip is streaming".
uint64_t nextClipId = 1;
}  // namespace

AudioClip::AudioClip(std::string clipName, std::vector<uint8_t> data, SoundInfo soundInfo)
    : name(std::move(clipName)), bytes(std::move(data)), info(soundInfo), id(nextClipId++) {}

// This body runs before the members are destroyed, so `bytes` still exists while the audio system
// stops a stream that reads it.
AudioClip::~AudioClip() { AudioSystem::ForgetClip(id); }

std::shared_ptr<const AudioClip> AudioClip::FromEncoded(std::string clipName, std::vector<uint8_t> data) {
    std::string error;
    auto soundInfo = ReadSoundInfo(data, error);
    if (!soundInfo) {
        Log::Error("Audio clip '{}': {}", clipName, error);
        return nullptr;
    }
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(clipName), std::move(data), *soundInfo));
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string clipName, std::span<const float> samples, int sampleRate) {
    std::vector<uint8_t> data = EncodeWav16(samples, sampleRate, 1);
    SoundInfo soundInfo{sampleRate, 1, static_cast<int64_t>(samples.size())};
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(clipName), std::move(data), soundInfo));
}

std::shared_ptr<const AudioClip> AudioClip::Load(const std::string& path) {
    // Weak entries let a clip die with its last user; the next Load then reads the file again.
    // Failures are not stored, so they are retried.
    static std::map<std::string, std::weak_ptr<const AudioClip>> cache;
    const std::string file = Resources::AssetPath(path);
    if (auto it = cache.find(file); it != cache.end())
        if (auto live = it->second.lock()) return live;
    auto data = ReadFileBytes(file);
    if (!data) {
        Log::Error("Audio clip '{}': cannot read {}", path, file);
        return nullptr;
    }
    auto clip = FromEncoded(path, std::move(*data));
    if (clip) cache[file] = clip;
    return clip;
}

}  // namespace engine
