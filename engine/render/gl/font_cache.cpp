#include "engine/render/gl/font_cache.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

namespace engine::gl {
namespace {
constexpr int64_t kInUseFrames = 2;  // a text drawn this recently is never freed
}  // namespace

FontCache::FontCache(size_t budgetBytes) : budget(budgetBytes) {
    ttfReady = TTF_Init() == 0;  // counted: each cache quits what it started
    if (!ttfReady) Log::Error("Text: SDL_ttf failed to start: {}", TTF_GetError());
}

FontCache::~FontCache() {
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

const FontCache::Text* FontCache::Get(const std::string& font, int pixelSize, const std::string& text, bool mipmaps) {
    if (text.empty() || pixelSize <= 0) return nullptr;
    Key key{font, pixelSize, text, mipmaps};
    auto it = texts.find(key);
    if (it != texts.end()) {
        it->second.lastUsed = frame;
        return &it->second.text;
    }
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

void FontCache::EndFrame() {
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
