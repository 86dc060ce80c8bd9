#pragma once
// Text rasterised with SDL_ttf into textures, cached by font, pixel size and text. Each texture holds one
// line of white text with coverage in alpha; the shaders tint it. Private to engine/render.
#include "engine/render/gl/gl.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace engine::gl {

class FontCache {
public:
    struct Text {
        GLuint texture = 0;
        int width = 0, height = 0;  // pixels; height is the font's line height
    };

    // Texture memory the cache may hold before it frees the texts drawn longest ago.
    static constexpr size_t kDefaultBudgetBytes = size_t{8} << 20;

    explicit FontCache(size_t budgetBytes = kDefaultBudgetBytes);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The texture of `text` in `font` (a path under assets/, empty for the default) at `pixelSize`, or
    // null for an empty text or a font that cannot be opened (logged once).
    const Text* Get(const std::string& font, int pixelSize, const std::string& text, bool mipmaps);
    // Called once per frame. Over the budget, frees the texts drawn longest ago until it is met again;
    // texts drawn in the last two frames stay, so a frame that needs more than the budget still draws.
    // Counting scores and growing labels make a new texture nearly every frame, so this bounds memory.
    void EndFrame();
    size_t Size() const { return texts.size(); }
    size_t Bytes() const { return bytes; }

    static constexpr const char* kDefaultFont = "fonts/DejaVuSans-Bold.ttf";

private:
    TTF_Font* Font(const std::string& font, int pixelSize);

    struct Entry {
        Text text;
        size_t bytes = 0;
        int64_t lastUsed = 0;
    };
    using Key = std::tuple<std::string, int, std::string, bool>;
    std::map<Key, Entry> texts;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    size_t budget;
    size_t bytes = 0;
    int64_t frame = 0;
    bool ttfReady = false;
};

}  // namespace engine::gl
