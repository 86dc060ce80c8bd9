#pragma once
// The haptic requests the game can make; the values are those of the haptics plugin.
#include <cstdint>
#include <string_view>

enum class HapticTypes : int32_t {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    VibrationImpact = 7,
    Default = 8,
};

std::string_view ToString(HapticTypes type);
