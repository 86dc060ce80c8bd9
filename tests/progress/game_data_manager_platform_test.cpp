// The game data manager on the online document, against the local platform server.
#include "progress/game_data_manager.h"

#include "engine/ui/ui_factory.h"
#include "progress/config_keys.h"
#include "progress/online/coin_balance.h"
#include "progress/online/data_manager.h"
#include "progress/online/date_time.h"
#include "progress/online/health_manager.h"
#include "progress/online/progress_labels.h"
#include "sdk/manager/zenko_sdk_manager.h"
#include "tests/progress/support/progress_harness.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using progresstest::GameRun;
using progresstest::ReadStoredGame;
using progresstest::StoredGameConfig;
using twofold_server::FaultAction;
using twofold_server::FaultRule;

// Counts the log lines that start with the join prefix; rfind with position 0 is a starts-with
// test. The count depends on that log text, so changing the message makes it zero.
int JoinRequests(GameRun& game) {
    int count = 0;
    for (const auto& line : game.H().Log().Lines())
        if (line.text.rfind("JoinGame Data: ", 0) == 0) ++count;
    return count;
}

// Each test plays one game run at a time against the suite's server. The run is destroyed in
// TearDown.
class GameDataManagerPlatformTest : public progresstest::PlatformSuite {
protected:
    void TearDown() override { game.reset(); }
    // The game starts and the login-time load has filled the document.
    void StartGame(const std::string& token, int coins = 100) {
        // The old run must be gone before the new one is built; make_unique alone would construct
        // the second while the first was still alive.
        game.reset();
        game = std::make_unique<GameRun>(*server, token, coins);
        game->LoadAtLogin();
    }
    // Looked up on each call, so no pointer is kept across a restart by StartGame.
    GameDataManager& Data() { return *GameDataManager::Instance(); }
    // Takes just the PlayerData part as JSON text and wraps it as
    // {"Collection":{"PlayerData":...}}, the shape in which the server stores it.
    nlohmann::json PlayerDocument(const char* playerDataJson) {
        return {{"Collection", {{"PlayerData", nlohmann::json::parse(playerDataJson)}}}};
    }

    std::unique_ptr<GameRun> game;
};

TEST_F(GameDataManagerPlatformTest, AGameConfigChangeReachesTheServerWithinASecondAndAHalfAndSurvivesARestart) {
    const std::string token = NewPlayer();
    StartGame(token);
    Data().UpdateGameConfig(GameConfigNames::HighScore, 1200);
    // Saves go out on one-second steps, so 1.5 s leaves room for the next step and its answer.
    EXPECT_TRUE(game->RunUntil(
        [&] { return StoredGameConfig(ReadStoredGame(*server, token), GameConfigNames::HighScore) == 1200; }, 1.5f));

    StartGame(token);  // the app is closed and opened again
    // The default passed is 0, so 1200 can come only from the stored document.
    EXPECT_EQ(Data().GetGameConfig(GameConfigNames::HighScore, 0).AsInt(), 1200);
    EXPECT_EQ(Data().GetSkins(), std::vector<int32_t>{0});
}

TEST_F(GameDataManagerPlatformTest, ANewPlayersRecordIsCreatedOwningTheFirstSkinAndStoredWithTheFirstSave) {
    const std::string token = NewPlayer();
    StartGame(token);
    EXPECT_EQ(Data().GetCurrentSkinID(), 0);
    game->Run(1.1f);
    const auto stored = ReadStoredGame(*server, token);
    // An assertion rather than an expectation: without a stored game the lookups on the next line
    // would use keys that are not there.
    ASSERT_TRUE(stored.listed);
    EXPECT_EQ(stored.config["Collection"]["PlayerData"]["SkinIDs"], nlohmann::json::parse("[0]"));
}

TEST_F(GameDataManagerPlatformTest, ValuesReadBackFromTheServerConvertToTheTypeAsked) {
    const std::string token = ReturningPlayer(
        PlayerDocument(R"({"SkinIDs":[0],"CurrentSkinID":0,"Exp":40,"BoosterDatas":[{"BoosterType":0,"BoosterAmount":2}],
        "GameConfigs":[{"Key":"isReviveUsed","Value":true},{"Key":"Score","Value":5},{"Key":"currentEnergy","Value":2},
                       {"Key":"nextEnergyClaimTime","Value":"2023-11-14T22:21:20Z"}]})"));
    StartGame(token);
    EXPECT_EQ(Data().GetEXP(), 40);
    EXPECT_EQ(Data().GetBoosterData(BoosterTypes::Bomb, 0)->BoosterAmount, 2);
    // The type of the default does not force the type of the stored value: an integer is asked for
    // here where a boolean is stored, and the next check does the reverse with the integer 5.
    EXPECT_EQ(Data().GetGameConfig(ConfigKeys::IsReviveUsed, 0).AsInt(), 1) << "a stored boolean reads as 1";
    EXPECT_TRUE(Data().GetGameConfig(GameConfigNames::Score, false).AsBool()) << "a non-zero integer reads as true";
    EXPECT_EQ(Data().GetGameConfig(ConfigKeys::CurrentEnergy, 3).AsInt(), 2);
    EXPECT_EQ(Data().GetGameConfig(ConfigKeys::NextEnergyClaimTime, "").AsString(), "2023-11-14T22:21:20Z");
}

TEST_F(GameDataManagerPlatformTest, CoinsCreditedThroughUpdateCoinReachTheServerBalance) {
    const std::string token = NewPlayer(100);
    StartGame(token, 100);
    int updates = 0;
    ZenkoSDK::ZenkoSDKManager::Instance()->UpdateData.Add(
        engine::Callback<>::Make(static_cast<engine::Object*>(nullptr), "count", [&] { ++updates; }));
    // Lets the first periodic save of the new player's record go by, so the traffic that follows
    // comes from UpdateCoin.
    game->Run(1.1f);

    Data().UpdateCoin(25);
    // The local balance changes at once, 100 + 25, before any answer has arrived.
    EXPECT_EQ(CoinBalance::Get(), 125);
    ASSERT_TRUE(game->Settle());
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(ReadStoredGame(*server, token).coins, 125);

    // Starts at -1 so that a callback that never ran cannot pass for a balance.
    int32_t balance = -1;
    Data().GetCoin([&](int32_t coins) { balance = coins; });
    ASSERT_TRUE(game->Settle());
    EXPECT_EQ(balance, 125);
}

TEST_F(GameDataManagerPlatformTest, AFailedBalanceUpdateKeepsTheLocalChangeAndSendsItAgain) {
    const std::string token = NewPlayer(100);
    StartGame(token, 100);
    game->Run(1.1f);
    int updates = 0;
    ZenkoSDK::ZenkoSDKManager::Instance()->UpdateData.Add(
        engine::Callback<>::Make(static_cast<engine::Object*>(nullptr), "count", [&] { ++updates; }));

    // Set after the first save has gone out, which would otherwise use up the single failure. The
    // last field is the number of requests to fail, so the second try gets through.
    server->Server().DevFaults().Set(FaultRule{0, FaultAction::Error, "/game/join", 1});
    Data().UpdateCoin(10);
    ASSERT_TRUE(game->Settle());
    EXPECT_EQ(updates, 1) << "raised whatever the answer said";
    EXPECT_EQ(CoinBalance::Get(), 110);
    // The two sides differ for now: 110 in the game and 100 on the server, until the retry evens
    // them out.
    EXPECT_EQ(ReadStoredGame(*server, token).coins, 100);
    EXPECT_TRUE(game->RunUntil([&] { return ReadStoredGame(*server, token).coins == 110; }, 3));
}

TEST_F(GameDataManagerPlatformTest, AFailedBalanceReadLogsTheMessageAndCallsNothing) {
    StartGame(NewPlayer());
    // Must follow StartGame, because the login-time load asks the same address and would take the
    // one failure itself.
    server->Server().DevFaults().Set(FaultRule{0, FaultAction::Error, "/authenticate/me", 1});
    bool called = false;
    Data().GetCoin([&](int32_t) { called = true; });
    ASSERT_TRUE(game->Settle());
    EXPECT_FALSE(called);
    EXPECT_TRUE(game->H().Log().Contains(engine::LogLevel::Warning, "injected server error"));
}

TEST_F(GameDataManagerPlatformTest, AStoredRecordThatCannotBeReadIsNotOverwritten) {
    // SkinIDs holds text where a list belongs, which makes the player record unreadable although
    // the document around it is valid JSON.
    const nlohmann::json stored = {{"Collection", {{"PlayerData", {{"SkinIDs", "not a list"}}}}}};
    const std::string token = ReturningPlayer(stored, 100);
    StartGame(token, 100);
    EXPECT_EQ(Data().GetSkins(), std::vector<int32_t>{0}) << "the game goes on with a fresh record";
    // A change that would normally cause a save. It must stay local, while the coin change after
    // it must still arrive.
    Data().UpdateEXP(50);
    Data().UpdateCoin(5);
    // Crosses two one-second save steps, giving an unwanted overwrite two chances to show.
    game->Run(2.1f);
    const auto onServer = ReadStoredGame(*server, token);
    EXPECT_EQ(onServer.config, stored);
    EXPECT_EQ(onServer.coins, 105);
}

TEST_F(GameDataManagerPlatformTest, TheMenuAtFullEnergySendsNothingWhileNothingChanges) {
    // Full energy and today's daily reset already stored, members sorted as the server hands them back
    // (not the order the game writes them in).
    nlohmann::json document = PlayerDocument(R"({"SkinIDs":[0],"CurrentSkinID":0,"Exp":0,"BoosterDatas":[],
        "GameConfigs":[{"Key":"currentEnergy","Value":3},{"Key":"nextEnergyClaimTime","Value":""},
                       {"Key":"lastEnergyClaimTime","Value":""},{"Key":"FirstBoosterRewards128","Value":false},
                       {"Key":"FirstBoosterRewards256","Value":false},{"Key":"dailyCollectableCoinLimit","Value":100}]})");
    // The day comes from the server's clock at run time. With a fixed day the daily reset would
    // run, change the document and cause a save.
    document["Collection"]["PlayerData"]["GameConfigs"].push_back(
        {{"Key", "PreviousDay"}, {"Value", DateTime::FromUnixSeconds(server->ServerTime()).Day()}});
    StartGame(ReturningPlayer(document));
    engine::GameObject* canvas = engine::UIFactory::Canvas("MenuCanvas");
    // The test needs the menu's labels in place: the energy display is what rewrites values during
    // the run.
    AddProgressLabels(canvas->GetTransform());
    game->Run(6);  // every 1.5 s the full count rewrites its empty claim times
    // One join is expected from the load itself; a second one would mean that rewriting equal
    // values had counted as a change.
    EXPECT_EQ(JoinRequests(*game), 1) << "only the once-per-run load through the join";
    EXPECT_FALSE(DataManager::Instance()->isDirty());
}

}  // namespace
