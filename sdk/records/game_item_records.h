#pragma once
// Items of the game-item listing.
#include "engine/storage/json_utility.h"

#include <cstdint>
#include <optional>
#include <string>

struct GameItem {
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::int32_t id = 0;                // the id of the find and buy calls
    std::optional<std::string> amount;  // price or amount as text
    std::optional<std::string> slug;
    std::int32_t value = 0;
    bool active = false;
};

struct GameItemImage {
    std::optional<std::string> path;
};

void ReadRecord(const engine::Json& value, GameItem& out);
void ReadRecord(const engine::Json& value, GameItemImage& out);
