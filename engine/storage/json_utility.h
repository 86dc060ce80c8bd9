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

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

using Json = nlohmann::ordered_json;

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
            return Json::parse(text).get<T>();
        } catch (const nlohmann::json::exception& e) {
            throw JsonShapeError(e.what());
        }
    }
    // Compact text with floats in shortest round-trip form for 32-bit values.
    static std::string Dump(const Json& j, bool prettyPrint = false);
};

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
    if (auto it = j.find("Items"); it != j.end() && !it->is_null()) w.Items = it->get<std::vector<T>>();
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
    if (auto it = j.find(#field); it != j.end() && !it->is_null()) it->get_to(o.field);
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
