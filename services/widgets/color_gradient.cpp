/*
 * Turns a list of timed colour keys into a colour for a position. FromJson checks each key, has
 * ColorFromJson read its colour, and hands the result to the constructor, which sorts it;
 * Evaluate's search depends on that order.
 */
#include "services/widgets/color_gradient.h"

#include <algorithm>
#include <cctype>

ColorGradient::ColorGradient(std::vector<GradientKey> k) : keys(std::move(k)) {
    std::stable_sort(keys.begin(), keys.end(), [](const GradientKey& a, const GradientKey& b) { return a.time < b.time; });
}

engine::Color ColorGradient::Evaluate(float time) const {
    if (keys.empty()) return {1, 1, 1, 1};
    if (time <= keys.front().time) return keys.front().color;
    if (time >= keys.back().time) return keys.back().color;
    // The end checks leave a time strictly between the first and last key, so there is a key on
    // both sides. With keys at 0.2 and 0.6, time 0.3 blends by 0.1 / 0.4 = 0.25.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const GradientKey& k) { return t < k.time; });
    auto prev = next - 1;
    const float span = next->time - prev->time;
    return engine::Lerp(prev->color, next->color, span > 0 ? (time - prev->time) / span : 1.0f);
}

std::optional<engine::Color> ColorGradient::ColorFromJson(const nlohmann::json& value) {
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number()) return std::nullopt;
            c[i] = value[i].get<float>();
        }
        return engine::Color{c[0], c[1], c[2], c[3]};
    }
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (text.size() != 7 && text.size() != 9) return std::nullopt;
        if (text[0] != '#') return std::nullopt;
        if (!std::all_of(text.begin() + 1, text.end(),
                         [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)) != 0; }))
            return std::nullopt;
        const unsigned long bits = std::stoul(text.substr(1), nullptr, 16);
        if (text.size() == 7) return engine::Color::FromHex(static_cast<unsigned>(bits));
        // For "#11223380" the shift leaves 112233 as the colour, and the low byte 80 gives an
        // opacity of 128 / 255, about 0.5.
        return engine::Color::FromHex(static_cast<unsigned>(bits >> 8), static_cast<float>(bits & 0xFF) / 255.0f);
    }
    return std::nullopt;
}

std::optional<ColorGradient> ColorGradient::FromJson(const nlohmann::json& data, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<ColorGradient> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (!data.is_object() || !data.contains("keys") || !data["keys"].is_array()) return fail("a gradient needs a \"keys\" array");
    std::vector<GradientKey> keys;
    for (const nlohmann::json& key : data["keys"]) {
        if (!key.is_object() || !key.contains("time") || !key["time"].is_number())
            return fail("a gradient key needs a number \"time\"");
        // A missing colour becomes a JSON null, which ColorFromJson rejects, so missing and
        // malformed colours share one error.
        auto color = ColorFromJson(key.value("color", nlohmann::json()));
        if (!color) return fail("a gradient key needs a \"color\" of 3 or 4 numbers or \"#RRGGBB[AA]\"");
        keys.push_back({key["time"].get<float>(), *color});
    }
    return ColorGradient(std::move(keys));
}
