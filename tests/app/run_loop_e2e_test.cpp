// The whole loop a player lives in, played by --autoplay against the local platform server: the login,
// PLAY on the menu, a loss, a continue after the stand-in video, a second loss, the run's coins kept
// (or given up) after a video, and back to the menu. The game runs in-process as the executable does.
#include "app/game_app.h"
#include "engine/core/key_value_store.h"
#include "tests/progress/support/progress_harness.h"
#include "tests/server/test_server.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kStartCoins = 100;
constexpr int kDailyLimit = 60;

struct Loss {
    int isReviveUsed, stage, stageNum, score, coins, dailyLimit;
};
struct Continued {
    int isReviveUsed, stage, stageNum, score, startingScore;
};

std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The numbers that end the comma-separated parts of `line` ("... isReviveUsed 1, stage 2, ..."), in order.
std::vector<int> Numbers(const std::string& line) {
    std::vector<int> out;
    std::stringstream parts(line.substr(line.find(" with ") + 6));
    for (std::string part; std::getline(parts, part, ',');) out.push_back(std::stoi(part.substr(part.find_last_of(' ') + 1)));
    return out;
}

// The day of the month on the server's clock (UTC). A player whose daily reset already ran today gets
// none during the run: the reset's time answer may otherwise arrive mid-run on a loaded machine and
// put the daily coin limit back while the run is being played.
int TodayUtc() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return utc.tm_mday;
}

class RunLoopEndToEnd : public ::testing::Test {
protected:
    // Plays one run with the built-in player; `keepCoins` chooses the coin offer's answer.
    void Play(bool keepCoins) {
        dir = fs::temp_directory_path() / ("twofold-loop-" + std::to_string(getpid()) + (keepCoins ? "-keep" : "-give"));
        fs::remove_all(dir);
        fs::create_directories(dir);
        token = server.AddPlayer(keepCoins ? "keeper" : "giver", kStartCoins);
        const nlohmann::json playerData = {
            {"SkinIDs", {0}},
            {"CurrentSkinID", 0},
            {"Exp", 0},
            {"BoosterDatas", nlohmann::json::array()},
            {"GameConfigs",
             {{{"Key", "dailyCollectableCoinLimit"}, {"Value", kDailyLimit}}, {{"Key", "PreviousDay"}, {"Value", TodayUtc()}}}}};
        ASSERT_EQ(server.Join(token, {{"coin", kStartCoins}, {"config", {{"Collection", {{"PlayerData", playerData}}}}}}).status,
                  200);

        // The player left a run on the second stage: the next loss offers the continue.
        {
            engine::KeyValueStore store;
            std::string error;
            ASSERT_TRUE(store.Open((dir / "store.sqlite").string(), error)) << error;
            store.SetInt("stageNum", 256);
            store.SetInt("stage", 1);
            store.SetInt("dragHintDone", 1);
        }
        std::ofstream(dir / "secret") << server.Secret();
        nlohmann::json settings = {{"baseUrl", "http://127.0.0.1:" + std::to_string(server.Port())},
                                   {"signingSecretFile", (dir / "secret").string()},
                                   {"launcherInstalled", true},
                                   {"ads", {{"videoSeconds", 2.0}, {"loadSeconds", 0.3}}},
                                   {"autoplay", {{"runs", 1}, {"keepCoins", keepCoins}}}};
        std::ofstream(dir / "settings.json") << settings.dump();

        AppOptions o;
        o.headless = true;
        o.unpaced = true;
        o.frames = 200'000;  // a bound: the built-in player quits after its run
        o.dataDir = dir.string();
        o.seed = 11;
        o.seedGiven = true;
        o.autoplay = true;
        o.settingsFile = (dir / "settings.json").string();
        o.deepLink = "twofold://open?access_token=" + token;
        ASSERT_EQ(RunGame(o), ExitCode::Ok);

        for (const std::string& line : Lines(dir / "twofold.log")) {
            if (line.find("Autoplay: lost with") != std::string::npos) {
                const auto n = Numbers(line);
                losses.push_back({n[0], n[1], n[2], n[3], n[4], n[5]});
            } else if (line.find("Autoplay: continued with") != std::string::npos) {
                const auto n = Numbers(line);
                continues.push_back({n[0], n[1], n[2], n[3], n[4]});
            } else if (line.find("Autoplay: PLAY with 3 energy") != std::string::npos) {
                ++playsFromFull;
            } else if (line.find("Autoplay: 1 run(s) played; quitting") != std::string::npos) {
                quitOnMenu = true;
            }
        }
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }

    nlohmann::json Stored(const std::string& key) {
        return progresstest::StoredGameConfig(progresstest::ReadStoredGame(server, token), key).value_or(nlohmann::json());
    }
    int64_t Coins() { return progresstest::ReadStoredGame(server, token).coins; }

    twofold_server::testing::TestServer server;
    fs::path dir;
    std::string token;
    std::vector<Loss> losses;
    std::vector<Continued> continues;
    int playsFromFull = 0;
    bool quitOnMenu = false;
};

TEST_F(RunLoopEndToEnd, AutoplayContinuesOnceThenKeepsTheRunsCoinsAfterAVideo) {
    Play(true);
    EXPECT_EQ(playsFromFull, 1);
    ASSERT_EQ(losses.size(), 2u);
    ASSERT_EQ(continues.size(), 1u);
    const Loss& first = losses[0];
    EXPECT_EQ(first.isReviveUsed, 0);
    EXPECT_GE(first.stageNum, 256);
    // The continue: the flag set, the stage kept, the score back to the stage's starting score.
    EXPECT_EQ(continues[0].isReviveUsed, 1);
    EXPECT_EQ(continues[0].stage, first.stage);
    EXPECT_EQ(continues[0].stageNum, first.stageNum);
    EXPECT_EQ(continues[0].score, continues[0].startingScore);
    // The second loss ends the run: flag and stage progress cleared.
    const Loss& second = losses[1];
    EXPECT_EQ(second.isReviveUsed, 0);
    EXPECT_EQ(second.stage, 0);
    EXPECT_EQ(second.stageNum, 128);
    EXPECT_GT(second.coins, 0) << "the run collected no coins: choose another seed";
    EXPECT_TRUE(quitOnMenu);

    EXPECT_EQ(Coins(), kStartCoins + second.coins);
    EXPECT_EQ(Stored("dailyCollectableCoinLimit"), second.dailyLimit - second.coins);
    EXPECT_EQ(Stored("collectedCoinAmount"), 0);
    EXPECT_EQ(Stored("currentEnergy"), 2);
    EXPECT_NE(Stored("nextEnergyClaimTime"), "");  // the restore countdown runs
    EXPECT_EQ(Stored("isReviveUsed"), 0);
}

TEST_F(RunLoopEndToEnd, GivingTheCoinsUpCreditsNothing) {
    Play(false);
    ASSERT_EQ(losses.size(), 2u);
    EXPECT_GT(losses[1].coins, 0) << "the run collected no coins: choose another seed";
    EXPECT_TRUE(quitOnMenu);
    EXPECT_EQ(Coins(), kStartCoins);
    EXPECT_EQ(Stored("dailyCollectableCoinLimit"), losses[1].dailyLimit);
    EXPECT_EQ(Stored("collectedCoinAmount"), 0);
}

}  // namespace
