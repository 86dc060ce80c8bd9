#pragma once
// The engine's JSON utility: records written compactly with their fields in declaration order, and the
// wrapper form {"Items":[...]} in which arrays are stored. Floats are written in the shortest text that
// reads back to the same 32-bit value.
//
// A record takes part by declaring its fields once:
//   struct Data { int number; Vec3 position; };
//   TWOFOLD_JSON_FIELDS(Data, number, position)
#include "engine/core/math.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// Members keep the order in which they were written or read, on the wire and in the store.
using Json = nlohmann::ordered_json;

// The deepest nesting of arrays and objects read from outside text (the platform server refuses deeper
// bodies too). Everything that walks a JSON value recursively relies on it.
inline constexpr int kMaxJsonDepth = 64;

// A value of the wrong shape for the record it should fill.
class JsonShapeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonUtility {
public:
    template <typename T>
    static std::string ToJson(const T& value, bool prettyPrint = false) {
        Json j = value;
        return Dump(j, prettyPrint);
    }
    // Throws JsonShapeError (a parse error) for text that is not JSON of T's shape.
    template <typename T>
    static T FromJson(const std::string& text) {
        try {
            return Parse(text).get<T>();
        } catch (const nlohmann::json::exception& e) {
            throw JsonShapeError(e.what());
        }
    }
    // The value written in `text`; JsonShapeError when it is not JSON or nests more than `maxDepth`
    // levels of arrays and objects (the outermost counts as one). Never recurses on the text.
    static Json Parse(std::string_view text, int maxDepth = kMaxJsonDepth);
    // The same without throwing: nothing for text that Parse refuses.
    static std::optional<Json> TryParse(std::string_view text, int maxDepth = kMaxJsonDepth) noexcept;
    // Compact text with floats in shortest round-trip form for 32-bit values.
    static std::string Dump(const Json& j, bool prettyPrint = false);
};

// Whole numbers read from outside JSON: the value when `j` holds a whole number within I's range (12.0
// counts as 12), nothing otherwise (a fraction, 1e100, 3000000000 for 32 bits, a text, null).
template <typename I>
std::optional<I> WholeNumber(const Json& j) {
    if (j.is_number_unsigned()) {
        const auto v = j.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<I>::max())) return std::nullopt;
        return static_cast<I>(v);
    }
    if (j.is_number_integer()) {
        const auto v = j.get<int64_t>();
        if (v < static_cast<int64_t>(std::numeric_limits<I>::min()) || v > static_cast<int64_t>(std::numeric_limits<I>::max()))
            return std::nullopt;
        return static_cast<I>(v);
    }
    if (j.is_number_float()) {
        const double v = j.get<double>();
        // Compared as doubles: the limits of 64-bit types are not exact doubles, so the upper bound is open.
        if (!(v == std::trunc(v)) || v < static_cast<double>(std::numeric_limits<I>::min()) ||
            v >= std::ldexp(1.0, std::numeric_limits<I>::digits))
            return std::nullopt;
        return static_cast<I>(v);
    }
    return std::nullopt;
}

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// Reads `j` into `out`: whole numbers with WholeNumber (a number out of range or with a fraction leaves
// the default; booleans read as 1 or 0), arrays element by element (a null element is the default),
// anything else through from_json. JsonShapeError for a value of the wrong kind.
template <typename T>
void ReadField(const Json& j, T& out) {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        if (j.is_boolean()) {
            out = j.get<bool>() ? 1 : 0;
            return;
        }
        if (!j.is_number()) throw JsonShapeError("expected a whole number");
        if (const auto v = WholeNumber<T>(j)) out = *v;
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) throw JsonShapeError("expected an array");
        T items;
        items.reserve(j.size());
        for (const Json& element : j) {
            typename T::value_type item{};
            if (!element.is_null()) ReadField(element, item);
            items.push_back(std::move(item));
        }
        out = std::move(items);
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        U raw = static_cast<U>(out);
        ReadField(j, raw);
        out = static_cast<T>(raw);
    } else {
        j.get_to(out);
    }
}

template <typename T>
struct Wrapper {
    std::vector<T> Items;
};

template <typename T>
void to_json(Json& j, const Wrapper<T>& w) {
    j = Json::object();
    j["Items"] = w.Items;
}
template <typename T>
void from_json(const Json& j, Wrapper<T>& w) {
    if (!j.is_object()) throw JsonShapeError("expected an object with \"Items\"");
    w.Items.clear();
    if (auto it = j.find("Items"); it != j.end() && !it->is_null()) ReadField(*it, w.Items);
}

// Floats stored as 32-bit values.
struct Float32 {
    float value;
};

}  // namespace engine

namespace glm {
void to_json(engine::Json& j, const vec2& v);
void from_json(const engine::Json& j, vec2& v);
void to_json(engine::Json& j, const vec3& v);
void from_json(const engine::Json& j, vec3& v);
void to_json(engine::Json& j, const quat& q);
void from_json(const engine::Json& j, quat& q);
}  // namespace glm

// Declares the JSON fields of a record in order (at namespace scope, beside the record); missing members
// keep their defaults, members of the wrong kind are a JsonShapeError.
#define TWOFOLD_JSON_TO_(field) j[#field] = o.field;
#define TWOFOLD_JSON_FROM_(field) \
    if (auto it = j.find(#field); it != j.end() && !it->is_null()) ::engine::ReadField(*it, o.field);
#define TWOFOLD_JSON_FIELDS(Type, ...)                                                      \
    inline void to_json(::engine::Json& j, const Type& o) {                                 \
        j = ::engine::Json::object();                                                       \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(TWOFOLD_JSON_TO_, __VA_ARGS__))            \
    }                                                                                       \
    inline void from_json(const ::engine::Json& j, Type& o) {                               \
        if (!j.is_object()) throw ::engine::JsonShapeError(#Type " must be a JSON object"); \
        try {                                                                               \
            NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(TWOFOLD_JSON_FROM_, __VA_ARGS__))      \
        } catch (const nlohmann::json::exception& e) {                                      \
            throw ::engine::JsonShapeError(e.what());                                       \
        }                                                                                   \
    }
