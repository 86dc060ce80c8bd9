#pragma once
// What the game sends to the platform, and the compact JSON bodies made from it.
#include "engine/storage/json_utility.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// An ordered form: entries keep the order they were added in.
using FormFields = std::vector<std::pair<std::string, std::string>>;

struct JoinGame {
    JoinGame() = default;
    // `configText` is JSON text (the game's online document); text that is not JSON gives a null config.
    JoinGame(std::int32_t coin, std::string_view configText);

    std::int32_t coin = 0;  // the player's platform coin balance
    engine::Json config;
};

struct Transaction {
    Transaction() = default;
    Transaction(std::int32_t coin, std::int32_t type);

    std::int32_t coin = 0;
    std::int32_t type = 0;
};

struct ListRequest {
    ListRequest() = default;
    // `filterText` is JSON text; text that is not JSON gives a null filter.
    ListRequest(std::int32_t pageNumber, std::int32_t pageSize, std::string sortField, std::string sortOrder,
                std::string_view filterText);

    std::int32_t pageNumber = 0;
    std::int32_t pageSize = 0;
    std::string sortField;
    std::string sortOrder;
    engine::Json filter;
};

struct UserLogin {
    UserLogin() = default;
    UserLogin(std::string email, std::string password);

    FormFields GetDatas() const;  // "email", "password"

    std::string email;
    std::string password;
};

struct UserRegister {
    UserRegister() = default;
    UserRegister(std::string email, std::string password, std::string username, std::string first_name, std::string last_name);

    FormFields GetDatas() const;  // "email", "password", "username", "first_name", "last_name"

    std::string email;
    std::string password;
    std::string username;
    std::string first_name;
    std::string last_name;
};

// The join answer is also read as Response<UserLogin>; members other than these two are ignored.
void ReadRecord(const engine::Json& value, UserLogin& out);

// Compact JSON bodies with the members in the order the platform documents:
// {"coin":..,"config":..}, {"coin":..,"type":..},
// {"pageNumber":..,"pageSize":..,"sortField":..,"sortOrder":..,"filter":..}.
// Invalid UTF-8 in texts is replaced rather than failing the request.
std::string ToJsonBody(const JoinGame& joinGame);
std::string ToJsonBody(const Transaction& transaction);
std::string ToJsonBody(const ListRequest& listRequest);
