/*
 * Writes 16-bit WAV data and reads the rate, channels and frame count out of WAV or Ogg Vorbis
 * headers without decoding any sound. ReadSoundInfo picks the parser by the first four bytes, and
 * the parser either fills a SoundInfo or leaves a reason in `error`. The small Put and Get helpers
 * handle the little-endian fields of both formats. Two plain file helpers move whole byte buffers
 * to and from disk.
 */
#include "engine/audio/audio_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

// Low byte first, whatever the host's byte order: 0x1234 is stored as 34 12.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));  // (insert() trips a false g++ 12 overflow warning)
}

// The Get helpers do not check bounds; the caller must have made sure that the bytes from `at` on
// exist.
uint32_t Get16(std::span<const uint8_t> d, size_t at) { return d[at] | (d[at + 1] << 8); }
uint32_t Get32(std::span<const uint8_t> d, size_t at) { return Get16(d, at) | (Get16(d, at + 2) << 16); }
uint64_t Get64(std::span<const uint8_t> d, size_t at) {
    return static_cast<uint64_t>(Get32(d, at)) | (static_cast<uint64_t>(Get32(d, at + 4)) << 32);
}
// Checks the length itself, so it can be asked about any offset near the end, or about empty data.
bool TagAt(std::span<const uint8_t> d, size_t at, const char* tag) {
    return at + 4 <= d.size() && std::memcmp(d.data() + at, tag, 4) == 0;
}

std::optional<SoundInfo> ReadWav(std::span<const uint8_t> d, std::string& error) {
    if (d.size() < 12 || !TagAt(d, 8, "WAVE")) {
        error = "not a WAVE file";
        return std::nullopt;
    }
    SoundInfo info;
    int bitsPerSample = 0;
    int blockAlign = 0;
    bool haveFormat = false;
    // Walks the chunks after the 12-byte RIFF header; each has a 4-byte tag, a 4-byte size and a
    // body. With a 16-byte format chunk at 12, the next chunk starts at 36 and its body at 44.
    for (size_t at = 12; at + 8 <= d.size();) {
        const uint32_t size = Get32(d, at + 4);
        const size_t body = at + 8;
        if (TagAt(d, at, "fmt ")) {
            if (size < 16 || body + 16 > d.size()) break;
            info.channels = static_cast<int>(Get16(d, body + 2));
            info.sampleRate = static_cast<int>(Get32(d, body + 4));
            blockAlign = static_cast<int>(Get16(d, body + 12));
            bitsPerSample = static_cast<int>(Get16(d, body + 14));
            haveFormat = true;
        } else if (TagAt(d, at, "data")) {
            if (!haveFormat || blockAlign <= 0 || info.channels <= 0 || info.sampleRate <= 0 || bitsPerSample <= 0) {
                error = "a WAV data chunk without a valid format chunk before it";
                return std::nullopt;
            }
            // A truncated file plays what it has.
            const size_t available = std::min<size_t>(size, d.size() - body);
            // Whole frames only: 1003 bytes at 4 bytes per frame give 250 frames, and the 3 left
            // over are dropped.
            info.frames = static_cast<int64_t>(available / static_cast<size_t>(blockAlign));
            return info;
        }
        // The padding byte is not counted in `size`: a 5-byte body at 20 puts the next chunk at
        // 26.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    error = "a WAV file without format and data chunks";
    return std::nullopt;
}

// Ogg Vorbis: the rate and channels come from the identification header in the first page; the length
// is the granule position (frames decoded so far) of the last page.
std::optional<SoundInfo> ReadOgg(std::span<const uint8_t> d, std::string& error) {
    SoundInfo info;
    if (d.size() < 28 + 30) {
        error = "an Ogg file too short to hold a header";
        return std::nullopt;
    }
    const size_t segments = d[26];
    // The page header is 27 bytes followed by one length byte per segment, so with one segment the
    // packet starts at 28 and its sample rate at 40.
    const size_t packet = 27 + segments;
    if (packet + 16 > d.size() || d[packet] != 1 || std::memcmp(d.data() + packet + 1, "vorbis", 6) != 0) {
        error = "an Ogg stream that is not Vorbis";
        return std::nullopt;
    }
    info.channels = d[packet + 11];
    info.sampleRate = static_cast<int>(Get32(d, packet + 12));
    // Searches backwards for the last page. Starting 27 bytes from the end leaves room for a whole
    // page header, so the granule read at `at` + 6 stays in range.
    for (size_t at = d.size() >= 27 ? d.size() - 27 : 0;; --at) {
        if (TagAt(d, at, "OggS")) {
            const uint64_t granule = Get64(d, at + 6);
            // All ones marks a page on which no packet ends, so it carries no position and the
            // search goes on to an earlier page.
            if (granule != ~uint64_t{0}) {
                info.frames = static_cast<int64_t>(granule);
                break;
            }
        }
        // Tested before the decrement, since `at` is unsigned and would wrap below 0. If no
        // position was found, `frames` stays 0.
        if (at == 0) break;
    }
    if (info.channels <= 0 || info.sampleRate <= 0) {
        error = "an Ogg Vorbis header with no channels or rate";
        return std::nullopt;
    }
    return info;
}

}  // namespace

std::vector<uint8_t> EncodeWav16(std::span<const float> samples, int sampleRate, int channels) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own 8-byte tag and size: 4 samples make 8 data bytes, 44 here
    // and a file of 52.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, static_cast<uint32_t>(channels));
    Put32(out, static_cast<uint32_t>(sampleRate));
    Put32(out, static_cast<uint32_t>(sampleRate * channels * 2));
    Put16(out, static_cast<uint32_t>(channels * 2));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float s : samples) {
        const float clamped = std::clamp(s, -1.0f, 1.0f);
        // Scaling by 32767 keeps both ends symmetric: 1 becomes 32767, -1 becomes -32767 and 0.5
        // rounds to 16384.
        const auto v = static_cast<int16_t>(std::lround(clamped * 32767.0f));
        Put16(out, static_cast<uint16_t>(v));
    }
    return out;
}

std::optional<SoundInfo> ReadSoundInfo(std::span<const uint8_t> data, std::string& error) {
    if (TagAt(data, 0, "RIFF")) return ReadWav(data, error);
    if (TagAt(data, 0, "OggS")) return ReadOgg(data, error);
    error = "neither WAV nor Ogg Vorbis data";
    return std::nullopt;
}

bool WriteFileBytes(const std::string& path, std::span<const uint8_t> bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return std::nullopt;
    // Stream buffer iterators take raw bytes without skipping whitespace. An empty file gives an
    // empty vector, not a failure.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace engine
