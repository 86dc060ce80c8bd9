#pragma once
// Screens against the local platform server: a new player (100 coins) logged in with the login-time
// load done, and short hands for the game config.
#include "progress/game_data_manager.h"
#include "tests/progress/support/progress_harness.h"

#include <memory>
#include <optional>
#include <string>

namespace screenstest {

class ScreensPlatformSuite : public progresstest::PlatformSuite {
protected:
    void SetUp() override {
        PlatformSuite::SetUp();
        token = NewPlayer(100);
        game = std::make_unique<progresstest::GameRun>(*server, token, 100);
        game->LoadAtLogin();
    }
    void TearDown() override { game.reset(); }

    GameDataManager& Data() { return *GameDataManager::Instance(); }
    int32_t Config(const char* key) { return Data().GetGameConfig(key, engine::Json(0)).AsInt(); }
    void SetConfig(const char* key, int32_t v) { Data().UpdateGameConfig(key, engine::Json(v)); }
    // The value the platform holds under `key` of the player's game config.
    std::optional<nlohmann::json> ServerValue(const char* key) {
        return progresstest::StoredGameConfig(progresstest::ReadStoredGame(*server, token), key);
    }

    std::string token;
    std::unique_ptr<progresstest::GameRun> game;
};

}  // namespace screenstest
