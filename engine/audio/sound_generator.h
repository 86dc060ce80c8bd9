#pragma once
// Sounds made in code: tones, sweeps, noise bursts and the game's stock effects, as mono float samples
// in -1..1. Everything here is deterministic (noise takes a seed), so generated sounds are identical on
// every run and machine.
//
//   auto pop = AudioClip::FromSamples("pop", SoundGenerator::Pop(), SoundGenerator::kSampleRate);
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

enum class Waveform { Sine, Square, Triangle, Saw };

// Linear fades at both ends, in seconds, so sounds start and stop without clicks.
struct Envelope {
    float attack = 0.005f;
    float release = 0.02f;
};

// A note of a melody: a MIDI note number (60 is middle C, 69 is A at 440 Hz; negative is a rest) held
// for `beats` beats.
struct Note {
    int midi = 60;
    float beats = 1;
};

class SoundGenerator {
public:
    static constexpr int kSampleRate = 44100;

    // `seconds` of a steady tone at `frequency` Hz, peaking at `amplitude`.
    static std::vector<float> Tone(float frequency, float seconds, Waveform wave = Waveform::Sine, float amplitude = 0.5f,
                                   Envelope envelope = {}, int sampleRate = kSampleRate);
    // A sweep from `startFrequency` to `endFrequency` Hz (even in pitch: exponential in frequency).
    static std::vector<float> Chirp(float startFrequency, float endFrequency, float seconds, Waveform wave = Waveform::Sine,
                                    float amplitude = 0.5f, Envelope envelope = {}, int sampleRate = kSampleRate);
    // White noise fading out exponentially: `decay` is how many times the level falls by e per second.
    static std::vector<float> NoiseBurst(float seconds, float decay = 20.0f, uint32_t seed = 1, float amplitude = 0.5f,
                                         int sampleRate = kSampleRate);
    // A melody of `notes` at `beatsPerMinute`, each note with its own envelope (a plucked sound).
    static std::vector<float> Melody(std::span<const Note> notes, float beatsPerMinute, Waveform wave = Waveform::Triangle,
                                     float amplitude = 0.35f, int sampleRate = kSampleRate);

    // Stock effects of the game.
    static std::vector<float> Pop(int sampleRate = kSampleRate);            // a short bubble pop, about 0.1 s
    static std::vector<float> Merge(int sampleRate = kSampleRate);          // a rising bright chime, about 0.4 s
    static std::vector<float> Click(int sampleRate = kSampleRate);          // a button tick, about 0.04 s
    static std::vector<float> Lose(int sampleRate = kSampleRate);           // a falling three-note phrase, about 1 s
    static std::vector<float> MenuMusic(int sampleRate = kSampleRate / 2);  // a calm loop, 8 s
    static std::vector<float> GameMusic(int sampleRate = kSampleRate / 2);  // a livelier loop, 8 s

    // Adds `source` times `gain` into `target` starting at `atSeconds`, growing `target` when needed.
    static void MixInto(std::vector<float>& target, std::span<const float> source, float atSeconds, float gain = 1.0f,
                        int sampleRate = kSampleRate);

    // Writes the stock sounds as 16-bit WAV files into `folder` (click.wav, pop.wav, merge.wav, lose.wav,
    // music_menu.wav, music_game.wav). Returns the paths written; failures are logged.
    static std::vector<std::string> WriteStockSounds(const std::string& folder);
};

}  // namespace engine
