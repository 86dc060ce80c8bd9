#pragma once
// A colour over a 0..1 position: colour keys blended linearly between them, the end colours held
// before the first key and after the last. An empty gradient reads white.
//
// In data assets: { "keys": [ { "time": 0, "color": [1, 0.8, 0.2, 1] }, { "time": 1, "color": "#FFFFFF00" } ] }
// A colour is 3 or 4 numbers 0..1 or "#RRGGBB" / "#RRGGBBAA".
#include "engine/core/math.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

struct GradientKey {
    float time = 0;  // 0..1
    engine::Color color;
};

class ColorGradient {
public:
    ColorGradient() = default;
    explicit ColorGradient(std::vector<GradientKey> keys);
    static ColorGradient Constant(engine::Color color) { return ColorGradient({{0, color}}); }

    engine::Color Evaluate(float time) const;
    const std::vector<GradientKey>& Keys() const { return keys; }

    // The gradient written in `data`, or nothing when it is malformed (`error` says why).
    static std::optional<ColorGradient> FromJson(const nlohmann::json& data, std::string* error = nullptr);
    // A colour as written in data assets, or nothing.
    static std::optional<engine::Color> ColorFromJson(const nlohmann::json& value);

private:
    std::vector<GradientKey> keys;  // ordered by time
};
