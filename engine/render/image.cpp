/*
 * Converts between float colours and the top-row-first bytes of a picture, and loads, saves,
 * averages and halves it. Pixel and SetPixel flip y on the way to the bytes, and Average reads
 * through Pixel, so these three count rows from the bottom. Load, SavePng and HalveLevel handle
 * the rows as stored and need no flip.
 */
#include "engine/render/image.h"

#include <fmt/format.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

namespace engine {
namespace {
// Adding 0.5 before the cast rounds to the nearest byte instead of cutting down: 0.5 gives 127.5 +
// 0.5 = 128. The clamp comes first, so values outside 0..1 cannot wrap round.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

Color Image::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // In a 4 x 3 image, (1, 0) is in the last stored row: (2 * 4 + 1) * 4 = byte 36.
    const size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

void Image::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    rgba[i] = ToByte(c.r);
    rgba[i + 1] = ToByte(c.g);
    rgba[i + 2] = ToByte(c.b);
    rgba[i + 3] = ToByte(c.a);
}

std::vector<uint8_t> HalveLevel(const std::vector<uint8_t>& pixels, int width, int height, int channels) {
    const int halfWidth = std::max(1, width / 2), halfHeight = std::max(1, height / 2);
    const auto index = [channels](int x, int y, int rowWidth) {
        return (static_cast<size_t>(y) * static_cast<size_t>(rowWidth) + static_cast<size_t>(x)) * static_cast<size_t>(channels);
    };
    std::vector<uint8_t> half(index(0, halfHeight, halfWidth));
    for (int y = 0; y < halfHeight; ++y)
        for (int x = 0; x < halfWidth; ++x) {
            // With a side of 1 both samples clamp to index 0, so the one column or row counts
            // twice and the divisor stays 4. A width of 5 gives 2 columns, and source column 4 is
            // not read.
            const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
            const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
            for (size_t ch = 0; ch < static_cast<size_t>(channels); ++ch) {
                const int sum = pixels[index(x0, y0, width) + ch] + pixels[index(x1, y0, width) + ch] +
                                pixels[index(x0, y1, width) + ch] + pixels[index(x1, y1, width) + ch];
                // The + 2 rounds to nearest, with halves going up: 0, 0, 1, 1 sum to 2 and give 1.
                half[index(x, y, halfWidth) + ch] = static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    return half;
}

Image Image::Halved() const {
    Image half;
    half.width = std::max(1, width / 2);
    half.height = std::max(1, height / 2);
    half.rgba = HalveLevel(rgba, width, height, 4);
    return half;
}

Color Image::Average(int x0, int y0, int x1, int y1) const {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width), y1 = std::min(y1, height);
    if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
    double sum[4] = {0, 0, 0, 0};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Color c = Pixel(x, y);
            sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, sum[3] += c.a;
        }
    // Counted after clipping, so parts of the rectangle outside the image do not darken the
    // average.
    const double n = static_cast<double>(x1 - x0) * static_cast<double>(y1 - y0);
    return {static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n), static_cast<float>(sum[2] / n),
            static_cast<float>(sum[3] / n)};
}

std::optional<Image> Image::Load(const std::string& path, std::string* error) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb_image deliver RGBA whatever the file holds, so the buffer has exactly
    // the size of image.rgba.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        if (error)
            *error = fmt::format("cannot read image '{}': {}", path, stbi_failure_reason() ? stbi_failure_reason() : "unknown");
        return std::nullopt;
    }
    Image image(w, h);
    std::memcpy(image.rgba.data(), data, image.rgba.size());
    stbi_image_free(data);
    return image;
}

bool Image::SavePng(const std::string& path, std::string* error) const {
    if (Empty()) {
        if (error) *error = "the image is empty";
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        if (error) *error = fmt::format("cannot write '{}'", path);
        return false;
    }
    return true;
}

}  // namespace engine
