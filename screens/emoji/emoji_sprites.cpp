/*
 * Draws the emoji faces in code and registers each under a sprite path. Every face is a function
 * from a point to a colour, combining an eye shape, a mouth shape, an optional tear and a
 * two-colour gradient. Points are measured from the face's centre with y upwards, and the head is
 * a circle of radius 0.95. The first shape that claims a point decides its colour, so the order of
 * the tests in Face is the layering.
 */
#include "screens/emoji/emoji_sprites.h"

#include "engine/render/builtin_sprites.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

using engine::BuiltinSprites;
using engine::Color;
using engine::Vec2;

namespace {
constexpr Color kClear{1, 1, 1, 0};
const Color kInk = Color::FromHex(0x5B3A1A);

enum class Eyes { Dots, Stars, Closed };
enum class Mouth { Smile, Grin, Flat, Wavy, Frown };

// Distance from `p` to the arc y = c + k x^2 over |x| <= halfWidth (a parabola stands in for a circle
// arc: close enough at these sizes and cheap).
float ToParabola(Vec2 p, float c, float k, float halfWidth) {
    float best = 1e9f;
    for (int i = 0; i <= 24; ++i) {
        // The curve is tested at 25 points. For a half-width of 0.38 they lie about 0.032 apart in
        // x, well below the 0.07 stroke radius, so the dots merge into a line.
        const float x = -halfWidth + 2 * halfWidth * static_cast<float>(i) / 24.0f;
        best = std::min(best, glm::length(p - Vec2{x, c + k * x * x}));
    }
    return best;
}

bool InEye(Vec2 p, Eyes eyes) {
    for (float side : {-1.0f, 1.0f}) {
        const Vec2 centre{0.32f * side, 0.22f};
        const Vec2 d = p - centre;
        switch (eyes) {
            case Eyes::Dots:
                // An ellipse with half-axes of about 0.11 across and 0.16 up, the square roots of
                // the divisors.
                if (d.x * d.x / 0.012f + d.y * d.y / 0.026f < 1) return true;
                break;
            case Eyes::Closed:
                // The negative factor bends the lid into an arch, highest in the middle.
                if (ToParabola(d, -0.02f, -1.6f, 0.13f) < 0.035f) return true;
                break;
            case Eyes::Stars: {
                std::vector<Vec2> star;
                for (int i = 0; i < 10; ++i) {
                    // Ten corners 36 degrees apart, starting straight up; alternating radii of
                    // 0.17 and 0.07 make a five-pointed star.
                    const float a = 1.5707963f + static_cast<float>(i) * 0.62831853f;
                    const float r = i % 2 == 0 ? 0.17f : 0.07f;
                    star.push_back(centre + Vec2{std::cos(a), std::sin(a)} * r);
                }
                // The corners already include the eye's centre, so the test takes `p` and not the
                // offset `d`.
                if (BuiltinSprites::InPolygon(p, star)) return true;
                break;
            }
        }
    }
    return false;
}

// The mouth: ink, and for the grin a white row of teeth inside it.
std::optional<Color> MouthAt(Vec2 p, Mouth mouth) {
    const float w = 0.07f;  // stroke half-width
    switch (mouth) {
        case Mouth::Smile:
            // A positive factor lifts the ends: from -0.38 in the middle to about -0.22 at the
            // corners.
            if (ToParabola(p, -0.38f, 1.1f, 0.38f) < w) return kInk;
            break;
        case Mouth::Grin:
            // A filled half-moon: under the flat top line and above the curve.
            if (p.y < -0.12f && p.y > -0.2f - (0.35f - 2.2f * p.x * p.x) && std::abs(p.x) < 0.4f) {
                // In the middle the mouth spans -0.55 to -0.12, and the part above -0.24 is teeth.
                return p.y > -0.24f ? Color{1, 1, 1, 1} : kInk;
            }
            break;
        case Mouth::Flat:
            if (std::abs(p.y + 0.32f) < w * 0.8f && std::abs(p.x) < 0.3f) return kInk;
            break;
        case Mouth::Wavy:
            // Measures the vertical gap to the sine rather than the true distance, so the stroke
            // thins a little where the wave is steep.
            if (std::abs(p.x) < 0.34f && std::abs(p.y - (-0.32f + 0.06f * std::sin(p.x * 16.0f))) < w * 0.8f) return kInk;
            break;
        case Mouth::Frown:
            if (ToParabola(p, -0.28f, -1.1f, 0.36f) < w) return kInk;
            break;
    }
    return std::nullopt;
}

engine::Image Face(Eyes eyes, Mouth mouth, bool tear, Color top, Color bottom) {
    return BuiltinSprites::Draw(128, [=](Vec2 p) {
        // The tear is tested before the head, so it covers the face and the rim. It joins an
        // ellipse to a triangle that narrows to a point 0.22 above the ellipse's centre.
        if (tear) {
            const Vec2 d = p - Vec2{0.42f, -0.02f};
            if (d.x * d.x / 0.012f + d.y * d.y / 0.03f < 1 ||
                (d.y > 0 && d.y < 0.22f && std::abs(d.x) < 0.11f * (1 - d.y / 0.22f)))
                return Color::FromHex(0x5BC0F8);
        }
        const float r = glm::length(p);
        if (r > 0.95f) return kClear;
        if (r > 0.89f) return Color::FromHex(0xE39A0B);  // rim
        if (InEye(p, eyes)) return eyes == Eyes::Stars ? Color::FromHex(0xFF5A5F) : kInk;
        if (auto ink = MouthAt(p, mouth)) return *ink;
        // The blend runs from `top` to `bottom`: y = 0.95 clamps to 0, y = 0 gives 0.5 and y =
        // -0.95 clamps to 1.
        Color face = engine::Lerp(top, bottom, std::clamp(0.5f - p.y * 0.55f, 0.0f, 1.0f));
        if (glm::length(p - Vec2{-0.35f, 0.5f}) < 0.16f) face = engine::Lerp(face, Color{1, 1, 1, 1}, 0.45f);  // shine
        return face;
    });
}
}  // namespace

void RegisterEmojiSprites() {
    const Color sunny = Color::FromHex(0xFFE066), warm = Color::FromHex(0xF7B516);
    // The colours are captured by value, so the function stays usable after this one returns.
    BuiltinSprites::Register("sprites/emoji_happy.png", [=] { return Face(Eyes::Closed, Mouth::Grin, false, sunny, warm); });
    BuiltinSprites::Register("sprites/emoji_star_eyes.png", [=] { return Face(Eyes::Stars, Mouth::Grin, false, sunny, warm); });
    BuiltinSprites::Register("sprites/emoji_neutral.png", [=] { return Face(Eyes::Dots, Mouth::Flat, false, sunny, warm); });
    BuiltinSprites::Register("sprites/emoji_unsure.png", [=] { return Face(Eyes::Dots, Mouth::Wavy, false, sunny, warm); });
    const Color pale = Color::FromHex(0xFFE9A0), dull = Color::FromHex(0xE8B64A);
    BuiltinSprites::Register("sprites/emoji_sad.png", [=] { return Face(Eyes::Dots, Mouth::Frown, false, pale, dull); });
    BuiltinSprites::Register("sprites/emoji_crying.png", [=] { return Face(Eyes::Closed, Mouth::Frown, true, pale, dull); });
}
