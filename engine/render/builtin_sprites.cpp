/*
 * Pictures are computed from shade functions, which give a colour for a point in a square from -1
 * to 1. Make looks up a path among the registered drawings, then among the built-in ones, and
 * draws the picture anew on each call. Most shapes go through Render, which samples the shade and
 * averages the results, so a shade can have hard edges and still look smooth.
 */
#include "engine/render/builtin_sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace engine {
namespace {
constexpr float kPi = 3.14159265f;

using Shade = BuiltinSprites::Shade;

// Averages 16 samples per pixel, taken at the centres of a 4 x 4 grid. Row 0 has p.y near -1, so
// the image is stored bottom row first.
Image Render(int size, const Shade& shade) {
    Image image(size, size);
    constexpr int kSub = 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    const Vec2 p{
                        (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSub) / static_cast<float>(size) * 2.0f - 1.0f,
                        (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSub) / static_cast<float>(size) * 2.0f -
                            1.0f};
                    const Color c = shade(p);
                    // Colours are weighted by alpha so that clear samples do not bleed into edges.
                    // With 8 opaque yellow samples and 8 clear ones, the pixel stays pure yellow
                    // at alpha 0.5.
                    r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
                }
            const float n = kSub * kSub;
            // Colour is divided by the summed alpha, alpha by the sample count. A pixel with no
            // coverage has no colour to recover and would divide by zero, so it becomes clear
            // white.
            image.SetPixel(x, y, a > 0 ? Color{r / a, g / a, b / a, a / n} : Color{1, 1, 1, 0});
        }
    return image;
}

bool InPolygon(Vec2 p, const std::vector<Vec2>& poly) {
    bool inside = false;
    // `j` trails `i` by one and starts at the last point, which closes the outline. An empty
    // polygon wraps `j` round, but the loop never runs and the result is false.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2 a = poly[i], b = poly[j];
        // Counts edges crossed by a ray going right from `p`; an odd count means inside. The first
        // test also rules out horizontal edges, so the division is never by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// Ten points, 36 degrees apart, alternate between the outer and inner radius. The first is at 90
// degrees, so one tip points straight up.
std::vector<Vec2> StarPolygon(float outer, float inner, Vec2 centre = {0, 0}) {
    std::vector<Vec2> poly;
    for (int i = 0; i < 10; ++i) {
        const float angle = kPi / 2 + static_cast<float>(i) * kPi / 5;
        const float r = (i % 2 == 0) ? outer : inner;
        poly.push_back(centre + Vec2{std::cos(angle), std::sin(angle)} * r);
    }
    return poly;
}

// Its white does not show in Render, where a sample with alpha 0 adds nothing to the colour.
const Color kClear{1, 1, 1, 0};

Image Coin() {
    const auto star = StarPolygon(0.42f, 0.18f, {0, -0.02f});
    return Render(128, [&](Vec2 p) {
        const float r = glm::length(p);
        if (r > 0.97f) return kClear;
        if (r > 0.80f) return Color::FromHex(0xE39A0B);  // rim
        // The face shades from light at the top to dark at the bottom: p.y = 0.5 gives 0.2 of the
        // second colour, p.y = -0.5 gives 0.8.
        Color face = Lerp(Color::FromHex(0xFFD54A), Color::FromHex(0xF7B516), std::clamp(0.5f - p.y * 0.6f, 0.0f, 1.0f));
        if (InPolygon(p, star)) face = Color::FromHex(0xFFF1A8);
        return face;
    });
}

Image Heart() {
    return Render(128, [](Vec2 p) {
        const float x = p.x * 1.25f, y = p.y * 1.25f + 0.15f;
        const float a = x * x + y * y - 1.0f;
        // The heart is the set where (x² + y² - 1)³ - x²y³ is at most 0. The scale and shift above
        // fit it in the square: on the centre line it runs from p.y = -0.92 to 0.68.
        if (a * a * a - x * x * y * y * y > 0) return kClear;
        return Lerp(Color::FromHex(0xFF6B81), Color::FromHex(0xE8334F), std::clamp(0.5f - p.y * 0.5f, 0.0f, 1.0f));
    });
}

Image Bomb() {
    return Render(128, [](Vec2 p) {
        const Vec2 body = p - Vec2{-0.08f, -0.15f};
        if (glm::length(p - Vec2{0.55f, 0.62f}) < 0.16f) return Color::FromHex(0xFFC83D);  // spark
        if (glm::length(body) < 0.68f) {
            const bool shine = glm::length(body - Vec2{-0.25f, 0.25f}) < 0.16f;
            return shine ? Color::FromHex(0x6B7280) : Color::FromHex(0x2B2F38);
        }
        // The fuse: a thick segment from the body towards the spark.
        const Vec2 a{0.3f, 0.35f}, b{0.5f, 0.56f};
        // Finds the nearest point of the segment as a share of its length; the clamp stops the
        // fuse at its ends. One end lies inside the body and the other inside the spark, both
        // tested earlier and so drawn over it.
        const float t = std::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
        if (glm::length(p - (a + (b - a) * t)) < 0.07f) return Color::FromHex(0x8B5E34);
        return kClear;
    });
}

Image Energy() {
    const std::vector<Vec2> bolt = {{0.18f, 0.95f},   {-0.55f, -0.08f}, {-0.05f, -0.08f},
                                    {-0.22f, -0.95f}, {0.55f, 0.12f},   {0.05f, 0.12f}};
    return Render(128, [&](Vec2 p) { return InPolygon(p, bolt) ? Color::FromHex(0xFFD23F) : kClear; });
}

std::map<std::string, std::function<Image()>, std::less<>>& Registered() {
    // Built on first use, so Register can be called from another file's static initialiser. The
    // transparent comparison lets Make search with a string_view without building a string.
    static std::map<std::string, std::function<Image()>, std::less<>> drawings;
    return drawings;
}

}  // namespace

bool BuiltinSprites::InPolygon(Vec2 p, const std::vector<Vec2>& polygon) { return engine::InPolygon(p, polygon); }

Image BuiltinSprites::Draw(int size, const Shade& shade) { return Render(size, shade); }

void BuiltinSprites::Register(std::string assetPath, std::function<Image()> draw) {
    Registered()[std::move(assetPath)] = std::move(draw);
}

std::vector<std::string> BuiltinSprites::Names() {
    // Each path here has a matching branch in Make, so the two must change together. Registered
    // paths are not added.
    return {"sprites/white.png", "sprites/circle.png", "sprites/soft_circle.png", "sprites/ring.png",  "sprites/coin.png",
            "sprites/star.png",  "sprites/heart.png",  "sprites/bomb.png",        "sprites/energy.png"};
}

std::optional<Image> BuiltinSprites::Make(std::string_view path) {
    // Registered drawings come first, so game code can replace a built-in sprite by registering
    // its path.
    if (auto it = Registered().find(path); it != Registered().end()) return it->second();
    if (path == "sprites/white.png") {
        Image image(4, 4);
        std::fill(image.rgba.begin(), image.rgba.end(), uint8_t{255});
        return image;
    }
    if (path == "sprites/circle.png")
        return Render(128, [](Vec2 p) { return glm::length(p) < 0.97f ? Color{1, 1, 1, 1} : kClear; });
    if (path == "sprites/soft_circle.png")
        return Render(64, [](Vec2 p) {
            const float t = std::clamp(1.0f - glm::length(p), 0.0f, 1.0f);
            // A smoothstep falloff: alpha is 1 at the centre, 0.5 halfway out and 0 at the edge,
            // flat at both ends so no rim shows.
            return Color{1, 1, 1, t * t * (3 - 2 * t)};
        });
    if (path == "sprites/ring.png")
        return Render(128, [](Vec2 p) {
            const float r = glm::length(p);
            return (r < 0.97f && r > 0.74f) ? Color{1, 1, 1, 1} : kClear;
        });
    if (path == "sprites/coin.png") return Coin();
    if (path == "sprites/star.png") {
        const auto star = StarPolygon(0.97f, 0.42f, {0, -0.05f});
        return Render(128, [&](Vec2 p) { return InPolygon(p, star) ? Color::FromHex(0xFFD23F) : kClear; });
    }
    if (path == "sprites/heart.png") return Heart();
    if (path == "sprites/bomb.png") return Bomb();
    if (path == "sprites/energy.png") return Energy();
    return std::nullopt;
}

}  // namespace engine
