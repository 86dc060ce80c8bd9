/*
 * Turns a progress value into eased progress and translates easing shapes to and from the names
 * used in data assets. The curve function clamps its input and evaluates a closed formula, so it
 * holds no state and calls may come in any order. Both name lookups scan one constant table.
 */
#include "engine/anim/ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979f;

// Read in both directions, so a shape without a row here can't be parsed by name and reads back as
// "linear". The array's size must grow with its rows.
constexpr std::array<std::pair<std::string_view, Ease>, 13> kNames{{
    {"linear", Ease::Linear},
    {"constant", Ease::Constant},
    {"smooth", Ease::Smooth},
    {"inQuad", Ease::InQuad},
    {"outQuad", Ease::OutQuad},
    {"inOutQuad", Ease::InOutQuad},
    {"inCubic", Ease::InCubic},
    {"outCubic", Ease::OutCubic},
    {"inOutCubic", Ease::InOutCubic},
    {"inSine", Ease::InSine},
    {"outSine", Ease::OutSine},
    {"inOutSine", Ease::InOutSine},
    {"outBack", Ease::OutBack},
}};
}  // namespace

float ApplyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::Constant:
            // A value of 0.99 still gives 0; only a full 1 jumps.
            return t >= 1.0f ? 1.0f : 0.0f;
        case Ease::Smooth:
            return t * t * (3.0f - 2.0f * t);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            // Two mirrored halves meeting at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 1.0f - t;
            return 1.0f - 4.0f * u * u * u;
        }
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return 0.5f * (1.0f - std::cos(t * kPi));
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f;
            constexpr float c3 = c1 + 1.0f;
            const float u = t - 1.0f;
            // With u = t - 1 both terms vanish at the end, leaving exactly 1. Halfway, u = -0.5
            // gives 1 - 0.338 + 0.425, about 1.09, already past the target.
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
    }
    // Reached only by a value outside the enumerators, which then acts as linear.
    return t;
}

// Matches the exact spelling, case included; on failure `out` keeps its old value.
bool ParseEase(std::string_view name, Ease& out) {
    for (const auto& [n, e] : kNames)
        if (n == name) {
            out = e;
            return true;
        }
    return false;
}

std::string_view EaseName(Ease ease) {
    for (const auto& [n, e] : kNames)
        if (e == ease) return n;
    return "linear";
}

}  // namespace engine
