#include "sdk/records/record_reader.h"

#include <cmath>
#include <limits>

namespace records {

void ReadValue(const nlohmann::json& value, bool& out) {
    if (value.is_null()) return;
    if (!value.is_boolean()) throw ShapeError{};
    out = value.get<bool>();
}

void ReadValue(const nlohmann::json& value, std::int32_t& out) {
    if (value.is_null()) return;
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(hi)) throw ShapeError{};
        out = static_cast<std::int32_t>(v);
    } else if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < lo || v > hi) throw ShapeError{};
        out = static_cast<std::int32_t>(v);
    } else if (value.is_number_float()) {
        // 12.0 is accepted as 12; 12.5 is not an int32.
        const double v = value.get<double>();
        if (v != std::floor(v) || v < lo || v > hi) throw ShapeError{};
        out = static_cast<std::int32_t>(v);
    } else {
        throw ShapeError{};
    }
}

void ReadValue(const nlohmann::json& value, double& out) {
    if (value.is_null()) return;
    if (!value.is_number()) throw ShapeError{};
    out = value.get<double>();
}

void ReadValue(const nlohmann::json& value, std::optional<std::string>& out) {
    if (value.is_null()) {
        out.reset();
    } else if (value.is_string()) {
        out = value.get<std::string>();
    } else if (value.is_number()) {
        out = value.dump();  // the server sends some amounts as numbers
    } else {
        throw ShapeError{};
    }
}

void ReadValue(const nlohmann::json& value, std::string& out) {
    std::optional<std::string> text;
    ReadValue(value, text);
    out = text.value_or(std::string());
}

void ReadValue(const nlohmann::json& value, nlohmann::json& out) { out = value; }

const nlohmann::json& RequireObject(const nlohmann::json& value) {
    if (!value.is_object()) throw ShapeError{};
    return value;
}

}  // namespace records
