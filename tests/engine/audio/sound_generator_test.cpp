/*
 * Measures generated sound instead of listening to it, through lengths, peaks, end samples and
 * zero crossings. Generator calls return plain float samples that carry no sample rate, so each
 * table case names the rate beside them. The samples are checked directly or turned into a clip
 * whose properties are compared with them. The folder test goes the longer way through disk:
 * write, point the shared assets folder there, load by relative path, restore the folder.
 */
#include "engine/audio/sound_generator.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/resources.h"
#include "engine/testing/test_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace engine {
namespace {

// Takes the largest distance from zero on either side, so a sample of -0.8 counts as 0.8. An empty
// vector gives 0.
float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::abs(v));
    return p;
}

TEST(SoundGenerator, GeneratedClipsLastTheirLengthInSeconds) {
    struct Case {
        const char* name;
        std::vector<float> samples;
        int rate;
        float seconds;
    };
    const Case cases[] = {
        {"tone", SoundGenerator::Tone(440, 0.5f), 44100, 0.5f},
        {"chirp", SoundGenerator::Chirp(200, 800, 0.2f, Waveform::Saw, 0.5f, {}, 22050), 22050, 0.2f},
        {"noise", SoundGenerator::NoiseBurst(0.1f), 44100, 0.1f},
        {"empty", SoundGenerator::Tone(440, 0), 44100, 0.0f},
    };
    for (const Case& c : cases) {
        auto clip = AudioClip::FromSamples(c.name, c.samples, c.rate);
        ASSERT_TRUE(clip) << c.name;
        EXPECT_FLOAT_EQ(clip->Length(), c.seconds) << c.name;
        EXPECT_EQ(clip->Frequency(), c.rate);
        EXPECT_EQ(clip->Channels(), 1);
        // The header takes 44 bytes and each sample two: the tone's 0.5 s at 44100 Hz is 22050
        // samples, hence 44144 bytes. The empty clip is still valid and is the header alone.
        EXPECT_EQ(clip->Encoded().size(), 44 + 2 * c.samples.size()) << "16-bit mono WAV";
    }
}

TEST(SoundGenerator, StockSoundsHaveTheirLengthsAndStayInRange) {
    struct Case {
        const char* name;
        std::vector<float> samples;
        int rate;
        float minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {"click", SoundGenerator::Click(), 44100, 0.02f, 0.06f},
        {"pop", SoundGenerator::Pop(), 44100, 0.05f, 0.15f},
        {"merge", SoundGenerator::Merge(), 44100, 0.3f, 0.5f},
        {"lose", SoundGenerator::Lose(), 44100, 0.8f, 1.2f},
        {"menu music", SoundGenerator::MenuMusic(), 22050, 8.0f, 8.0f},
        {"game music", SoundGenerator::GameMusic(), 22050, 8.0f, 8.0f},
    };
    for (const Case& c : cases) {
        const float seconds = static_cast<float>(c.samples.size()) / static_cast<float>(c.rate);
        // The slack of 1e-4 s is about four samples at 44100 Hz. The two music cases need it, as
        // their minimum and maximum are both 8 s.
        EXPECT_GE(seconds, c.minSeconds - 1e-4f) << c.name;
        EXPECT_LE(seconds, c.maxSeconds + 1e-4f) << c.name;
        const float peak = Peak(c.samples);
        EXPECT_GT(peak, 0.05f) << c.name << " is audible";
        EXPECT_LE(peak, 1.0f) << c.name << " does not clip";
        EXPECT_LT(std::abs(c.samples.front()), 0.05f) << c.name << " starts without a click";
        EXPECT_LT(std::abs(c.samples.back()), 0.05f) << c.name << " ends without a click";
    }
}

TEST(SoundGenerator, NoiseIsTheSameForTheSameSeed) {
    EXPECT_EQ(SoundGenerator::NoiseBurst(0.05f, 20, 42), SoundGenerator::NoiseBurst(0.05f, 20, 42));
    EXPECT_NE(SoundGenerator::NoiseBurst(0.05f, 20, 42), SoundGenerator::NoiseBurst(0.05f, 20, 43));
}

TEST(SoundGenerator, ToneHasItsFrequency) {
    // A 100 Hz sine over 0.1 s crosses zero upwards ten times.
    const std::vector<float> s = SoundGenerator::Tone(100, 0.1f, Waveform::Sine, 0.5f, {0, 0}, 8000);
    // At 8000 Hz one period is 80 samples. A sine starting at zero has no negative sample before
    // its first rise, so that rise is not counted; the tolerance of one allows for this.
    int upward = 0;
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < 0 && s[i] >= 0) ++upward;
    EXPECT_NEAR(upward, 10, 1);
}

TEST(SoundGenerator, StockSoundsWrittenToAFolderLoadBackAsClips) {
    testing::Harness h;
    const auto dir = std::filesystem::temp_directory_path() / "twofold_sound_generator_test";
    // Clip paths include the "sounds/" part, so the sounds go into this subfolder while the assets
    // folder is set to its parent.
    std::filesystem::create_directories(dir / "sounds");
    const auto written = SoundGenerator::WriteStockSounds((dir / "sounds").string());
    ASSERT_EQ(written.size(), 6u);
    const std::string oldFolder = Resources::AssetsFolder();
    Resources::SetAssetsFolder(dir.string());
    auto merge = AudioClip::Load("sounds/merge.wav");
    auto again = AudioClip::Load("sounds/merge.wav");
    auto missing = AudioClip::Load("sounds/none.wav");
    // Restored before the first assertion on the clips, because a failed ASSERT returns at once
    // and would leave later tests with the temporary folder.
    Resources::SetAssetsFolder(oldFolder);
    ASSERT_TRUE(merge);
    EXPECT_EQ(merge, again) << "loaded once, shared";
    EXPECT_NEAR(merge->Length(), static_cast<float>(SoundGenerator::Merge().size()) / 44100.0f, 1e-6f);
    EXPECT_FALSE(missing);
    EXPECT_TRUE(h.Log().ContainsSubstring("Audio clip 'sounds/none.wav': cannot read"));
    std::filesystem::remove_all(dir);
}

TEST(AudioClip, DataThatIsNotSoundIsRefused) {
    testing::Harness h;
    EXPECT_FALSE(AudioClip::FromEncoded("junk", {1, 2, 3, 4}));
    EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "Audio clip 'junk': neither WAV nor Ogg Vorbis data"));
}

}  // namespace
}  // namespace engine
