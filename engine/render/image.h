#pragma once
// An RGBA8 picture in memory: loaded sprites, generated sprites and read-back frames.
// Rows are stored top row first (as image files are); Pixel() takes bottom-left-origin coordinates
// like the rest of the screen code.
#include "engine/core/math.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, top row first

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}

    bool Empty() const { return width <= 0 || height <= 0; }
    // (x, y) with y = 0 the bottom row; outside the image gives (0, 0, 0, 0).
    Color Pixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    // The average colour of the pixels in [x0, x1) x [y0, y1) (bottom-left origin), clipped to the image.
    Color Average(int x0, int y0, int x1, int y1) const;

    // Reads a PNG (or any format stb_image knows); nothing (and `error` says why) when it cannot.
    static std::optional<Image> Load(const std::string& path, std::string* error = nullptr);
    // Writes a PNG; false (and `error` says why) when the file cannot be written.
    bool SavePng(const std::string& path, std::string* error = nullptr) const;
    // The next mipmap level: HalveLevel of the pixels.
    Image Halved() const;
};

// The next mipmap level of `channels`-byte pixels packed row by row, `width` x `height` (each side halved,
// at least 1): each pixel the rounded average of a 2 x 2 block. A side of 1 keeps its one row or column;
// an odd side drops its last.
std::vector<uint8_t> HalveLevel(const std::vector<uint8_t>& pixels, int width, int height, int channels);

}  // namespace engine
