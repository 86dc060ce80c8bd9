// The mipmap levels the renderer averages itself for every mipmapped texture and text atlas it uploads.
#include "engine/render/image.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

// The bytes replace the whole pixel buffer, so `rgba` must hold width * height * 4 of them;
// nothing here checks the count.
Image Filled(int width, int height, const std::vector<uint8_t>& rgba) {
    Image image(width, height);
    image.rgba = rgba;
    return image;
}

TEST(ImageHalved, AveragesEachTwoByTwoBlockRounded) {
    struct Case {
        const char* what;
        Image source;
        int width, height;
        std::vector<uint8_t> rgba;
    };
    // The first case rounds each channel differently: red 2 / 4 = 0.5 gives 1, green 41 / 4 =
    // 10.25 gives 10, blue 1019 / 4 = 254.75 gives 255, alpha 510 / 4 = 127.5 gives 128.
    const Case cases[] = {
        {"2 x 2 to one pixel, rounded half up",
         Filled(2, 2, {0, 10, 255, 255, 1, 10, 255, 0, 0, 11, 255, 255, 1, 10, 254, 0}),
         1,
         1,
         {1, 10, 255, 128}},
        {"4 x 2 to two pixels",
         Filled(4, 2, {0, 0, 0, 0, 0, 0, 0, 0, 8, 8, 8, 8, 8, 8, 8, 8,  //
                       0, 0, 0, 0, 0, 0, 0, 0, 8, 8, 8, 8, 8, 8, 8, 8}),
         2,
         1,
         {0, 0, 0, 0, 8, 8, 8, 8}},
        {"a one-pixel-wide column keeps its column", Filled(1, 2, {100, 0, 0, 255, 200, 0, 0, 255}), 1, 1, {150, 0, 0, 255}},
        {"an odd side drops its last row", Filled(1, 3, {10, 0, 0, 0, 20, 0, 0, 0, 250, 0, 0, 0}), 1, 1, {15, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Image half = c.source.Halved();
        EXPECT_EQ(half.width, c.width) << c.what;
        EXPECT_EQ(half.height, c.height) << c.what;
        EXPECT_EQ(half.rgba, c.rgba) << c.what;
    }
}

// The left block gives (0 + 255 + 10 + 20) / 4 = 71.25, so 71; the right one (255 + 255 + 30 + 41)
// / 4 = 145.25, so 145.
TEST(HalveLevel, AveragesSingleChannelCoverageAsImagesDo) {
    // A text atlas block: one byte per pixel.
    EXPECT_EQ(HalveLevel({0, 255, 255, 255, 10, 20, 30, 41}, 4, 2, 1), (std::vector<uint8_t>{71, 145}));
    // A side of one pixel stays at one, so the smallest level comes back unchanged, not empty.
    EXPECT_EQ(HalveLevel({7}, 1, 1, 1), (std::vector<uint8_t>{7}));
}

}  // namespace
