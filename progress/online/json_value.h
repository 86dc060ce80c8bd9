#pragma once
// The general conversions with which the game reads back the values of its online document. Values come
// back from the server as plain JSON (whole numbers, booleans, texts) whatever the game stored, and a
// reader asks for the type it wants: a boolean reads as 1 or 0, a non-zero number as true, a number
// text as its number. Nothing here throws for a plain value; only records of the wrong shape do.
#include "engine/storage/json_utility.h"

#include <cstdint>
#include <string>
#include <type_traits>

class JsonValue {
public:
    // Booleans as 1 or 0; whole numbers, also written as 12.0 or as decimal texts (surrounding spaces
    // allowed). Anything else is unreadable and gives `fallback`: a fraction, a value beyond the type's
    // range (1e100, 3000000000 for int32), null, other texts, arrays, objects.
    static int32_t ToInt32(const engine::Json& value, int32_t fallback = 0);
    static int64_t ToInt64(const engine::Json& value, int64_t fallback = 0);
    static double ToDouble(const engine::Json& value);
    // Booleans as they are; numbers and number texts true when not zero; "true"/"false" in any case;
    // anything else false.
    static bool ToBool(const engine::Json& value);
    // Texts as they are; null as ""; booleans as "True"/"False"; numbers in their JSON form.
    static std::string ToText(const engine::Json& value);

    // T read from `value` with the conversions above for bool, whole numbers, floating point and texts,
    // and through the record's from_json otherwise (engine::JsonShapeError when the shape is wrong).
    template <typename T>
    static T To(const engine::Json& value) {
        if constexpr (std::is_same_v<T, bool>)
            return ToBool(value);
        else if constexpr (std::is_enum_v<T>)
            return static_cast<T>(ToInt64(value));
        else if constexpr (std::is_integral_v<T> && sizeof(T) <= 4)
            return static_cast<T>(ToInt32(value));
        else if constexpr (std::is_integral_v<T>)
            return static_cast<T>(ToInt64(value));
        else if constexpr (std::is_floating_point_v<T>)
            return static_cast<T>(ToDouble(value));
        else if constexpr (std::is_same_v<T, std::string>)
            return ToText(value);
        else if constexpr (std::is_same_v<T, engine::Json>)
            return value;
        else {
            try {
                return value.get<T>();
            } catch (const nlohmann::json::exception& e) {
                throw engine::JsonShapeError(e.what());
            }
        }
    }
};
