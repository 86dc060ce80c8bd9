#pragma once
// The game's online document: {"Collection":{"PlayerData":{...}}}. Its members are kept in the order
// they were first stored.
#include "progress/online/i_data.h"

#include <memory>
#include <optional>
#include <string>

class GameData : public IData {
public:
    GameData() = default;

    // The document held in a configuration the platform returned: nothing for the JSON null (no
    // document yet). Throws engine::JsonShapeError when the value is not a document: not an object,
    // or a "Collection" that is not an object. A missing "Collection" is an empty document.
    static std::optional<GameData> FromConfig(const engine::Json& config);
    // The same from JSON text (engine::JsonShapeError also for text that is not JSON or nests deeper
    // than engine::kMaxJsonDepth).
    static std::optional<GameData> FromJson(const std::string& text);

    std::type_index GetDataType() const override { return typeid(GameData); }
    engine::Json GetValue(const std::string& key) override;
    void SetValue(const std::string& key, engine::Json value) override;
    bool Contains(const std::string& key) const override { return Collection.contains(key); }
    std::string ToJson() const override;
    std::unique_ptr<IData> Clone() const override { return std::make_unique<GameData>(*this); }

    engine::Json Collection = engine::Json::object();  // may hold nulls
};
