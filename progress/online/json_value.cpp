#include "progress/online/json_value.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The number written in `text` ("12", "-3", "12.9", "1e3"); false when the whole text is not one.
bool ParseNumber(std::string_view text, double& out) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

template <typename I>
I Clamp(double v) {
    if (std::isnan(v)) return 0;
    v = std::trunc(v);
    if (v >= static_cast<double>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
    if (v <= static_cast<double>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
    return static_cast<I>(v);
}

template <typename I>
I ToInteger(const engine::Json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_number_integer()) {
        const int64_t v = value.get<int64_t>();
        if (v > static_cast<int64_t>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
        if (v < static_cast<int64_t>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
        return static_cast<I>(v);
    }
    if (value.is_number_unsigned()) {
        const uint64_t v = value.get<uint64_t>();
        return v > static_cast<uint64_t>(std::numeric_limits<I>::max()) ? std::numeric_limits<I>::max() : static_cast<I>(v);
    }
    if (value.is_number_float()) return Clamp<I>(value.get<double>());
    if (value.is_string()) {
        const std::string_view text = Trim(value.get_ref<const std::string&>());
        int64_t whole = 0;
        if (auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), whole);
            ec == std::errc() && end == text.data() + text.size())
            return ToInteger<I>(engine::Json(whole));
        double number = 0;
        if (ParseNumber(text, number)) return Clamp<I>(number);
    }
    return 0;
}

}  // namespace

int32_t JsonValue::ToInt32(const engine::Json& value) { return ToInteger<int32_t>(value); }
int64_t JsonValue::ToInt64(const engine::Json& value) { return ToInteger<int64_t>(value); }

double JsonValue::ToDouble(const engine::Json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_number()) return value.get<double>();
    double number = 0;
    if (value.is_string() && ParseNumber(value.get_ref<const std::string&>(), number)) return number;
    return 0.0;
}

bool JsonValue::ToBool(const engine::Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() != 0.0;
    if (value.is_string()) {
        const std::string_view text = Trim(value.get_ref<const std::string&>());
        if (text.size() == 4 || text.size() == 5) {
            std::string lower(text);
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower == "true") return true;
            if (lower == "false") return false;
        }
        double number = 0;
        return ParseNumber(text, number) && number != 0.0;
    }
    return false;
}

std::string JsonValue::ToText(const engine::Json& value) {
    if (value.is_null()) return "";
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
    return value.dump();
}
