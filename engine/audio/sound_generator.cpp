/*
 * Computes mono sample buffers by arithmetic and layers them into effects and music. A steady tone
 * is a sweep whose two frequencies are equal; sweeps and noise are built sample by sample and
 * shaped by the same envelope gain. Melodies and stock sounds make several such buffers and add
 * them into one result through MixInto, which lengthens it as needed. No state is kept between
 * calls, but buffers mixed together must share one sample rate, so the rate is passed down through
 * the calls.
 */
#include "engine/audio/sound_generator.h"

#include "engine/audio/audio_format.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Rounds to the nearest frame, so 0.09 s at 44100 gives 3969 frames; a negative length clamps to 0
// and yields an empty buffer.
size_t FrameCount(float seconds, int sampleRate) {
    return static_cast<size_t>(std::max(0.0, std::round(static_cast<double>(seconds) * sampleRate)));
}

// One period of `wave` at phase 0..1.
float Wave(Waveform wave, double phase) {
    // Keeps only the fraction, so a phase that has run up over many periods still works: 3.25
    // becomes 0.25.
    phase -= std::floor(phase);
    switch (wave) {
        case Waveform::Sine:
            return static_cast<float>(std::sin(kTwoPi * phase));
        case Waveform::Square:
            return phase < 0.5 ? 1.0f : -1.0f;
        // Rises from -1 at phase 0 to 1 at 0.5, then falls back, so the halves meet without a
        // jump.
        case Waveform::Triangle:
            return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
        case Waveform::Saw:
            return static_cast<float>(2.0 * phase - 1.0);
    }
    return 0;
}

// Needs i below count. With an attack the first sample is silent, while the last still has one
// frame of release left. Where the fades overlap the smaller gain wins: with a 0.3 s release, a
// sample 0.15 s before the end gets at most 0.5.
float EnvelopeGain(const Envelope& e, size_t i, size_t count, int sampleRate) {
    const double t = static_cast<double>(i) / sampleRate;
    const double left = static_cast<double>(count - i) / sampleRate;
    double g = 1.0;
    if (e.attack > 0 && t < e.attack) g = t / e.attack;
    if (e.release > 0 && left < e.release) g = std::min(g, left / e.release);
    return static_cast<float>(g);
}

// Twelve semitones double the frequency: 69 gives 440 Hz, 81 gives 880 Hz.
float MidiFrequency(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

}  // namespace

std::vector<float> SoundGenerator::Tone(float frequency, float seconds, Waveform wave, float amplitude, Envelope envelope,
                                        int sampleRate) {
    return Chirp(frequency, frequency, seconds, wave, amplitude, envelope, sampleRate);
}

std::vector<float> SoundGenerator::Chirp(float startFrequency, float endFrequency, float seconds, Waveform wave, float amplitude,
                                         Envelope envelope, int sampleRate) {
    const size_t count = FrameCount(seconds, sampleRate);
    std::vector<float> out(count);
    // A sweep needs both frequencies above zero; otherwise the ratio is 1 and the start frequency
    // is held.
    const double ratio = startFrequency > 0 && endFrequency > 0 ? static_cast<double>(endFrequency) / startFrequency : 1.0;
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const double u = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0.0;
        // Equal steps of u multiply the frequency by equal factors: from 900 to 220 Hz the
        // midpoint is about 445 Hz, not 560.
        const double f = startFrequency * std::pow(ratio, u);
        out[i] = amplitude * Wave(wave, phase) * EnvelopeGain(envelope, i, count, sampleRate);
        // Summing the phase, in periods, keeps the wave continuous while the frequency changes;
        // deriving it from time and the current frequency would not.
        phase += f / sampleRate;
    }
    return out;
}

std::vector<float> SoundGenerator::NoiseBurst(float seconds, float decay, uint32_t seed, float amplitude, int sampleRate) {
    const size_t count = FrameCount(seconds, sampleRate);
    std::vector<float> out(count);
    uint32_t state = seed ? seed : 1;  // xorshift32 never leaves 0
    const Envelope edges{0.001f, 0.005f};
    for (size_t i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const float white = static_cast<float>(state) / 2147483648.0f - 1.0f;
        // With a decay of 150 the level is down to e^-3, about 0.05, after 0.02 s.
        const float level = std::exp(-decay * static_cast<float>(i) / static_cast<float>(sampleRate));
        out[i] = amplitude * white * level * EnvelopeGain(edges, i, count, sampleRate);
    }
    return out;
}

std::vector<float> SoundGenerator::Melody(std::span<const Note> notes, float beatsPerMinute, Waveform wave, float amplitude,
                                          int sampleRate) {
    std::vector<float> out;
    // At 120 beats per minute a beat lasts 0.5 s. Tempos below 1, zero and negatives included,
    // count as 1, which avoids dividing by zero.
    const float beat = 60.0f / std::max(1.0f, beatsPerMinute);
    float at = 0;
    for (const Note& n : notes) {
        const float length = n.beats * beat;
        if (n.midi >= 0) {
            // The release takes 60% of the note, so a 0.5 s note starts fading after 0.2 s.
            std::vector<float> tone = Tone(MidiFrequency(n.midi), length, wave, amplitude, {0.01f, length * 0.6f}, sampleRate);
            MixInto(out, tone, at, 1.0f, sampleRate);
        }
        at += length;
    }
    out.resize(FrameCount(at, sampleRate), 0.0f);  // a rest at the end still takes its time
    return out;
}

// The source must not view the target, because resizing may move the target's storage. Samples are
// summed without clamping, so overlapping layers need amplitudes that leave room for each other.
void SoundGenerator::MixInto(std::vector<float>& target, std::span<const float> source, float atSeconds, float gain,
                             int sampleRate) {
    const size_t start = FrameCount(atSeconds, sampleRate);
    if (target.size() < start + source.size()) target.resize(start + source.size(), 0.0f);
    for (size_t i = 0; i < source.size(); ++i) target[start + i] += source[i] * gain;
}

std::vector<float> SoundGenerator::Pop(int sampleRate) {
    std::vector<float> out = Chirp(900, 220, 0.09f, Waveform::Sine, 0.7f, {0.002f, 0.05f}, sampleRate);
    MixInto(out, NoiseBurst(0.02f, 150, 7, 0.25f, sampleRate), 0, 1.0f, sampleRate);
    return out;
}

std::vector<float> SoundGenerator::Merge(int sampleRate) {
    std::vector<float> out = Tone(MidiFrequency(84), 0.16f, Waveform::Sine, 0.45f, {0.003f, 0.1f}, sampleRate);  // C6
    MixInto(out, Tone(MidiFrequency(91), 0.26f, Waveform::Sine, 0.45f, {0.003f, 0.2f}, sampleRate), 0.09f, 1.0f, sampleRate);
    MixInto(out, Tone(MidiFrequency(103), 0.2f, Waveform::Triangle, 0.12f, {0.003f, 0.18f}, sampleRate), 0.12f, 1.0f, sampleRate);
    // This sweep ends at 0.08 s, just before the second tone enters at 0.09 s.
    MixInto(out, Chirp(500, 1400, 0.08f, Waveform::Sine, 0.2f, {0.002f, 0.04f}, sampleRate), 0, 1.0f, sampleRate);
    return out;
}

std::vector<float> SoundGenerator::Click(int sampleRate) {
    std::vector<float> out = Tone(1800, 0.035f, Waveform::Square, 0.25f, {0.001f, 0.03f}, sampleRate);
    MixInto(out, NoiseBurst(0.015f, 300, 3, 0.2f, sampleRate), 0, 1.0f, sampleRate);
    return out;
}

std::vector<float> SoundGenerator::Lose(int sampleRate) {
    std::vector<float> out;
    const int notes[] = {67, 63, 58};  // G4, Eb4, Bb3
    for (int i = 0; i < 3; ++i) {
        // Notes start at 0, 0.25 and 0.5 s, so the longer last one ends the phrase at 1 s.
        const float length = i == 2 ? 0.5f : 0.25f;
        MixInto(out, Tone(MidiFrequency(notes[i]), length, Waveform::Triangle, 0.45f, {0.01f, length * 0.7f}, sampleRate),
                0.25f * static_cast<float>(i), 1.0f, sampleRate);
    }
    return out;
}

std::vector<float> SoundGenerator::MenuMusic(int sampleRate) {
    // Sixteen beats at 120 per minute: 8 s that loop seamlessly (the last note fades before the end).
    const Note line[] = {{60, 1}, {64, 1}, {67, 1}, {72, 1}, {71, 1}, {67, 1}, {64, 1}, {62, 1},
                         {60, 1}, {64, 1}, {69, 1}, {67, 1}, {65, 1}, {64, 1}, {62, 1}, {-1, 1}};
    // Four notes of four beats match the sixteen beats above; a longer bass would stretch the
    // loop.
    const Note bass[] = {{48, 4}, {43, 4}, {45, 4}, {41, 4}};
    std::vector<float> out = Melody(line, 120, Waveform::Triangle, 0.3f, sampleRate);
    MixInto(out, Melody(bass, 120, Waveform::Sine, 0.25f, sampleRate), 0, 1.0f, sampleRate);
    return out;
}

std::vector<float> SoundGenerator::GameMusic(int sampleRate) {
    // Thirty-two half beats at 240 per minute: 8 s.
    const Note line[] = {{69, 1}, {72, 1}, {76, 1}, {72, 1}, {69, 1}, {72, 1}, {77, 1}, {76, 1}, {67, 1}, {71, 1}, {74, 1},
                         {71, 1}, {67, 1}, {71, 1}, {76, 1}, {74, 1}, {65, 1}, {69, 1}, {72, 1}, {69, 1}, {65, 1}, {69, 1},
                         {74, 1}, {72, 1}, {64, 1}, {68, 1}, {71, 1}, {68, 1}, {64, 1}, {71, 1}, {76, 1}, {-1, 1}};
    const Note bass[] = {{45, 8}, {43, 8}, {41, 8}, {40, 8}};
    std::vector<float> out = Melody(line, 240, Waveform::Square, 0.12f, sampleRate);
    MixInto(out, Melody(bass, 240, Waveform::Triangle, 0.3f, sampleRate), 0, 1.0f, sampleRate);
    return out;
}

std::vector<std::string> SoundGenerator::WriteStockSounds(const std::string& folder) {
    struct Stock {
        // The rate must be the one the samples were made at, since a WAV file's stated rate sets
        // its playback speed. The music functions default to half the rate, hence the halves
        // below.
        const char* file;
        std::vector<float> samples;
        int rate;
    };
    const Stock stock[] = {
        {"click.wav", Click(), kSampleRate},
        {"pop.wav", Pop(), kSampleRate},
        {"merge.wav", Merge(), kSampleRate},
        {"lose.wav", Lose(), kSampleRate},
        {"music_menu.wav", MenuMusic(), kSampleRate / 2},
        {"music_game.wav", GameMusic(), kSampleRate / 2},
    };
    std::vector<std::string> written;
    // A failed write does not stop the remaining files from being tried.
    for (const Stock& s : stock) {
        const std::string path = folder + "/" + s.file;
        if (WriteFileBytes(path, EncodeWav16(s.samples, s.rate, 1)))
            written.push_back(path);
        else
            Log::Error("Sound generator: cannot write {}", path);
    }
    return written;
}

}  // namespace engine
