#pragma once
// The player's record as the game data manager keeps it: skins, experience, booster counts and the named
// game-config values. Serialized with its field names as members, in declaration order.
#include "engine/storage/json_utility.h"

#include <cstdint>
#include <string>
#include <vector>

enum class BoosterTypes : int32_t {
    Bomb = 0,
    Thunder = 1,
};

struct BoosterData {
    BoosterTypes BoosterType = BoosterTypes::Bomb;
    int32_t BoosterAmount = 0;  // never below 0; a stored negative count reads as 0

    BoosterData() = default;
    BoosterData(BoosterTypes type, int32_t amount) : BoosterType(type), BoosterAmount(amount) {}
};

// One named value. `Value` holds what the writer gave: a whole number, a bool or a text. Readers convert
// with the general conversions below, under which a bool reads as 1 or 0 and a non-zero number as true.
struct GameConfig {
    std::string Key;
    engine::Json Value;

    GameConfig() = default;
    GameConfig(std::string key, engine::Json value) : Key(std::move(key)), Value(std::move(value)) {}

    // The general conversions of the online document (JsonValue): whole number (bools as 1/0, number
    // texts parsed; a fraction, a value beyond int32 or anything else gives `fallback`), bool (non-zero
    // numbers and "true" in any case), text (null as "", bools as "True"/"False").
    int32_t AsInt(int32_t fallback = 0) const;
    bool AsBool() const;
    std::string AsString() const;
};

struct PlayerData {
    std::vector<int32_t> SkinIDs;
    int32_t CurrentSkinID = 0;  // 0: the first owned skin
    int32_t Exp = 0;
    std::vector<BoosterData> BoosterDatas;
    std::vector<GameConfig> GameConfigs;  // at most one entry per key, in order of first use
};

TWOFOLD_JSON_FIELDS(BoosterData, BoosterType, BoosterAmount)
TWOFOLD_JSON_FIELDS(GameConfig, Key, Value)
TWOFOLD_JSON_FIELDS(PlayerData, SkinIDs, CurrentSkinID, Exp, BoosterDatas, GameConfigs)
