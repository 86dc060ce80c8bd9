/*
 * Reads JSON values leniently by testing their kind in turn. ToInt32 and ToInt64 share ToInteger,
 * and number texts go through ParseNumber, which takes a text only when all of it is one finite
 * number. Values that fit no rule become the caller's fallback, 0.0 or false; ToText writes them
 * as JSON instead.
 */
#include "progress/online/json_value.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace {

// Narrows the view without copying, so the result is valid only while the original text lives. The
// casts matter because std::isspace is undefined for negative char values.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The number written in `text` ("12", "-3", "12.9", "1e3"); false when the whole text is not one.
bool ParseNumber(std::string_view text, double& out) {
    text = Trim(text);
    // std::from_chars accepts no leading plus, so "+5" is read as "5".
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // "12abc" stops after "12" and fails the end test; "inf" and "nan" parse but fail
    // std::isfinite.
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// A double that is a whole number within I's range, as an I.
template <typename I>
std::optional<I> WholeDouble(double v) {
    return engine::WholeNumber<I>(engine::Json(v));
}

template <typename I>
I ToInteger(const engine::Json& value, I fallback) {
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_number()) return engine::WholeNumber<I>(value).value_or(fallback);
    if (value.is_string()) {
        const std::string_view text = Trim(value.get_ref<const std::string&>());
        // Whole texts are tried as int64_t first because a double is exact only up to 2^53:
        // 9007199254740993 would turn into 9007199254740992.
        int64_t whole = 0;
        if (auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), whole);
            ec == std::errc() && end == text.data() + text.size())
            return engine::WholeNumber<I>(engine::Json(whole)).value_or(fallback);
        double number = 0;
        // Reached by texts such as "12.0", "1e3" and "+5": "1e3" gives 1000, while "12.9" is not
        // whole and gives the fallback.
        if (ParseNumber(text, number)) return WholeDouble<I>(number).value_or(fallback);
        return fallback;
    }
    return fallback;
}

}  // namespace

int32_t JsonValue::ToInt32(const engine::Json& value, int32_t fallback) { return ToInteger<int32_t>(value, fallback); }
int64_t JsonValue::ToInt64(const engine::Json& value, int64_t fallback) { return ToInteger<int64_t>(value, fallback); }

double JsonValue::ToDouble(const engine::Json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_number()) return value.get<double>();
    double number = 0;
    // "1e999" is beyond a double's range, so ParseNumber fails and the result is 0.0.
    if (value.is_string() && ParseNumber(value.get_ref<const std::string&>(), number)) return number;
    return 0.0;
}

bool JsonValue::ToBool(const engine::Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() != 0.0;
    if (value.is_string()) {
        const std::string_view text = Trim(value.get_ref<const std::string&>());
        // Only these lengths can spell true or false. Other texts of the same length, such as
        // "0.00", go on to the number test.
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
