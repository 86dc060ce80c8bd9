#pragma once
// Reading platform records from JSON, tolerant where the server is known to vary and strict
// about shape everywhere else.
//
// Rules: members a record does not declare are ignored; declared members that are missing (or
// null, for numbers and flags) keep their defaults; text fields also take JSON numbers (their
// text); JSON-value fields keep the value as it came. Anything else of the wrong type makes the
// whole body unusable, and ParseRecord then gives the empty record.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace records {

// Thrown while reading a body of the wrong shape; ParseRecord never lets it out.
struct ShapeError {};

void ReadValue(const nlohmann::json& value, bool& out);
void ReadValue(const nlohmann::json& value, std::int32_t& out);
void ReadValue(const nlohmann::json& value, double& out);
void ReadValue(const nlohmann::json& value, std::optional<std::string>& out);
void ReadValue(const nlohmann::json& value, std::string& out);
void ReadValue(const nlohmann::json& value, nlohmann::json& out);

// Throws ShapeError unless `value` is a JSON object.
const nlohmann::json& RequireObject(const nlohmann::json& value);

template <typename R>
void ReadValue(const nlohmann::json& value, R& out);
template <typename R>
void ReadValue(const nlohmann::json& value, std::optional<R>& out);
template <typename R>
void ReadValue(const nlohmann::json& value, std::vector<R>& out);

// Records: each has a ReadRecord(const nlohmann::json&, Record&) next to it, found by argument lookup.
template <typename R>
void ReadValue(const nlohmann::json& value, R& out) {
    ReadRecord(value, out);
}

template <typename R>
void ReadValue(const nlohmann::json& value, std::optional<R>& out) {
    if (value.is_null()) {
        out.reset();
        return;
    }
    R item{};
    ReadValue(value, item);
    out = std::move(item);
}

template <typename R>
void ReadValue(const nlohmann::json& value, std::vector<R>& out) {
    if (!value.is_array()) throw ShapeError{};
    out.clear();
    for (const auto& element : value) {
        R item{};
        if (!element.is_null()) ReadValue(element, item);
        out.push_back(std::move(item));
    }
}

// Reads member `name` of `object` into `field` when the member is there.
template <typename F>
void ReadMember(const nlohmann::json& object, const char* name, F& field) {
    const auto it = object.find(name);
    if (it != object.end()) ReadValue(*it, field);
}

}  // namespace records

// Parses a response body into T. Never throws: an empty body, text that is not JSON, a JSON value
// that is not an object, or members of the wrong type all give the empty record T{}.
template <typename T>
T ParseRecord(std::string_view body) noexcept {
    try {
        const nlohmann::json parsed = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) return T{};
        T out{};
        records::ReadValue(parsed, out);
        return out;
    } catch (...) {
        return T{};
    }
}
