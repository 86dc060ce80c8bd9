#pragma once
// The signed-in user as the platform describes it: user, roles, joined games, tokens.
#include "engine/storage/json_utility.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Role {
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::int32_t id = 0;
    std::optional<std::string> slug;
    bool active = false;
};

// One entry of User::games.
struct Game {
    double coin = 0;
    std::optional<std::string> game_slug = std::string();
    std::int32_t game_id = 0;
    std::optional<std::string> game__name = std::string();  // two underscores, as the server spells it
    std::optional<std::string> version = std::string();     // the app version the platform expects
    engine::Json config;                                    // the player's saved document for this game
};

struct User {
    std::int32_t id = 0;
    bool active = false;
    bool is_new = false;
    std::optional<std::string> email;
    std::optional<std::string> first_name;
    std::optional<std::string> last_name;
    std::optional<std::string> username;
    std::optional<std::string> full_name;
    std::optional<std::string> image;
    std::optional<std::string> source;
    bool is_gift_get = false;
    bool mail_is_allowed = false;
    std::optional<std::string> gift_date;
    std::optional<std::string> coin;  // platform coin balance as decimal text
    std::optional<std::string> unique_id;
    std::optional<std::string> gsm;
    std::optional<std::vector<Role>> roles;
    std::optional<std::vector<Game>> games;
    std::optional<std::string> version;
    bool under_construction = false;  // the platform is in maintenance
    engine::Json config;
};

struct Tokens {
    std::optional<std::string> access_token;
    std::optional<std::string> refresh_token;
};

// Answer of the "me" call.
struct UserResponse {
    bool success = false;
    std::optional<std::string> message;
    std::optional<User> user;
    std::optional<Tokens> tokens;
};

// The player's entry of one game, as the join call returns it.
struct UserGameResponse {
    std::int32_t game_id = 0;
    std::optional<std::string> game_name;
    std::optional<std::string> game_slug;
    std::optional<std::string> coin;  // decimal text
    std::optional<std::string> version;
    engine::Json config;
};

void ReadRecord(const engine::Json& value, Role& out);
void ReadRecord(const engine::Json& value, Game& out);
void ReadRecord(const engine::Json& value, User& out);
void ReadRecord(const engine::Json& value, Tokens& out);
void ReadRecord(const engine::Json& value, UserResponse& out);
void ReadRecord(const engine::Json& value, UserGameResponse& out);
