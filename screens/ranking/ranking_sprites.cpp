/*
 * Draws flags and crowns by formula: each drawing hands BuiltinSprites::Draw a function that
 * returns the colour at a point, with y pointing up. The tests inside return at the first match,
 * so where shapes overlap their order is the layering. RegisterRankingSprites ties each drawing to
 * the path under which the ranking's views ask for it.
 */
#include "screens/ranking/ranking_sprites.h"

#include "engine/render/builtin_sprites.h"

#include <algorithm>
#include <cmath>
#include <vector>

using engine::BuiltinSprites;
using engine::Color;
using engine::Vec2;

namespace {
constexpr Color kClear{1, 1, 1, 0};
// The width runs from -1 to 1, so the height is 2 * 2/3 = 4/3 and half of it 2/3.
constexpr float kFlagHalfHeight = 2.0f / 3.0f;  // a 3:2 flag across the full width
constexpr int kSize = 128;

// 0 at the top edge of the flag, 1 at its bottom; outside the flag below 0 or above 1.
float FlagRow(Vec2 p) { return (kFlagHalfHeight - p.y) / (2 * kFlagHalfHeight); }
bool InFlag(Vec2 p) { return std::abs(p.y) <= kFlagHalfHeight && std::abs(p.x) <= 0.98f; }

engine::Image FlagUsa() {
    return BuiltinSprites::Draw(kSize, [](Vec2 p) {
        if (!InFlag(p)) return kClear;
        const float row = FlagRow(p);
        // The blue corner: 7 stripes high, 2/5 of the width, with rows of white stars as dots.
        if (row < 7.0f / 13.0f && p.x < -0.98f + 0.8f) {
            // Splits the corner into 6 by 5 cells; du and dv are the offsets from the cell's
            // centre, so each cell gets one dot of radius sqrt(0.06), about 0.24 of a cell.
            const float u = (p.x + 0.98f) / 0.8f * 6.0f, v = row / (7.0f / 13.0f) * 5.0f;
            const float du = u - std::floor(u) - 0.5f, dv = v - std::floor(v) - 0.5f;
            return du * du + dv * dv < 0.06f ? Color{1, 1, 1, 1} : Color::FromHex(0x3C3B6E);
        }
        // Stripes count from 0 at the top and even ones are red: row 0.5 gives 6.5, cut to 6, so
        // red.
        return static_cast<int>(row * 13.0f) % 2 == 0 ? Color::FromHex(0xB22234) : Color{1, 1, 1, 1};
    });
}

engine::Image FlagArg() {
    return BuiltinSprites::Draw(kSize, [](Vec2 p) {
        if (!InFlag(p)) return kClear;
        const float row = FlagRow(p);
        if (row < 1.0f / 3.0f || row > 2.0f / 3.0f) return Color::FromHex(0x74ACDF);
        const float r = std::sqrt(p.x * p.x + p.y * p.y);
        if (r < 0.11f) return Color::FromHex(0xF6B40E);
        // Sixteen short rays around the sun.
        const float angle = std::atan2(p.y, p.x) * 8.0f / 3.14159265f;
        // angle runs from -8 to 8 over a full turn, so whole numbers are the 16 ray directions;
        // 0.22 is a ray's half width in those steps.
        if (r < 0.19f && std::abs(angle - std::round(angle)) < 0.22f) return Color::FromHex(0xF6B40E);
        return Color{1, 1, 1, 1};
    });
}

engine::Image FlagSpain() {
    return BuiltinSprites::Draw(kSize, [](Vec2 p) {
        if (!InFlag(p)) return kClear;
        const float row = FlagRow(p);
        return row < 0.25f || row > 0.75f ? Color::FromHex(0xAA151B) : Color::FromHex(0xF1BF00);
    });
}

// A three-pointed crown with a jewel on each point and a band of three along its base.
engine::Image Crown(Color light, Color dark, Color jewel) {
    const std::vector<Vec2> body = {{-0.85f, -0.55f}, {0.85f, -0.55f}, {0.9f, 0.45f}, {0.45f, 0.0f},
                                    {0.0f, 0.62f},    {-0.45f, 0.0f},  {-0.9f, 0.45f}};
    const Vec2 points[] = {{-0.9f, 0.52f}, {0.0f, 0.7f}, {0.9f, 0.52f}};
    return BuiltinSprites::Draw(kSize, [=](Vec2 p) {
        // Jewels and the base band reach beyond the body, so both are tested before the polygon
        // test turns the rest clear.
        for (const Vec2& tip : points)
            if (glm::length(p - tip) < 0.13f) return jewel;
        if (p.y < -0.55f && p.y > -0.8f && std::abs(p.x) < 0.85f) return dark;  // the base band
        if (!BuiltinSprites::InPolygon(p, body)) return kClear;
        if (p.y < -0.3f && p.y > -0.5f) {
            for (float x : {-0.45f, 0.0f, 0.45f})
                if (glm::length(p - Vec2{x, -0.4f}) < 0.09f) return jewel;
        }
        // From y = 0.6 upwards the colour is light; at the foot, y = -0.55, it is 1.15 * 0.6 =
        // 0.69 of the way to dark.
        return engine::Lerp(light, dark, std::clamp((0.6f - p.y) * 0.6f, 0.0f, 1.0f));
    });
}
}  // namespace

void RegisterRankingSprites() {
    BuiltinSprites::Register("sprites/flag_usa.png", FlagUsa);
    BuiltinSprites::Register("sprites/flag_arg.png", FlagArg);
    BuiltinSprites::Register("sprites/flag_spain.png", FlagSpain);
    BuiltinSprites::Register("sprites/crown_gold.png",
                             [] { return Crown(Color::FromHex(0xFFE066), Color::FromHex(0xE0A100), Color::FromHex(0xE8334F)); });
    BuiltinSprites::Register("sprites/crown_silver.png",
                             [] { return Crown(Color::FromHex(0xF2F4F7), Color::FromHex(0x9AA3AE), Color::FromHex(0x3C8DDE)); });
    BuiltinSprites::Register("sprites/crown_bronze.png",
                             [] { return Crown(Color::FromHex(0xF0B27A), Color::FromHex(0xA0522D), Color::FromHex(0x2EAD6B)); });
}
