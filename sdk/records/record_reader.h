#pragma once
// Reading platform records from JSON, tolerant where the server is known to vary and strict
// about shape everywhere else.
//
// Rules: members a record does not declare are ignored; declared members that are missing (or
// null, for numbers and flags) keep their defaults, and so do whole numbers out of range or with a
// fraction; text fields also take JSON numbers (their
// text); JSON-value fields keep the value as it came. Anything else of the wrong type makes the
// whole body unusable, and ParseRecord then gives the empty record.
#include "engine/storage/json_utility.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace records {

// Thrown while reading a body of the wrong shape; ParseRecord never lets it out.
struct ShapeError {};

void ReadValue(const engine::Json& value, bool& out);
void ReadValue(const engine::Json& value, std::int32_t& out);
void ReadValue(const engine::Json& value, double& out);
void ReadValue(const engine::Json& value, std::optional<std::string>& out);
void ReadValue(const engine::Json& value, std::string& out);
void ReadValue(const engine::Json& value, engine::Json& out);

// Throws ShapeError unless `value` is a JSON object.
const engine::Json& RequireObject(const engine::Json& value);

template <typename R>
void ReadValue(const engine::Json& value, R& out);
template <typename R>
void ReadValue(const engine::Json& value, std::optional<R>& out);
template <typename R>
void ReadValue(const engine::Json& value, std::vector<R>& out);

// Records: each has a ReadRecord(const engine::Json&, Record&) next to it, found by argument lookup.
template <typename R>
void ReadValue(const engine::Json& value, R& out) {
    ReadRecord(value, out);
}

template <typename R>
void ReadValue(const engine::Json& value, std::optional<R>& out) {
    if (value.is_null()) {
        out.reset();
        return;
    }
    R item{};
    ReadValue(value, item);
    out = std::move(item);
}

template <typename R>
void ReadValue(const engine::Json& value, std::vector<R>& out) {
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
void ReadMember(const engine::Json& object, const char* name, F& field) {
    const auto it = object.find(name);
    if (it != object.end()) ReadValue(*it, field);
}

// The deepest response body read: a game document of the deepest readable kind (engine::kMaxJsonDepth)
// inside the deepest envelope, {"user":{"games":[{"config":...}]}}. A deeper document inside a
// readable body is refused where it is read as a document.
inline constexpr int kMaxBodyDepth = engine::kMaxJsonDepth + 8;

}  // namespace records

// Parses a response body into T; nothing when the body is empty, is not JSON, nests deeper than
// records::kMaxBodyDepth, is not an object, or has members of the wrong type. Never throws.
template <typename T>
std::optional<T> TryParseRecord(std::string_view body) noexcept {
    try {
        const std::optional<engine::Json> parsed = engine::JsonUtility::TryParse(body, records::kMaxBodyDepth);
        if (!parsed || !parsed->is_object()) return std::nullopt;
        T out{};
        records::ReadValue(*parsed, out);
        return out;
    } catch (...) {
        return std::nullopt;
    }
}

// The same with the empty record T{} for a body that cannot be read.
template <typename T>
T ParseRecord(std::string_view body) noexcept {
    std::optional<T> record = TryParseRecord<T>(body);
    return record ? std::move(*record) : T{};
}
