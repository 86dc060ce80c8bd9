#include "engine/render/gl/font_cache.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/image.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

namespace engine::gl {
namespace {
// The texture memory of an atlas at its present height, mip chain included.
size_t TextureBytes(int width, int height, int levels) {
    const size_t levelBytes = static_cast<size_t>(width) * static_cast<size_t>(height);
    return levels > 1 ? levelBytes * 4 / 3 : levelBytes;
}
}  // namespace

FontCache::FontCache(size_t budgetBytes) : budget(budgetBytes) {
    ttfReady = TTF_Init() == 0;  // counted: each cache quits what it started
    if (!ttfReady) Log::Error("Text: SDL_ttf failed to start: {}", TTF_GetError());
}

FontCache::~FontCache() {
    for (Atlas* a : {&labels, &ui})
        if (a->texture) glDeleteTextures(1, &a->texture);
    for (auto& [key, e] : texts) glDeleteTextures(1, &e.text.texture);
    for (auto& [key, f] : fonts)
        if (f) TTF_CloseFont(f);
    if (ttfReady) TTF_Quit();
}

TTF_Font* FontCache::Font(const std::string& font, int pixelSize) {
    const std::string name = font.empty() ? kDefaultFont : font;
    auto key = std::make_pair(name, pixelSize);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    TTF_Font* f = ttfReady ? TTF_OpenFont(Resources::AssetPath(name).c_str(), pixelSize) : nullptr;
    if (!f) Log::Error("Text: cannot open font '{}': {}", name, TTF_GetError());
    fonts[key] = f;
    return f;
}

SDL_Surface* FontCache::Rasterise(const std::string& font, int pixelSize, const std::string& text) {
    TTF_Font* f = Font(font, pixelSize);
    if (!f) return nullptr;
    // A line break starts a new, centred line (a wrap length of 0 breaks at line breaks only).
    const bool lines = text.find('\n') != std::string::npos;
    if (lines) TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
    SDL_Surface* rendered = lines ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, 0)
                                  : TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) {
        Log::Error("Text: cannot draw '{}': {}", text, TTF_GetError());
        return nullptr;
    }
    // SDL_ttf gives ARGB words with padded rows; GL wants bytes in RGBA order.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    return rgba;
}

const FontCache::Text* FontCache::Get(const std::string& font, int pixelSize, const std::string& text, bool mipmaps) {
    if (text.empty() || pixelSize <= 0) return nullptr;
    Key key{font, pixelSize, text, mipmaps};
    auto it = texts.find(key);
    if (it != texts.end()) {
        it->second.lastUsed = frame;
        return &it->second.text;
    }
    SDL_Surface* rgba = Rasterise(font, pixelSize, text);
    if (!rgba) return nullptr;
    Entry e;
    e.lastUsed = frame;
    e.text.width = rgba->w;
    e.text.height = rgba->h;
    e.bytes = static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4;
    if (mipmaps) e.bytes += e.bytes / 3;  // the mip chain adds a third
    glGenTextures(1, &e.text.texture);
    glBindTexture(GL_TEXTURE_2D, e.text.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    SDL_FreeSurface(rgba);
    bytes += e.bytes;
    auto [pos, inserted] = texts.emplace(std::move(key), e);
    return &pos->second.text;
}

const FontCache::AtlasText* FontCache::GetInAtlas(const std::string& font, int pixelSize, const std::string& text) {
    return GetIn(labels, font, pixelSize, text);
}

const FontCache::AtlasText* FontCache::GetInUiAtlas(const std::string& font, int pixelSize, const std::string& text) {
    return GetIn(ui, font, pixelSize, text);
}

GLuint FontCache::UiAtlasTexture() {
    EnsureTexture(ui);
    return ui.texture;
}

Vec2 FontCache::UiAtlasWhite() const {
    // The centre of the block: linear filtering there reads white only.
    const float centre = static_cast<float>(kUiWhiteSide) * 0.5f;
    return {centre / static_cast<float>(ui.width), 1.0f - centre / static_cast<float>(ui.height)};
}

const FontCache::AtlasText* FontCache::GetIn(Atlas& a, const std::string& font, int pixelSize, const std::string& text) {
    if (text.empty() || pixelSize <= 0) return nullptr;
    auto key = std::make_tuple(font, pixelSize, text);
    if (auto it = a.texts.find(key); it != a.texts.end()) {
        it->second.lastUsed = frame;
        return &it->second.text;
    }
    if (a.full) return nullptr;
    SDL_Surface* rgba = Rasterise(font, pixelSize, text);
    if (!rgba) return nullptr;
    const int w = rgba->w, h = rgba->h;
    std::vector<uint8_t> coverage(static_cast<size_t>(w) * static_cast<size_t>(h));
    const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            coverage[static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(col)] =
                pixels[static_cast<size_t>(row) * static_cast<size_t>(rgba->pitch) + static_cast<size_t>(col) * 4 + 3];
    SDL_FreeSurface(rgba);
    Placed placed;
    placed.lastUsed = frame;
    if (!Pack(a, w, h, coverage, placed.text)) return nullptr;
    if (a.keepFrames > 0) placed.coverage = std::move(coverage);
    return &a.texts.emplace(std::move(key), std::move(placed)).first->second.text;
}

bool FontCache::Pack(Atlas& a, int w, int h, const std::vector<uint8_t>& coverage, AtlasText& placed) {
    auto aligned = [&](int n, int to) { return (n + a.gap + to - 1) / to * to; };
    const int blockW = aligned(w, a.align), blockH = aligned(h, a.rowAlign);
    // Never fits, even at the full height: drawn from its own texture.
    if (blockW > a.width || blockH > a.width - a.reserved) return false;
    EnsureTexture(a);
    Shelf* shelf = nullptr;
    for (Shelf& s : a.shelves)
        if (s.height == blockH && s.used + blockW <= a.width) shelf = &s;
    if (!shelf && a.nextY + blockH <= a.height) {
        a.shelves.push_back({a.nextY, blockH, 0});
        a.nextY += blockH;
        shelf = &a.shelves.back();
    }
    if (!shelf) {
        a.full = true;
        return false;
    }
    const int x = shelf->used, y = shelf->y;
    shelf->used += blockW;
    // The whole block, transparent around the text, so nothing of an earlier text shows through.
    std::vector<uint8_t> level(static_cast<size_t>(blockW) * static_cast<size_t>(blockH), 0);
    for (int row = 0; row < h; ++row)
        std::copy_n(coverage.begin() + static_cast<ptrdiff_t>(row) * w, w, level.begin() + static_cast<ptrdiff_t>(row) * blockW);
    glBindTexture(GL_TEXTURE_2D, a.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int lw = blockW, lh = blockH;
    for (int l = 0; l < a.levels; ++l) {
        glTexSubImage2D(GL_TEXTURE_2D, l, x >> l, y >> l, lw, lh, GL_RED, GL_UNSIGNED_BYTE, level.data());
        if (l + 1 == a.levels) break;
        level = HalveLevel(level, lw, lh, 1);
        lw = std::max(1, lw / 2);
        lh = std::max(1, lh / 2);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const float width = static_cast<float>(a.width), height = static_cast<float>(a.height);
    placed.width = w;
    placed.height = h;
    // Rows go down the texture from the text's top; the sprite shader reads v upwards.
    placed.uvMin = {static_cast<float>(x) / width, 1.0f - static_cast<float>(y + h) / height};
    placed.uvMax = {static_cast<float>(x + w) / width, 1.0f - static_cast<float>(y) / height};
    return true;
}

void FontCache::EnsureTexture(Atlas& a) {
    if (a.texture) return;
    glGenTextures(1, &a.texture);
    glBindTexture(GL_TEXTURE_2D, a.texture);
    glTexStorage2D(GL_TEXTURE_2D, a.levels, GL_R8, a.width, a.height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, a.levels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, a.levels - 1);
    // Coverage in the one channel reads as white text: the shaders tint it as any text texture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    bytes += TextureBytes(a.width, a.height, a.levels);
    if (a.reserved > 0) {
        const std::vector<uint8_t> white(static_cast<size_t>(a.reserved) * static_cast<size_t>(a.reserved), 255);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, a.reserved, a.reserved, GL_RED, GL_UNSIGNED_BYTE, white.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    ClearLayout(a);
}

void FontCache::Grow(Atlas& a) {
    if (a.texture) {
        glDeleteTextures(1, &a.texture);
        a.texture = 0;
        bytes -= TextureBytes(a.width, a.height, a.levels);
    }
    a.height = std::min(a.width, a.height * 2);
}

void FontCache::ClearLayout(Atlas& a) {
    a.shelves.clear();
    a.nextY = 0;
    if (a.reserved > 0) {
        // A shelf of the block's own height: small texts may still share the row to its right.
        a.shelves.push_back({0, a.reserved, a.reserved});
        a.nextY = a.reserved;
    }
}

void FontCache::MakeRoom(Atlas& a) {
    if (!a.full) return;
    // Texts that do not fit at this height are the ones a game draws at once (a board's numbers, a
    // shop's prices): grown, the atlas holds them all from the next frame, with their places taken anew.
    if (a.height < a.width) Grow(a);
    // The blocks are overwritten whole, so the texture needs no clearing.
    std::vector<std::pair<AtlasKey, Placed>> kept;
    for (auto& [key, placed] : a.texts)
        if (frame - placed.lastUsed < a.keepFrames) kept.emplace_back(key, std::move(placed));
    a.texts.clear();
    ClearLayout(a);
    // Tallest first packs the shelves tighter.
    std::sort(kept.begin(), kept.end(), [](const auto& l, const auto& r) { return l.second.text.height > r.second.text.height; });
    for (auto& [key, placed] : kept)
        if (Pack(a, placed.text.width, placed.text.height, placed.coverage, placed.text)) a.texts.emplace(key, std::move(placed));
    a.full = false;  // what no longer fits is placed again when it is drawn, if there is room by then
}

void FontCache::EndFrame() {
    // World labels: a full atlas is emptied for the next frame, which places again only the texts it
    // draws. UI texts: the ones drawn lately are packed again, which saves rasterising them anew.
    MakeRoom(labels);
    MakeRoom(ui);
    ++frame;
    if (bytes <= budget) return;
    std::vector<std::map<Key, Entry>::iterator> old;
    for (auto it = texts.begin(); it != texts.end(); ++it)
        if (frame - it->second.lastUsed > kInUseFrames) old.push_back(it);
    std::sort(old.begin(), old.end(), [](auto a, auto b) { return a->second.lastUsed < b->second.lastUsed; });
    for (auto it : old) {
        if (bytes <= budget) break;
        glDeleteTextures(1, &it->second.text.texture);
        bytes -= it->second.bytes;
        texts.erase(it);
    }
}

}  // namespace engine::gl
