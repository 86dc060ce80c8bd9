#pragma once
// Easing shapes shared by animation curves and tweens. Each maps progress 0..1 to eased progress,
// with Ease(0) = 0 and Ease(1) = 1 (OutBack overshoots in between).
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    Constant,  // holds the start value until the end of the span, then jumps
    Smooth,    // smoothstep: zero slope at both ends (a keyframe with flat tangents)
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    OutBack,  // passes the end by about 10 % and settles back
};

// Eased progress for `t`, clamped to 0..1 first.
float ApplyEase(Ease ease, float t);

// Names as written in data assets: "linear", "constant", "smooth", "inQuad", "outQuad", "inOutQuad",
// "inCubic", "outCubic", "inOutCubic", "inSine", "outSine", "inOutSine", "outBack".
bool ParseEase(std::string_view name, Ease& out);
std::string_view EaseName(Ease ease);

}  // namespace engine
