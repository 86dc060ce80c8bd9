/*
 * Turns JSON into palettes: ParseColor reads one colour from a hex string or a number array, and
 * ColorPallette::FromJson calls it for each of the five colours. Both return nullopt for bad
 * input, so a palette is either complete or not returned.
 */
#include "gameplay/color_pallette.h"

#include "engine/core/log.h"

#include <cstdlib>

std::optional<engine::Color> ParseColor(const nlohmann::json& value) {
    if (value.is_string()) {
        const std::string s = value.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
        // Every digit is checked first because strtoul stops silently at a bad one: "#12G456"
        // would otherwise read as 0x12.
        for (size_t i = 1; i < s.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
        const unsigned long v = std::strtoul(s.c_str() + 1, nullptr, 16);
        if (s.size() == 7) return engine::Color::FromHex(static_cast<unsigned>(v));
        // The last two digits are alpha: "#FF000080" gives 0xFF0000 for the colour and 128 / 255,
        // about 0.5, for alpha.
        return engine::Color::FromHex(static_cast<unsigned>(v >> 8), static_cast<float>(v & 0xFF) / 255.0f);
    }
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        // Alpha starts at 1, so a three-number array gives an opaque colour.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number()) return std::nullopt;
            c[i] = value[i].get<float>();
        }
        return engine::Color(c[0], c[1], c[2], c[3]);
    }
    return std::nullopt;
}

std::optional<ColorPallette> ColorPallette::FromJson(const nlohmann::json& data) {
    if (!data.is_object()) return std::nullopt;
    ColorPallette p;
    p.name = data.value("name", std::string("palette"));
    // Pairs each JSON key with the member it fills; a new colour needs a row here to be read and
    // required.
    const std::pair<const char*, engine::Color*> fields[] = {{"topColor", &p.topColor},
                                                             {"borderColor", &p.borderColor},
                                                             {"linesColor", &p.linesColor},
                                                             {"SkyTopColor", &p.SkyTopColor},
                                                             {"SkyBottomColor", &p.SkyBottomColor}};
    for (const auto& [key, out] : fields) {
        const auto it = data.find(key);
        const auto c = it == data.end() ? std::nullopt : ParseColor(*it);
        if (!c) {
            engine::Log::Error("Palette '{}': \"{}\" is missing or not a colour", p.name, key);
            return std::nullopt;
        }
        *out = *c;
    }
    return p;
}
