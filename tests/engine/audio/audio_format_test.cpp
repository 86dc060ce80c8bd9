/*
 * Tests the WAV encoder and the header reader that reports rate, channels and length for WAV and
 * Ogg Vorbis. WAV input is mostly produced by EncodeWav16 and read back through ReadSoundInfo,
 * while the Ogg and malformed inputs are built byte by byte. Failures are checked by the exact
 * reason text as well as by the empty result.
 */
#include "engine/audio/audio_format.h"

#include <gtest/gtest.h>

#include <cstring>

namespace engine {
namespace {

TEST(AudioFormat, Wav16HasAPcmHeaderAndRoundedClampedSamples) {
    const float samples[] = {0.0f, 1.0f, -1.0f, 0.5f, 2.0f};
    const std::vector<uint8_t> wav = EncodeWav16(samples, 22050, 1);
    // A 44-byte header, then five mono samples of two bytes each.
    ASSERT_EQ(wav.size(), 44u + 10u);
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
    // Joins two bytes with the low one first, as WAV stores them; the cast to int16_t brings back
    // the sign.
    auto at16 = [&](size_t i) { return static_cast<int16_t>(wav[i] | (wav[i + 1] << 8)); };
    EXPECT_EQ(at16(20), 1) << "PCM";
    EXPECT_EQ(at16(34), 16) << "bits per sample";
    // Samples scale by 32767, so -1 becomes -32767 and not -32768. 0.5 gives 16383.5, which rounds
    // to 16384, and 2.0 is clamped to full scale.
    const int16_t expected[] = {0, 32767, -32767, 16384, 32767};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(at16(44 + 2 * static_cast<size_t>(i)), expected[i]) << i;

    std::string error;
    auto info = ReadSoundInfo(wav, error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->sampleRate, 22050);
    EXPECT_EQ(info->channels, 1);
    EXPECT_EQ(info->frames, 5);
}

TEST(AudioFormat, StereoFramesCountSamplePairs) {
    // 8820 interleaved values make 4410 stereo frames, which last 0.1 s at 44100 Hz.
    const std::vector<float> samples(2 * 4410, 0.1f);
    std::string error;
    auto info = ReadSoundInfo(EncodeWav16(samples, 44100, 2), error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->frames, 4410);
    EXPECT_DOUBLE_EQ(info->Seconds(), 0.1);
}

TEST(AudioFormat, OggVorbisLengthComesFromTheLastPage) {
    // The identification page and a last page whose granule position is 48000 frames at 48 kHz.
    std::vector<uint8_t> ogg;
    // Appends one Ogg page holding a single packet, with the granule position written low byte
    // first. The packet must stay under 255 bytes, since its length is one segment byte and 255
    // would mean that the packet continues.
    auto page = [&](uint64_t granule, std::vector<uint8_t> packet) {
        const uint8_t header[] = {'O', 'g', 'g', 'S', 0, 0};
        ogg.insert(ogg.end(), header, header + 6);
        for (int i = 0; i < 8; ++i) ogg.push_back(static_cast<uint8_t>(granule >> (8 * i)));
        ogg.insert(ogg.end(), 12, 0);  // serial, sequence, checksum
        ogg.push_back(1);              // one segment
        ogg.push_back(static_cast<uint8_t>(packet.size()));
        ogg.insert(ogg.end(), packet.begin(), packet.end());
    };
    std::vector<uint8_t> id = {1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 2, 0x80, 0xBB, 0, 0};  // 2 ch, 48000 Hz
    id.resize(30, 0);
    page(0, id);
    page(48000, std::vector<uint8_t>(40, 0));
    std::string error;
    auto info = ReadSoundInfo(ogg, error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->channels, 2);
    EXPECT_EQ(info->sampleRate, 48000);
    // The last granule position divided by the rate: 48000 / 48000 = 1 second.
    EXPECT_DOUBLE_EQ(info->Seconds(), 1.0);
}

TEST(AudioFormat, MalformedDataIsRefusedWithAReason) {
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        const char* reason;
    };
    // The data chunk is well formed in itself, with a length of 4 and four bytes after it; what it
    // lacks is a format chunk ahead of it.
    std::vector<uint8_t> noFormat = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                                     'd', 'a', 't', 'a', 4, 0, 0, 0, 1,   2,   3,   4};
    const Case cases[] = {
        {"empty", {}, "neither WAV nor Ogg Vorbis data"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "neither WAV nor Ogg Vorbis data"},
        {"riff but not wave", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a WAVE file"},
        {"data before format", noFormat, "a WAV data chunk without a valid format chunk before it"},
        {"short ogg", {'O', 'g', 'g', 'S', 0, 0}, "an Ogg file too short to hold a header"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a reason left by the one before cannot satisfy the comparison.
        std::string error;
        EXPECT_FALSE(ReadSoundInfo(c.data, error)) << c.name;
        EXPECT_EQ(error, c.reason) << c.name;
    }
}

}  // namespace
}  // namespace engine
