#pragma once
// JSON shapes of the answers, after the game's API records. Member names are exactly the record field names
// (note "game__name" with two underscores in User.games and "game_name" in UserGameResponse). Amounts declared as
// text (User.coin, UserGameResponse.coin, GameItem.amount) are sent as JSON strings; Game.coin is a number.
#include "database.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace twofold_server {

// "YYYY-MM-DDTHH:MM:SSZ" (ISO 8601, UTC) of a Unix time: the form of TimeResponse.date.
std::string FormatDate(std::int64_t unix_seconds);

// {"success":false,"message":...}
nlohmann::json ErrorBody(const std::string& message);

// TimeResponse: {"success":true,"timestamp":N,"date":"..."}
nlohmann::json TimeBody(std::int64_t now);

// One entry of User.games (record Game).
nlohmann::json GameJson(const PlayerGameRow& row, std::int64_t coin);
// UserGameResponse.
nlohmann::json UserGameJson(const PlayerGameRow& row, const std::string& coin_text);
// User, with its games and the maintenance flag as "under_construction".
nlohmann::json UserJson(const PlayerRow& player, const std::vector<PlayerGameRow>& games, bool maintenance);
// GameItem.
nlohmann::json GameItemJson(const GameItemRow& item);

// A stored configuration text as a JSON value (the JSON null when it cannot be read).
nlohmann::json ConfigValue(const std::string& config_json);

}  // namespace twofold_server
