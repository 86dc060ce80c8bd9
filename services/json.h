#pragma once
// Conversions between objects and JSON text with the JSON library's default settings, for the online
// game data. Members keep their order; text nested deeper than engine::kMaxJsonDepth is refused. A type
// takes part through the library's to_json/from_json (TWOFOLD_JSON_FIELDS).
#include "engine/storage/json_utility.h"

#include <optional>
#include <string>

class Json {
public:
    template <typename T>
    static std::string ConvertToJson(const T& value) {
        return engine::Json(value).dump();
    }

    // The object read from `value` as T; nothing for the literal null. The type is chosen at compile
    // time, so a reading "as another run-time type" is not offered. Throws engine::JsonShapeError for
    // text that is not JSON of T's shape.
    template <typename T>
    static std::optional<T> ConvertFromJson(const std::string& value) {
        try {
            const engine::Json parsed = engine::JsonUtility::Parse(value);
            if (parsed.is_null()) return std::nullopt;
            return parsed.get<T>();
        } catch (const nlohmann::json::exception& e) {
            throw engine::JsonShapeError(e.what());
        }
    }
};
