#pragma once
// A keyed document of the player's progress: string keys holding JSON values. The online data manager
// keeps one and sends its JSON text to the platform.
#include "engine/storage/json_utility.h"
#include "progress/online/json_value.h"

#include <memory>
#include <optional>
#include <string>
#include <typeindex>

class IData {
public:
    virtual ~IData() = default;

    // A fresh copy of the value under `Key`, read as T (the general conversions of JsonValue); nothing
    // when the value is null. A missing key is added with a null value (and nothing is returned).
    // Throws engine::JsonShapeError when the value is not of T's shape.
    template <typename T>
    std::optional<T> GetData(const std::string& Key) {
        const engine::Json value = GetValue(Key);
        if (value.is_null()) return std::nullopt;
        return JsonValue::To<T>(value);
    }
    // Stores `Value` under `Key`, replacing what was there.
    template <typename T>
    void UpdateData(const std::string& Key, const T& Value) {
        SetValue(Key, engine::Json(Value));
    }
    // The run-time type of the document object.
    virtual std::type_index GetDataType() const = 0;

    // The stored value (a copy); a missing key is added with null first.
    virtual engine::Json GetValue(const std::string& key) = 0;
    virtual void SetValue(const std::string& key, engine::Json value) = 0;
    virtual bool Contains(const std::string& key) const = 0;
    // The document as the platform stores it.
    virtual std::string ToJson() const = 0;
    virtual std::unique_ptr<IData> Clone() const = 0;
};
