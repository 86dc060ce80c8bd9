#include "engine/render/gl/font_cache.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/gl/gl_context.h"
#include "engine/render/image.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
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
    // Its mip levels are averaged on the CPU as every texture's are: the driver's own mipmap pass would
    // build its shader program in the middle of play, the first time a label misses the atlas.
    Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.rgba.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    const auto* rows = static_cast<const uint8_t*>(rgba->pixels);
    for (int row = 0; row < rgba->h; ++row)
        std::copy_n(rows + static_cast<ptrdiff_t>(row) * rgba->pitch, static_cast<size_t>(rgba->w) * 4,
                    image.rgba.begin() + static_cast<ptrdiff_t>(row) * rgba->w * 4);
    SDL_FreeSurface(rgba);
    e.text.texture = UploadTexture(image, mipmaps);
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
    if (!Pack(a, w, h, coverage, placed)) return nullptr;
    if (a.keepFrames > 0) placed.coverage = std::move(coverage);
    return &a.texts.emplace(std::move(key), std::move(placed)).first->second.text;
}

bool FontCache::Pack(Atlas& a, int w, int h, const std::vector<uint8_t>& coverage, Placed& placed) {
    auto aligned = [&](int n, int to) { return (n + a.gap + to - 1) / to * to; };
    int blockW = aligned(w, a.align), blockH = aligned(h, a.rowAlign);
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
    int x = 0, y = 0;
    if (shelf) {
        x = shelf->used;
        y = shelf->y;
        shelf->used += blockW;
    } else if (!TakeOver(a, blockW, blockH, x, y, blockH)) {
        a.full = true;
        return false;
    }
    placed.x = x;
    placed.y = y;
    placed.blockW = blockW;
    placed.blockH = blockH;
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
    AtlasText& text = placed.text;
    text.width = w;
    text.height = h;
    // Rows go down the texture from the text's top; the sprite shader reads v upwards.
    text.uvMin = {static_cast<float>(x) / width, 1.0f - static_cast<float>(y + h) / height};
    text.uvMax = {static_cast<float>(x + w) / width, 1.0f - static_cast<float>(y) / height};
    return true;
}

bool FontCache::TakeOver(Atlas& a, int blockW, int blockH, int& x, int& y, int& shelfHeight) {
    // A text drawn this frame is in a draw still to come, so its block stays; one drawn only in earlier
    // frames is in draws the driver finishes before it takes the new texels.
    struct Block {
        int x, width;
        int64_t lastUsed;  // this frame or later: in use (the white block is always)
    };
    struct Choice {
        int64_t newest = INT64_MAX;  // the most lately drawn of the texts it drops (-1: none)
        int dropped = 0;
        Shelf* shelf = nullptr;
        int x = 0;
    } best;
    for (Shelf& shelf : a.shelves) {
        if (shelf.height < blockH) continue;
        std::vector<Block> row;
        if (a.reserved > 0 && shelf.y == 0) row.push_back({0, a.reserved, INT64_MAX});
        for (const auto& [key, p] : a.texts)
            if (p.y == shelf.y) row.push_back({p.x, p.blockW, p.lastUsed});
        std::sort(row.begin(), row.end(), [](const Block& l, const Block& r) { return l.x < r.x; });
        // A place starts where free texels start (left edge, or a block's right edge) or at a dropped block.
        std::vector<int> starts{0};
        for (const Block& b : row) {
            starts.push_back(b.x + b.width);
            if (b.lastUsed < frame) starts.push_back(b.x);
        }
        for (const int start : starts) {
            const int end = start + blockW;
            if (end > a.width) continue;
            Choice c{-1, 0, &shelf, start};
            for (const Block& b : row) {
                if (b.x >= end || b.x + b.width <= start) continue;
                if (b.lastUsed >= frame) {
                    c.shelf = nullptr;
                    break;
                }
                c.newest = std::max(c.newest, b.lastUsed);
                ++c.dropped;
            }
            if (c.shelf && (c.newest < best.newest || (c.newest == best.newest && c.dropped < best.dropped))) best = c;
        }
    }
    if (!best.shelf) return false;
    const int end = best.x + blockW;
    std::erase_if(a.texts, [&](const auto& entry) {
        const Placed& p = entry.second;
        return p.y == best.shelf->y && p.x < end && p.x + p.blockW > best.x;
    });
    best.shelf->used = std::max(best.shelf->used, end);
    x = best.x;
    y = best.shelf->y;
    shelfHeight = best.shelf->height;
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
    Log::Info("Text: the {} atlas grows to {} x {} texels", &a == &labels ? "label" : "UI", a.width, a.height);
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
        if (Pack(a, placed.text.width, placed.text.height, placed.coverage, placed)) a.texts.emplace(key, std::move(placed));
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
