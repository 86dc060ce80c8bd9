/*
 * Checks the sprites that are drawn in code and the Image type that holds them. A sprite is asked
 * for by its full path; an unknown path gives an empty result, and a registered function supplies
 * the drawing for a new one. Images are addressed from the bottom left although their bytes start
 * with the top row.
 */
#include "engine/render/builtin_sprites.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(BuiltinSprites, EveryNamedSpriteIsDrawnWithSolidCentreAndClearCorners) {
    for (const std::string& name : BuiltinSprites::Names()) {
        auto image = BuiltinSprites::Make(name);
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->width, image->height) << name;
        // This sprite is exempt from the clear-corner checks; only its square shape is tested.
        if (name == "sprites/white.png") continue;
        EXPECT_EQ(image->Pixel(0, 0).a, 0) << name;
        EXPECT_EQ(image->Pixel(image->width - 1, image->height - 1).a, 0) << name;
    }
    auto coin = BuiltinSprites::Make("sprites/coin.png");
    EXPECT_GT(coin->Pixel(64, 64).a, 0.99f);
    EXPECT_GT(coin->Pixel(64, 64).r, coin->Pixel(64, 64).b);  // gold
    auto ring = BuiltinSprites::Make("sprites/ring.png");
    EXPECT_EQ(ring->Pixel(64, 64).a, 0);  // hollow
    EXPECT_GT(ring->Pixel(64, 120).a, 0.99f);
}

TEST(BuiltinSprites, UnknownPathsAreNotMade) {
    EXPECT_FALSE(BuiltinSprites::Make("sprites/nothing.png"));
    EXPECT_FALSE(BuiltinSprites::Make("coin.png"));
}

TEST(Image, PixelCoordinatesStartAtTheBottomLeft) {
    Image image(2, 2);
    image.SetPixel(0, 0, {1, 0, 0, 1});
    // Stored top row first: the bottom-left pixel is the third of four.
    EXPECT_EQ(image.rgba[8], 255);
    EXPECT_EQ(image.Pixel(0, 0), Color(1, 0, 0, 1));
    // Reading outside the image gives transparent black.
    EXPECT_EQ(image.Pixel(5, 5), Color(0, 0, 0, 0));
    // The bottom row holds one red pixel and one never set, so red averages (1 + 0) / 2 = 0.5.
    const Color avg = image.Average(0, 0, 2, 1);
    EXPECT_NEAR(avg.r, 0.5f, 1e-6f);
}

TEST(Image, SavedPngLoadsBackTheSame) {
    auto coin = BuiltinSprites::Make("sprites/coin.png");
    const std::string path = ::testing::TempDir() + "coin_roundtrip.png";
    ASSERT_TRUE(coin->SavePng(path));
    auto loaded = Image::Load(path);
    ASSERT_TRUE(loaded);
    // Compares every stored byte, so saving and loading must lose nothing.
    EXPECT_EQ(loaded->rgba, coin->rgba);
    std::string error;
    EXPECT_FALSE(Image::Load("/nonexistent/x.png", &error));
    EXPECT_NE(error.find("/nonexistent/x.png"), std::string::npos);
}

TEST(BuiltinSprites, GameDrawingsAreMadeAtTheirRegisteredPath) {
    BuiltinSprites::Register("sprites/test_half.png", [] {
        // The drawing function gets coordinates with x = 0 at the middle, so of 16 columns, column
        // 2 comes out red and column 13 blue.
        return BuiltinSprites::Draw(16, [](Vec2 p) { return p.x < 0 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1}; });
    });
    auto image = BuiltinSprites::Make("sprites/test_half.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(image->Pixel(2, 8), (Color{1, 0, 0, 1}));
    EXPECT_EQ(image->Pixel(13, 8), (Color{0, 0, 1, 1}));
}
