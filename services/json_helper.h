#pragma once
// Arrays stored as JSON text in the wrapper form {"Items":[...]}, written by the engine's JSON utility:
// compact, record fields in declaration order, floats in a form that reads back to the same 32-bit value.
//
// A null array (std::nullopt) and an empty one are different states: a null array is written as
// {"Items":[]}, and empty text reads back as null.
#include "engine/storage/json_utility.h"

#include <optional>
#include <string>
#include <vector>

class JsonHelper {
public:
    template <typename T>
    static std::string ToJson(const std::vector<T>& array, bool prettyPrint = false) {
        return engine::JsonUtility::ToJson(engine::Wrapper<T>{array}, prettyPrint);
    }
    template <typename T>
    static std::string ToJson(const std::optional<std::vector<T>>& array, bool prettyPrint = false) {
        return ToJson(array ? *array : std::vector<T>{}, prettyPrint);
    }

    // The wrapper's Items; nothing for empty text or text that yields no wrapper (the literal null).
    // Throws engine::JsonShapeError for text that is not JSON, or not a wrapper of T.
    template <typename T>
    static std::optional<std::vector<T>> FromJson(const std::string& json) {
        if (json.empty()) return std::nullopt;
        const engine::Json parsed = engine::JsonUtility::Parse(json);
        if (parsed.is_null()) return std::nullopt;
        try {
            return parsed.get<engine::Wrapper<T>>().Items;
        } catch (const nlohmann::json::exception& e) {
            throw engine::JsonShapeError(e.what());
        }
    }
};
