#pragma once
// One run of the game against the in-process platform server: headless frames with the HTTP client
// pumped, the platform client pointed at the server, and the player's access token in the store as the
// login leaves it. Network answers are let in between frames, so game time and server time stay exact
// however long loopback takes.
#include "tests/sdk/support/sdk_harness.h"
#include "tests/server/test_server.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace progresstest {

class GameRun {
public:
    // `coins` is the balance the login would have read for the player.
    GameRun(twofold_server::testing::TestServer& server, const std::string& accessToken, int32_t coins);
    ~GameRun();

    engine::testing::Harness& H() { return sdk->H(); }
    // Lets every answer in flight arrive without game time passing.
    bool Settle() { return sdk->Settle(); }
    // Runs `seconds` of game time in frames, settling the network after every frame.
    void Run(float seconds);
    // Runs frames as Run does until `condition` holds; false when `maxSeconds` passed first.
    bool RunUntil(const std::function<bool()>& condition, float maxSeconds);
    // The login-time load as the first data checker starts it, answered.
    void LoadAtLogin();

private:
    std::unique_ptr<sdktest::SdkHarness> sdk;
};

// Tests of one suite share a platform server: stopping one waits for the client's idle kept-alive
// connections to time out (5 s). Each test starts with no faults and makes its own players.
class PlatformSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = std::make_unique<twofold_server::testing::TestServer>(); }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override { server->Server().DevFaults().Set({}); }
    // A player who has never joined the game.
    static std::string NewPlayer(int64_t coins = 100);
    // A player who has played before, with `config` stored for the game.
    static std::string ReturningPlayer(const nlohmann::json& config, int64_t coins = 100);

    static inline std::unique_ptr<twofold_server::testing::TestServer> server;
};

// What the platform holds for the player and this game ("twofold").
struct StoredGame {
    bool listed = false;    // the player has joined the game
    nlohmann::json config;  // the stored configuration
    int64_t coins = 0;      // the player's balance
};
StoredGame ReadStoredGame(const twofold_server::testing::TestServer& server, const std::string& accessToken);
// The value under `key` in the stored document's "PlayerData" game config; nothing when absent.
std::optional<nlohmann::json> StoredGameConfig(const StoredGame& stored, const std::string& key);
// Moves the server clock forward by `seconds`.
void AdvanceServerClock(const twofold_server::testing::TestServer& server, int64_t seconds);

}  // namespace progresstest
