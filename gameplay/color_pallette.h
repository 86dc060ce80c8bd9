#pragma once
// A colour palette of the scenery (a data asset under "Datas/Palettes"): board surface and border, lane
// lines, and the sky gradient.
#include "engine/core/math.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

struct ColorPallette {
    std::string name;
    engine::Color topColor;
    engine::Color borderColor;
    engine::Color linesColor;
    engine::Color SkyTopColor;
    engine::Color SkyBottomColor;

    // From {"name": ..., "topColor": "#RRGGBB" or [r, g, b(, a)], ...}; nothing (logged) when a colour
    // is missing or malformed.
    static std::optional<ColorPallette> FromJson(const nlohmann::json& data);
};

// "#RRGGBB", "#RRGGBBAA" or [r, g, b] / [r, g, b, a] in 0..1.
std::optional<engine::Color> ParseColor(const nlohmann::json& value);
