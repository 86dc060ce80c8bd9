/*
 * Drives the game against the test server and looks at the result from the server's side. A
 * GameRun is configured first, then loads the player's data, then advances in frames with the
 * network settled after each one. The free functions ask the server directly, so tests can compare
 * what was really stored with what the game believes. Unexpected server answers throw, which ends
 * the test at the step that failed.
 */
#include "tests/progress/support/progress_harness.h"

#include "engine/core/key_value_store.h"
#include "engine/core/time.h"
#include "progress/online/data_manager.h"
#include "sdk/api/api_connection.h"
#include "sdk/manager/zenko_sdk_manager.h"

#include <stdexcept>

namespace progresstest {

GameRun::GameRun(twofold_server::testing::TestServer& server, const std::string& accessToken, int32_t coins) {
    sdk = std::make_unique<sdktest::SdkHarness>();
    ZenkoSDK::ApiConnection::Configure(server.Server().Url(), server.Secret());
    engine::Store::SetString("access_token", accessToken);
    ZenkoSDK::ZenkoSDKManager::userCoin = coins;
}

GameRun::~GameRun() = default;

void GameRun::Run(float seconds) {
    // The small margin keeps rounding in the summed frame times from adding one frame too many.
    const double end = engine::Time::RealNow() + seconds - 1e-6;
    while (engine::Time::RealNow() < end) {
        sdk->H().Frame();
        sdk->Settle();
    }
}

bool GameRun::RunUntil(const std::function<bool()>& condition, float maxSeconds) {
    const double end = engine::Time::RealNow() + maxSeconds;
    // The condition is tested before the time limit, so it can hold without any frame and still
    // counts when the last frame fulfils it.
    while (!condition()) {
        if (engine::Time::RealNow() >= end) return false;
        sdk->H().Frame();
        sdk->Settle();
    }
    return true;
}

void GameRun::LoadAtLogin() {
    DataManager::Instance()->LoadData([] {}, true);
    Settle();
}

std::string PlatformSuite::NewPlayer(int64_t coins) {
    // The counter lives as long as the process, so names stay unique across tests and suites:
    // player1, player2 and so on.
    static int players = 0;
    return server->AddPlayer("player" + std::to_string(++players), coins);
}

std::string PlatformSuite::ReturningPlayer(const nlohmann::json& config, int64_t coins) {
    std::string token = NewPlayer(coins);
    const auto joined = server->Join(token, {{"coin", coins}, {"config", config}});
    if (joined.status != 200) throw std::runtime_error("the player could not join: " + joined.text);
    return token;
}

StoredGame ReadStoredGame(const twofold_server::testing::TestServer& server, const std::string& accessToken) {
    const auto me = server.Get("/authenticate/me", accessToken);
    if (me.status != 200) throw std::runtime_error("the platform did not answer the player lookup: " + me.text);
    StoredGame stored;
    const nlohmann::json& user = me.body.at("user");
    // The platform sends the balance as text. It is parsed as a decimal number and its fraction
    // dropped, so "109.50" gives 109.
    stored.coins = static_cast<int64_t>(std::stod(user.at("coin").get<std::string>()));
    for (const auto& game : user.at("games"))
        if (game.at("game_slug") == "twofold") {
            stored.listed = true;
            stored.config = game.at("config");
        }
    return stored;
}

// Walks from Collection through PlayerData to the GameConfigs list of Key and Value pairs. A
// missing level gives nothing instead of an exception, and the first matching key wins.
std::optional<nlohmann::json> StoredGameConfig(const StoredGame& stored, const std::string& key) {
    if (!stored.config.is_object()) return std::nullopt;
    const auto collection = stored.config.find("Collection");
    if (collection == stored.config.end() || !collection->is_object()) return std::nullopt;
    const auto player = collection->find("PlayerData");
    if (player == collection->end() || !player->is_object() || !player->contains("GameConfigs")) return std::nullopt;
    for (const auto& entry : player->at("GameConfigs"))
        if (entry.at("Key") == key) return entry.at("Value");
    return std::nullopt;
}

void AdvanceServerClock(const twofold_server::testing::TestServer& server, int64_t seconds) {
    const auto answer = server.Send("POST", "/dev/clock", nlohmann::json{{"advance", seconds}}.dump());
    if (answer.status != 200) throw std::runtime_error("the server clock did not move: " + answer.text);
}

}  // namespace progresstest
