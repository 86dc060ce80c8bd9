/*
 * Makes the effect clips in memory and plays each request on a fresh object with its own
 * SoundPlayer, so effects can overlap. Click and lose clips are made at creation; merge chimes are
 * made when first asked for and kept by pitch step. Both paths end in Spawn, the one place where
 * the stored switch is checked.
 */
#include "services/audio_haptics/sounds_controller.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_generator.h"
#include "engine/core/game_object.h"
#include "engine/core/key_value_store.h"
#include "engine/core/log.h"
#include "engine/core/scene_instance.h"
#include "engine/core/world.h"
#include "services/audio_haptics/music_controller.h"
#include "services/audio_haptics/sound_player.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {
using Slot = engine::SceneInstance<SoundsController>;

constexpr float kBaseMergeHz = 660.0f;
constexpr int kMaxSemitones = 24;

// The bit width finds the highest power of two: 8 has width 4, so 4 - 3 = 1 doubling and 2
// semitones. Numbers up to 4 give 0, which also keeps negative input out of the unsigned cast. The
// cap is reached at 16384, with 12 doublings.
int SemitonesAbove4(int32_t number) {
    const int doublings = number > 4 ? std::bit_width(static_cast<uint32_t>(number)) - 3 : 0;
    return std::min(2 * doublings, kMaxSemitones);
}

std::vector<float> MergeChime(float frequency) {
    using engine::SoundGenerator;
    constexpr int rate = SoundGenerator::kSampleRate;
    std::vector<float> out =
        SoundGenerator::Chirp(frequency, frequency * 1.5f, 0.09f, engine::Waveform::Sine, 0.35f, {0.003f, 0.02f}, rate);
    // The ring sounds at the chirp's end pitch, so 660 Hz glides to 990 Hz and rings there.
    const std::vector<float> ring =
        SoundGenerator::Tone(frequency * 1.5f, 0.16f, engine::Waveform::Triangle, 0.25f, {0.003f, 0.12f}, rate);
    SoundGenerator::MixInto(out, ring, 0.08f, 1.0f, rate);
    return out;
}
}  // namespace

SoundsController* SoundsController::Instance() { return Slot::Get(); }

void SoundsController::OnCreate() {
    if (!Slot::Claim(this)) {
        // A duplicate returns before it is made to survive scene loads or builds clips.
        engine::GameObject::Destroy(&Owner());
        return;
    }
    engine::DontDestroyOnLoad(&Owner());
    const int rate = engine::SoundGenerator::kSampleRate;
    if (clipsToPlay.empty()) {
        // The order must follow SoundName, as Play uses the enum value as the index.
        clipsToPlay.push_back(engine::AudioClip::FromSamples("ButtonClick", engine::SoundGenerator::Click(rate), rate));
        clipsToPlay.push_back(engine::AudioClip::FromSamples("Lose", engine::SoundGenerator::Lose(rate), rate));
    }
}

void SoundsController::OnDestroy() { Slot::Release(this); }

float SoundsController::MergeFrequency(int32_t number) {
    // Twelve semitones double the frequency: 64 is 8 semitones up, about 1048 Hz, and the cap
    // gives 2640 Hz.
    return kBaseMergeHz * std::pow(2.0f, static_cast<float>(SemitonesAbove4(number)) / 12.0f);
}

void SoundsController::Play(SoundName soundName) {
    const auto index = static_cast<size_t>(soundName);
    if (soundName == SoundName::Merge || index >= clipsToPlay.size()) {
        engine::Log::Error("No clip for the sound {}", static_cast<int>(soundName));
        return;
    }
    Spawn(soundName == SoundName::ButtonClick ? "ButtonClick" : "Lose", clipsToPlay[index]);
}

void SoundsController::PlayMerge(int32_t number) {
    const int step = SemitonesAbove4(number);
    // A new step inserts an empty entry, and the reference lets the clip made below fill it.
    // Numbers with the same step share a clip, so the map holds at most 13, for steps 0 to 24 by
    // twos.
    std::shared_ptr<const engine::AudioClip>& clip = mergeClips[step];
    if (!clip) {
        const int rate = engine::SoundGenerator::kSampleRate;
        clip = engine::AudioClip::FromSamples("Merge", MergeChime(MergeFrequency(number)), rate);
    }
    Spawn("Merge", clip);
}

void SoundsController::Spawn(const char* name, std::shared_ptr<const engine::AudioClip> clip) {
    if (engine::Store::GetInt(MusicController::MUSIC_KEY, 0) != 1) return;
    ++soundsPlayed;
    engine::GameObject* object = engine::GameObject::Create(std::string("Sound ") + name);
    object->AddComponent<SoundPlayer>()->LoadAndPlay(std::move(clip));
}
