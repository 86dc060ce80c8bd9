// The text texture cache under a small memory budget, on a real (offscreen) GL context.
#include "engine/render/gl/font_cache.h"

#include "engine/testing/test_harness.h"
#include "engine/window/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {
class FontCacheBudget : public ::testing::Test {
protected:
    void SetUp() override {
        WindowSettings settings;
        settings.surface = WindowSurface::Offscreen;
        std::string error;
        ASSERT_TRUE(Window::Install(h.GetEngine(), settings, &error)) << error;
    }
    engine::testing::Harness h;  // owns the GL context the cache's textures live in
};

// A score counting up: a different text every frame, none drawn again.
TEST_F(FontCacheBudget, CountingTextStaysWithinTheBudget) {
    constexpr size_t kBudget = 256 * 1024;
    gl::FontCache cache(kBudget);
    size_t highest = 0;
    for (int score = 1000; score < 1300; ++score) {
        ASSERT_NE(cache.Get("", 48, std::to_string(score), false), nullptr);
        cache.EndFrame();
        highest = std::max(highest, cache.Bytes());
    }
    EXPECT_LE(highest, kBudget);
    EXPECT_GT(highest, kBudget / 2);  // the budget is used, not emptied every frame
    EXPECT_LT(cache.Size(), 300u);
}

// Texts drawn every frame survive while one-off texts come and go around them.
TEST_F(FontCacheBudget, TextsInUseAreKeptAndOldOnesFreedFirst) {
    gl::FontCache cache(400 * 1024);
    const gl::FontCache::Text* label = cache.Get("", 64, "2048", true);
    ASSERT_NE(label, nullptr);
    const unsigned texture = label->texture;
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(cache.Get("", 64, "2048", true)->texture, texture) << "frame " << i;
        cache.Get("", 64, std::to_string(i) + " pts", false);
        cache.EndFrame();
    }
    EXPECT_LE(cache.Bytes(), size_t{400 * 1024});
}

// One frame may need more than the budget: everything it draws stays until it is no longer drawn.
TEST_F(FontCacheBudget, AFrameBiggerThanTheBudgetStillDraws) {
    gl::FontCache cache(1024);
    std::vector<const gl::FontCache::Text*> texts;
    for (int i = 0; i < 10; ++i) texts.push_back(cache.Get("", 40, "Stage " + std::to_string(i), false));
    cache.EndFrame();
    EXPECT_EQ(cache.Size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(cache.Get("", 40, "Stage " + std::to_string(i), false), texts[static_cast<size_t>(i)]);
    cache.EndFrame();
    EXPECT_EQ(cache.Size(), 10u);
    for (int frame = 0; frame < 3; ++frame) cache.EndFrame();
    EXPECT_EQ(cache.Size(), 0u);
    EXPECT_EQ(cache.Bytes(), 0u);
    // A freed text is simply made again when it is drawn next.
    const gl::FontCache::Text* again = cache.Get("", 40, "Stage 3", false);
    ASSERT_NE(again, nullptr);
    EXPECT_GT(again->width, 0);
}

TEST_F(FontCacheBudget, BytesCountTheMipChain) {
    gl::FontCache cache;
    const gl::FontCache::Text* flat = cache.Get("", 64, "512", false);
    ASSERT_NE(flat, nullptr);
    const size_t flatBytes = cache.Bytes();
    EXPECT_EQ(flatBytes, static_cast<size_t>(flat->width) * static_cast<size_t>(flat->height) * 4);
    cache.Get("", 64, "512", true);
    EXPECT_EQ(cache.Bytes(), flatBytes + flatBytes + flatBytes / 3);
}
}  // namespace

namespace {
using FontCacheAtlas = FontCacheBudget;

bool Overlap(const gl::FontCache::AtlasText& a, const gl::FontCache::AtlasText& b) {
    return a.uvMin.x < b.uvMax.x && b.uvMin.x < a.uvMax.x && a.uvMin.y < b.uvMax.y && b.uvMin.y < a.uvMax.y;
}

// The cube numbers all share the atlas, each in its own place and as large as its own texture would be.
TEST_F(FontCacheAtlas, TheCubeNumbersShareOneTextureWithoutOverlapping) {
    gl::FontCache cache;
    std::vector<gl::FontCache::AtlasText> placed;
    for (int n = 2; n <= 2048; n *= 2) {
        const gl::FontCache::AtlasText* text = cache.GetInAtlas("", 128, std::to_string(n));
        ASSERT_NE(text, nullptr) << n;
        const gl::FontCache::Text* own = cache.Get("", 128, std::to_string(n), true);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(text->width, own->width) << n;
        EXPECT_EQ(text->height, own->height) << n;
        const Vec2 texels = cache.AtlasTexels();
        EXPECT_NEAR((text->uvMax.x - text->uvMin.x) * texels.x, static_cast<float>(own->width), 0.01f) << n;
        EXPECT_NEAR((text->uvMax.y - text->uvMin.y) * texels.y, static_cast<float>(own->height), 0.01f) << n;
        for (const auto& other : placed) EXPECT_FALSE(Overlap(*text, other)) << n;
        placed.push_back(*text);
    }
    EXPECT_NE(cache.AtlasTexture(), 0u);
    // Asked again, a text keeps its place.
    EXPECT_EQ(cache.GetInAtlas("", 128, "64")->uvMin, placed[5].uvMin);
}

// Counting texts fill the atlas: the frame that finds no room draws the rest from their own textures.
// The first time, the atlas grows to its full height for the next frame, so it never needs more memory
// than a game's texts take; full at that height, it starts the next frame empty.
TEST_F(FontCacheAtlas, AFullAtlasGrowsToItsFullHeightAndIsThenEmptiedForTheNextFrame) {
    gl::FontCache cache;
    const float startHeight = cache.AtlasTexels().y;
    EXPECT_LT(startHeight, static_cast<float>(gl::FontCache::kAtlasSize));
    struct Round {
        float height;  // of the atlas while this round fills it
        int atLeast;   // five-digit texts placed before it is full
        const char* probe;
    };
    const Round rounds[] = {{startHeight, 4, "2"}, {static_cast<float>(gl::FontCache::kAtlasSize), 8, "4"}};
    int counted = 10000;
    for (const Round& round : rounds) {
        int placedBeforeFull = 0;
        while (cache.GetInAtlas("", 128, std::to_string(counted++)) != nullptr) {
            ++placedBeforeFull;
            ASSERT_LT(placedBeforeFull, 1000) << "the atlas never fills";
        }
        EXPECT_EQ(cache.AtlasTexels().y, round.height) << "it grows only at the frame's end";
        EXPECT_GE(placedBeforeFull, round.atLeast);
        EXPECT_EQ(cache.GetInAtlas("", 128, round.probe), nullptr);  // full for the rest of this frame
        EXPECT_NE(cache.Get("", 128, round.probe, true), nullptr);
        cache.EndFrame();
        const gl::FontCache::AtlasText* first = cache.GetInAtlas("", 128, round.probe);
        ASSERT_NE(first, nullptr);
        EXPECT_FLOAT_EQ(first->uvMin.x, 0.0f);
        EXPECT_FLOAT_EQ(first->uvMax.y, 1.0f) << "the first text of the next frame starts at the top";
        // A text that can never fit is left to its own texture without emptying the atlas.
        EXPECT_EQ(cache.GetInAtlas("", 128, std::string(40, 'W')), nullptr);
        EXPECT_EQ(cache.GetInAtlas("", 128, round.probe)->uvMin, first->uvMin);
        cache.EndFrame();
    }
    EXPECT_EQ(cache.AtlasTexels().y, static_cast<float>(gl::FontCache::kAtlasSize));
}
}  // namespace
namespace {
// A message with a line break ("Insufficient balance,\nYour balace: 14") draws as two lines, each
// narrower than the whole text on one line.
TEST_F(FontCacheBudget, ALineBreakStartsASecondLine) {
    gl::FontCache cache(1024 * 1024);
    const gl::FontCache::Text* one = cache.Get("", 24, "Insufficient balance,", false);
    const gl::FontCache::Text* two = cache.Get("", 24, "Insufficient balance,\nYour balace: 14", false);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_GE(two->height, one->height * 2 - 2);
    EXPECT_LE(two->width, one->width + 2);
}
}  // namespace
namespace {
using FontCacheUiAtlas = FontCacheBudget;

// Texts that change while others stay, as a game draws them, in both atlases: a score counting up in the
// UI, a board whose numbers come and go as cubes merge. A new text takes the place of one no longer drawn
// once the shelves are full, so no text ever misses its atlas, the atlas never grows, and the texts of one
// frame never share texels. A number popping through pixel sizes needs a taller block nearly every frame,
// which no earlier block holds: when it finds the atlas full, the texts drawn lately are packed again and
// the rest dropped, so it misses for one frame at a time only, and the texts beside it never do.
TEST_F(FontCacheUiAtlas, ChangingTextsTakeThePlacesOfTextsNoLongerDrawn) {
    using Texts = std::vector<std::pair<std::string, int>>;  // text and pixel size; the changing one last
    struct Case {
        const char* name;
        bool labels;  // the world labels' atlas, else the UI's
        // Now and then a frame finds the atlas full: the last text misses it for that frame, and the
        // atlas grew to its full height the first time.
        bool fills;
        std::function<Texts(int frame)> drawn;
    };
    const Texts steady = {{"Stage 12", 30}, {"CONTINUE?", 61}, {"x2", 36}};
    auto with = [&](std::pair<std::string, int> changing) {
        Texts t = steady;
        t.push_back(std::move(changing));
        return t;
    };
    const Case cases[] = {
        {"counting score", false, false,
         [&](int frame) {
             return with({std::to_string(100000 + frame), 44});
         }},
        {"merging board", true, false,
         [](int frame) {
             // Six numbers on the board, doubling as cubes merge: every 100 frames the smallest leaves
             // and the next power of two comes, from 2 up to 8192, so the newcomer is often wider than
             // any text it could replace.
             Texts t;
             for (int i = 0; i < 6; ++i) t.emplace_back(std::to_string(2 << (i + std::min(frame / 100, 7))), 128);
             return t;
         }},
        {"popping number", false, true,
         [&](int frame) {
             return with({std::to_string(frame / 90), 30 + frame % 90});
         }},
    };
    for (const Case& c : cases) {
        gl::FontCache cache;
        auto place = [&](const std::string& text, int size) {
            return c.labels ? cache.GetInAtlas("", size, text) : cache.GetInUiAtlas("", size, text);
        };
        auto height = [&] { return c.labels ? cache.AtlasTexels().y : cache.UiAtlasTexels().y; };
        const float startHeight = height();
        int misses = 0, lastMiss = -10;
        for (int frame = 0; frame < 3000; ++frame) {
            const Texts texts = c.drawn(frame);
            std::vector<gl::FontCache::AtlasText> placed;
            for (size_t i = 0; i < texts.size(); ++i) {
                const auto& [text, size] = texts[i];
                const gl::FontCache::AtlasText* p = place(text, size);
                if (!p && c.fills && i + 1 == texts.size()) {
                    EXPECT_GT(frame - lastMiss, 1) << c.name << " missed the atlas twice in a row at frame " << frame;
                    lastMiss = frame;
                    ++misses;
                    continue;
                }
                ASSERT_NE(p, nullptr) << c.name << ": " << text << " missed the atlas at frame " << frame;
                for (const auto& other : placed)
                    ASSERT_FALSE(Overlap(*p, other)) << c.name << ": " << text << ", frame " << frame;
                placed.push_back(*p);
            }
            cache.EndFrame();
        }
        if (c.fills) {
            EXPECT_GT(misses, 0) << c.name << ": the sizes must have filled the atlas at least once";
            EXPECT_EQ(height(), static_cast<float>(gl::FontCache::kUiAtlasSize)) << c.name << ": grown first";
        } else {
            EXPECT_EQ(height(), startHeight) << c.name << ": never grown";
        }
    }
}

// More texts in one frame than the UI atlas holds at its start height: the ones without room that frame
// are drawn from their own textures, and the atlas grows for the next frame, which holds them all.
TEST_F(FontCacheUiAtlas, AFrameWithMoreTextsThanRoomGrowsTheAtlasForTheNext) {
    gl::FontCache cache;
    const float startHeight = cache.UiAtlasTexels().y;
    std::vector<std::string> texts;
    for (int n = 0; cache.GetInUiAtlas("", 60, "Score " + std::to_string(100000 + n)) != nullptr; ++n) {
        texts.push_back("Score " + std::to_string(100000 + n));
        ASSERT_LT(n, 2000) << "the atlas never fills";
    }
    const std::string missed = "Score " + std::to_string(100000 + texts.size());
    EXPECT_NE(cache.Get("", 60, missed, false), nullptr);
    texts.push_back(missed);
    cache.EndFrame();
    EXPECT_EQ(cache.UiAtlasTexels().y, 2 * startHeight);
    for (const std::string& text : texts) EXPECT_NE(cache.GetInUiAtlas("", 60, text), nullptr) << text;
}

// Asked again, a UI text keeps its place; a text that can never fit is left to its own texture without
// filling the atlas; the white block stays clear of texts.
TEST_F(FontCacheUiAtlas, TextsKeepTheirPlaceAndStayClearOfTheWhiteBlock) {
    gl::FontCache cache;
    const gl::FontCache::AtlasText* a = cache.GetInUiAtlas("", 24, "PLAY");
    ASSERT_NE(a, nullptr);
    const gl::FontCache::AtlasText* b = cache.GetInUiAtlas("", 24, "SHOP");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(Overlap(*a, *b));
    const gl::FontCache::Text* own = cache.Get("", 24, "PLAY", false);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(a->width, own->width);
    EXPECT_EQ(a->height, own->height);
    EXPECT_NEAR((a->uvMax.x - a->uvMin.x) * cache.UiAtlasTexels().x, static_cast<float>(own->width), 0.01f);
    EXPECT_NEAR((a->uvMax.y - a->uvMin.y) * cache.UiAtlasTexels().y, static_cast<float>(own->height), 0.01f);
    const Vec2 white = cache.UiAtlasWhite();
    for (const auto* t : {a, b})
        EXPECT_FALSE(white.x >= t->uvMin.x && white.x <= t->uvMax.x && white.y >= t->uvMin.y && white.y <= t->uvMax.y);
    EXPECT_EQ(cache.GetInUiAtlas("", 200, std::string(60, 'W')), nullptr);
    EXPECT_EQ(cache.GetInUiAtlas("", 24, "PLAY")->uvMin, a->uvMin);
    EXPECT_NE(cache.GetInUiAtlas("", 24, "QUIT"), nullptr);
}
}  // namespace
