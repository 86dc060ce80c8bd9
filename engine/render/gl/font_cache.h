#pragma once
// Text rasterised with SDL_ttf into textures, cached by font, pixel size and text. Each texture holds one
// line of white text with coverage in alpha; the shaders tint it. World labels share one atlas instead
// (coverage only, drawn white), so every label of a frame goes out in one draw. Private to engine/render.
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
    GLuint AtlasTexture() const { return atlas.texture; }

    // Called once per frame. Over the budget, frees the texts drawn longest ago until it is met again;
    // texts drawn in the last two frames stay, so a frame that needs more than the budget still draws.
    // Counting scores and growing labels make a new texture nearly every frame, so this bounds memory.
    void EndFrame();
    size_t Size() const { return texts.size(); }
    size_t Bytes() const { return bytes; }

    static constexpr const char* kDefaultFont = "fonts/DejaVuSans-Bold.ttf";

    // Side of the square atlas in pixels, and the alignment of each text's block in it: blocks start and
    // end on multiples of kAtlasAlign, so each of the kAtlasLevels mip levels holds them whole.
    static constexpr int kAtlasSize = 1024;
    static constexpr int kAtlasAlign = 32;
    static constexpr int kAtlasLevels = 6;

private:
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
    // Shelf packing: rows of blocks of one height, filled left to right.
    struct Shelf {
        int y = 0, height = 0, used = 0;
    };
    struct Atlas {
        GLuint texture = 0;
        std::map<std::tuple<std::string, int, std::string>, AtlasText> texts;
        std::vector<Shelf> shelves;
        int nextY = 0;
        bool full = false;  // a text found no room this frame
    } atlas;
    size_t budget;
    size_t bytes = 0;
    int64_t frame = 0;
    bool ttfReady = false;
};

}  // namespace engine::gl
