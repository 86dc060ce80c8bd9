#pragma once
// Text rasterised with SDL_ttf into textures, cached by font, pixel size and text. Each texture holds one
// line of white text with coverage in alpha; the shaders tint it. Private to engine/render.
#include "engine/render/gl/gl.h"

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

    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The texture of `text` in `font` (a path under assets/, empty for the default) at `pixelSize`, or
    // null for an empty text or a font that cannot be opened (logged once).
    const Text* Get(const std::string& font, int pixelSize, const std::string& text, bool mipmaps);
    // Frees textures unused for a while when the cache is large; called once per frame.
    void EndFrame();
    size_t Size() const { return texts.size(); }

    static constexpr const char* kDefaultFont = "fonts/DejaVuSans-Bold.ttf";

private:
    TTF_Font* Font(const std::string& font, int pixelSize);

    struct Entry {
        Text text;
        int64_t lastUsed = 0;
    };
    using Key = std::tuple<std::string, int, std::string, bool>;
    std::map<Key, Entry> texts;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    int64_t frame = 0;
    bool ttfReady = false;
};

}  // namespace engine::gl
