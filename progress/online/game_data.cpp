/*
 * Converts the online document between JSON text and a keyed Collection. FromConfig goes through
 * FromJson, so the shape checks sit in one place.
 */
#include "progress/online/game_data.h"

std::optional<GameData> GameData::FromConfig(const engine::Json& config) {
    if (config.is_null()) return std::nullopt;
    return FromJson(config.dump());
}

std::optional<GameData> GameData::FromJson(const std::string& text) {
    engine::Json parsed = engine::JsonUtility::Parse(text);
    if (parsed.is_null()) return std::nullopt;
    if (!parsed.is_object()) throw engine::JsonShapeError("the game data must be a JSON object");
    GameData data;
    // A missing or null "Collection" leaves the default empty object, while {"Collection":5}
    // throws.
    if (auto it = parsed.find("Collection"); it != parsed.end() && !it->is_null()) {
        if (!it->is_object()) throw engine::JsonShapeError("\"Collection\" must be a JSON object");
        data.Collection = std::move(*it);
    }
    return data;
}

engine::Json GameData::GetValue(const std::string& key) {
    auto it = Collection.find(key);
    if (it == Collection.end()) {
        // Reading an absent key stores it as null, so Contains reports it afterwards and the next
        // ToJson includes it.
        Collection[key] = nullptr;
        return nullptr;
    }
    return *it;
}

void GameData::SetValue(const std::string& key, engine::Json value) { Collection[key] = std::move(value); }

std::string GameData::ToJson() const {
    engine::Json document = engine::Json::object();
    document["Collection"] = Collection;
    return document.dump();
}
