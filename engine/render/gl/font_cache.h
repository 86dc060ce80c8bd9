#pragma once
// Text rasterised with SDL_ttf into textures, cached by font, pixel size and text. Each texture holds one
// line of white text with coverage in alpha; the shaders tint it. World labels share one mipmapped atlas
// instead, and UI texts another without mip levels (coverage only, drawn white), so the texts of a frame
// go out in few draws. Private to engine/render.
#include "engine/core/math.h"
#include "engine/render/gl/gl.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace engine::gl {

class FontCache {
public:
    struct Text {
        GLuint texture = 0;
        int width = 0, height = 0;  // pixels; height is the font's line height
    };

    // A text's place in the shared atlas: texture coordinates as the sprite shader takes them (v runs up
    // from the text's bottom edge).
    struct AtlasText {
        int width = 0, height = 0;  // pixels, as in Text
        Vec2 uvMin{0, 0}, uvMax{1, 1};
    };

    // Texture memory the cache may hold before it frees the texts drawn longest ago.
    static constexpr size_t kDefaultBudgetBytes = size_t{2} << 20;

    explicit FontCache(size_t budgetBytes = kDefaultBudgetBytes);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The texture of `text` in `font` (a path under assets/, empty for the default) at `pixelSize`, or
    // null for an empty text or a font that cannot be opened (logged once).
    const Text* Get(const std::string& font, int pixelSize, const std::string& text, bool mipmaps);
    // `text` placed in the shared mipmapped atlas, or null when it does not fit (then draw it from Get);
    // a frame that finds the atlas full empties it at EndFrame so the next frame packs what it draws.
    const AtlasText* GetInAtlas(const std::string& font, int pixelSize, const std::string& text);
    // The atlas texture (0 before the first text is placed): one channel, read as white with alpha.
    GLuint AtlasTexture() const { return labels.texture; }
    // Width and height of the atlas in texels; the height grows as texts fill it (see EndFrame).
    Vec2 AtlasTexels() const { return {static_cast<float>(labels.width), static_cast<float>(labels.height)}; }

    // `text` placed in the UI atlas, which holds texts at the pixel size they are drawn at (no mip
    // levels, a transparent texel between neighbours), or null when it does not fit (then draw it from
    // Get). A frame that finds it full makes room at EndFrame: the texts drawn in the last two frames
    // are packed again and the others dropped, so a counting score never fills it for good.
    const AtlasText* GetInUiAtlas(const std::string& font, int pixelSize, const std::string& text);
    // The UI atlas texture, made on first use; it always holds a small white block, so plain rectangles
    // can be drawn from it (at UiAtlasWhite) in the same draw as the texts around them.
    GLuint UiAtlasTexture();
    // Texture coordinates inside the white block (for both corners of a quad).
    Vec2 UiAtlasWhite() const;
    Vec2 UiAtlasTexels() const { return {static_cast<float>(ui.width), static_cast<float>(ui.height)}; }

    // Called once per frame. An atlas that a text found full and that has not reached its full height
    // doubles its height first; then it is emptied or made room in as GetInAtlas and GetInUiAtlas say.
    // Over the budget, frees the texts drawn longest ago until it is met again; texts drawn in the last
    // two frames stay, so a frame that needs more than the budget still draws.
    // Counting scores and growing labels make a new texture nearly every frame, so this bounds memory.
    void EndFrame();
    size_t Size() const { return texts.size(); }
    size_t Bytes() const { return bytes; }

    static constexpr const char* kDefaultFont = "fonts/DejaVuSans-Bold.ttf";

    // Width of the atlas in pixels, and its height at most (a square); it starts at kAtlasStartHeight, as
    // high as a game's texts have needed, and grows only when they need more. The alignment of each
    // text's block in it: blocks start and end on multiples of kAtlasAlign, so each of the kAtlasLevels
    // mip levels holds them whole.
    static constexpr int kAtlasSize = 1024;
    static constexpr int kAtlasStartHeight = 512;
    static constexpr int kAtlasAlign = 32;
    static constexpr int kAtlasLevels = 6;
    // Width of the UI atlas in pixels and its height at most; it starts as high as the label atlas.
    static constexpr int kUiAtlasSize = 1024;

private:
    static constexpr int64_t kInUseFrames = 2;  // a text drawn this recently is never freed
    static constexpr int kUiWhiteSide = 4;      // pixels

    TTF_Font* Font(const std::string& font, int pixelSize);
    // `text` rendered white on transparent as RGBA bytes (the caller frees it), or null (logged).
    SDL_Surface* Rasterise(const std::string& font, int pixelSize, const std::string& text);

    struct Entry {
        Text text;
        size_t bytes = 0;
        int64_t lastUsed = 0;
    };
    using Key = std::tuple<std::string, int, std::string, bool>;
    std::map<Key, Entry> texts;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    // Shelf packing: rows of blocks of one height, filled left to right. A text's block is its size
    // plus `gap` transparent texels right of and below it, its width rounded up to `align` and its
    // height to `rowAlign` (so texts of nearby sizes share rows); each mip level is the mean of 2 x 2
    // of the one above.
    struct Shelf {
        int y = 0, height = 0, used = 0;
    };
    using AtlasKey = std::tuple<std::string, int, std::string>;
    struct Placed {
        AtlasText text;
        int64_t lastUsed = 0;
        std::vector<uint8_t> coverage;             // width x height, kept only where the atlas repacks (keepFrames > 0)
        int x = 0, y = 0, blockW = 0, blockH = 0;  // the block it took, texels; a later text may take it over
    };
    struct Atlas {
        int width = 0, height = 0, align = 1, rowAlign = 1, gap = 0, levels = 1;
        // When full: texts drawn in this many last frames are packed again, the others dropped (0: all).
        int64_t keepFrames = 0;
        int reserved = 0;  // a white block of this side at the top left, never given to a text
        GLuint texture = 0;
        std::map<AtlasKey, Placed> texts;
        std::vector<Shelf> shelves;
        int nextY = 0;
        bool full = false;  // a text found no room this frame
    };
    const AtlasText* GetIn(Atlas& a, const std::string& font, int pixelSize, const std::string& text);
    // Places `coverage` (w x h) in a free block and uploads it; false when no block is free. With the
    // shelves full, it takes over the place of texts not drawn this frame (TakeOver), so texts that come
    // and go (a board's numbers as cubes merge, a score counting) do not fill the atlas.
    bool Pack(Atlas& a, int w, int h, const std::vector<uint8_t>& coverage, Placed& placed);
    // A blockW wide place on a shelf at least blockH high, made of free texels and of the blocks of texts
    // not drawn this frame, which are dropped. Of all such places, the one whose texts were drawn longest
    // ago, then the one that drops fewest. Sets x, y and the shelf's height; false when there is none.
    bool TakeOver(Atlas& a, int blockW, int blockH, int& x, int& y, int& shelfHeight);
    void EnsureTexture(Atlas& a);
    // The texture freed and the height doubled; the texts are then placed again (MakeRoom).
    void Grow(Atlas& a);
    // The shelves emptied, the reserved block taken again.
    void ClearLayout(Atlas& a);
    // The frame end of a full atlas (see GetInUiAtlas and GetInAtlas).
    void MakeRoom(Atlas& a);

    Atlas labels{kAtlasSize, kAtlasStartHeight, kAtlasAlign, kAtlasAlign, 0, kAtlasLevels, 0, 0};
    Atlas ui{kUiAtlasSize, kAtlasStartHeight, 1, 8, 1, 1, kInUseFrames, kUiWhiteSide};
    size_t budget;
    size_t bytes = 0;
    int64_t frame = 0;
    bool ttfReady = false;
};

}  // namespace engine::gl
