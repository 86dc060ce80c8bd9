/*
 * Checks the game data manager without a server: game configs, value conversions, boosters,
 * experience, coins and skins. Most tests start from the fresh record that the harness leaves
 * behind, act through the manager's methods and then look at its PlayerData directly. Two of them
 * go through the data manager as well, one to feed in a stored document and one to read the JSON
 * that would be saved. The conversion test needs no engine and runs without the fixture.
 */
#include "progress/game_data_manager.h"

#include "engine/testing/test_harness.h"
#include "platform/http/http_client.h"
#include "progress/config_keys.h"
#include "progress/online/coin_balance.h"
#include "progress/online/data_manager.h"
#include "progress/online/game_data.h"
#include "sdk/api/api_connection.h"
#include "services/debug/cheating_controller.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The harness is a member, so a new one is built for each test and gone before the next. Data()
// looks the manager up on every call.
class GameDataTest : public ::testing::Test {
protected:
    GameDataManager& Data() { return *GameDataManager::Instance(); }
    size_t ConfigCount() { return Data().PlayerData.GameConfigs.size(); }
    engine::testing::Harness h;
};

TEST_F(GameDataTest, AFirstReadOfAMissingKeyStoresAndReturnsItsDefault) {
    const GameConfig limit = Data().GetGameConfig(ConfigKeys::DailyCollectableCoinLimit, 0);
    EXPECT_EQ(limit.AsInt(), 0);
    EXPECT_EQ(ConfigCount(), 1u);
    EXPECT_EQ(Data().PlayerData.GameConfigs.front().Key, "dailyCollectableCoinLimit");

    // With no default given, the type argument supplies one: false. The entry must be stored as a
    // JSON boolean and not as 0, which is checked two lines down.
    const GameConfig flag = Data().GetGameConfig<bool>(GameConfigNames::FirstBoosterRewards128);
    EXPECT_FALSE(flag.AsBool());
    EXPECT_TRUE(flag.Value.is_boolean());
    EXPECT_EQ(ConfigCount(), 2u);
    // A second read finds the stored entry and adds nothing.
    Data().GetGameConfig(GameConfigNames::FirstBoosterRewards128, true);
    // The stored false wins over the default true, so a default counts only on the first read.
    EXPECT_FALSE(Data().GetGameConfig(GameConfigNames::FirstBoosterRewards128, true).AsBool());
    EXPECT_EQ(ConfigCount(), 2u);
}

TEST_F(GameDataTest, UpdatesSetExistingKeysAndAddNewOnesInOrderOfFirstUse) {
    Data().UpdateGameConfig(GameConfigNames::Score, 10);
    Data().UpdateGameConfig(GameConfigNames::HighScore, 20);
    Data().UpdateGameConfig(GameConfigNames::Score, 30);
    ASSERT_EQ(ConfigCount(), 2u);
    // Updating Score a second time replaces its value in place: it stays at index 0 with 30, and
    // HighScore stays behind it.
    EXPECT_EQ(Data().PlayerData.GameConfigs[0].Key, "Score");
    EXPECT_EQ(Data().GetGameConfig(GameConfigNames::Score, 0).AsInt(), 30);
    EXPECT_EQ(Data().GetGameConfig(GameConfigNames::HighScore, 0).AsInt(), 20);
}

TEST_F(GameDataTest, WithTheCheatSwitchOnUpdatesAreIgnoredButReadsStillAddMissingKeys) {
    Data().UpdateGameConfig(GameConfigNames::Score, 10);
    CheatingController::IsCheating = true;
    Data().UpdateGameConfig(GameConfigNames::Score, 500);
    Data().UpdateGameConfig(GameConfigNames::HighScore, 500);
    // The result is kept in a variable so that the switch can be turned off before anything is
    // checked. The switch is static and would otherwise stay on for later tests.
    const bool stillAdds = Data().GetGameConfig(GameConfigNames::StartingScore, 3).AsInt() == 3;
    CheatingController::IsCheating = false;
    EXPECT_EQ(Data().GetGameConfig(GameConfigNames::Score, 0).AsInt(), 10);
    // The read of Score just above finds an existing entry, so it does not add to the count.
    EXPECT_EQ(ConfigCount(), 2u) << "Score and StartingScore only: the cheated HighScore was never added";
    EXPECT_TRUE(stillAdds);
}

TEST_F(GameDataTest, WithoutAPlatformTheCoinBalanceIsNotAskedFor) {
    ZenkoSDK::ApiConnection::BaseURL.clear();
    bool answered = false;
    Data().GetCoin([&](int32_t) { answered = true; });
    // Checked before any frame has run, so a request that was started and quickly finished could
    // not be missed.
    EXPECT_EQ(platform::HttpClient::Instance().InFlight(), 0u);
    // A few frames give a wrongly queued callback the chance to run.
    h.Frames(3);
    EXPECT_FALSE(answered);
    EXPECT_FALSE(h.Log().Contains(engine::LogLevel::Error, "Request Finished with Error!"));
}

TEST(GameConfigValue, ReadsEveryStoredKindWithTheGeneralConversions) {
    // One row of the table: a stored value and what it must give as integer, boolean and text.
    struct Case {
        engine::Json value;
        int32_t asInt;
        bool asBool;
        std::string asString;
    };
    // The rows that surprise are the numbers. 2.9 is not cut to 2 but reads as 0, while 12.0 is
    // whole and reads as 12. 1 << 40 is 1099511627776, beyond int32, so it also reads as 0, yet
    // both 2.9 and the large number count as true. Text is true when it holds a non-zero number,
    // as "12" does, and false for "abc".
    const std::vector<Case> cases = {
        {true, 1, true, "True"},     {false, 0, false, "False"}, {int64_t{7}, 7, true, "7"},
        {int64_t{0}, 0, false, "0"}, {"12", 12, true, "12"},     {"abc", 0, false, "abc"},
        {2.9, 0, true, "2.9"},       {nullptr, 0, false, ""},    {int64_t{1} << 40, 0, true, "1099511627776"},
        {12.0, 12, true, "12.0"},
    };
    for (const Case& c : cases) {
        const GameConfig config("key", c.value);
        // The dumped value is added to the message to tell which row failed.
        EXPECT_EQ(config.AsInt(), c.asInt) << c.value.dump();
        EXPECT_EQ(config.AsBool(), c.asBool) << c.value.dump();
        EXPECT_EQ(config.AsString(), c.asString) << c.value.dump();
    }
}

TEST_F(GameDataTest, BoosterCountsNeverGoBelowZero) {
    // Taking from a booster that was never stored is refused and must not leave an entry behind.
    EXPECT_FALSE(Data().UpdateBoosterData(BoosterTypes::Bomb, -1));
    EXPECT_TRUE(Data().PlayerData.BoosterDatas.empty());
    EXPECT_TRUE(Data().UpdateBoosterData(BoosterTypes::Bomb, 2));
    EXPECT_EQ(Data().GetBoosterData(BoosterTypes::Bomb, 0)->BoosterAmount, 2);
    // Refused as a whole: 2 - 3 would be negative, so the count stays at 2 and is not lowered to
    // 0.
    EXPECT_FALSE(Data().UpdateBoosterData(BoosterTypes::Bomb, -3));
    EXPECT_EQ(Data().GetBoosterData(BoosterTypes::Bomb, 0)->BoosterAmount, 2);
    EXPECT_EQ(Data().GetBoosterData(BoosterTypes::Thunder, 0)->BoosterAmount, 0);
    EXPECT_FALSE(Data().GetBoosterData(static_cast<BoosterTypes>(5), -1).has_value());
}

// A stored document whose whole numbers are out of range, fractional or negative counts.
TEST_F(GameDataTest, StoredNumbersOutOfRangeReadAsTheirDefaultsAndCountsAsZero) {
    // The number is kept as text so that its exact spelling, such as 40.0 or 1e100, reaches the
    // parser.
    struct Case {
        const char* exp;
        int32_t expected;
    };
    // The cases sit on both sides of the int32 limits: -2147483648 and 2147483647 are kept, and
    // -2147483649, one lower, reads as 0. A fraction is allowed only when it is zero, so 40.0
    // gives 40 and 40.5 gives 0.
    for (const Case& c : {Case{"1e100", 0}, Case{"3000000000", 0}, Case{"-2147483649", 0}, Case{"40.5", 0}, Case{"40.0", 40},
                          Case{"-2147483648", INT32_MIN}, Case{"2147483647", INT32_MAX}}) {
        // In the format string a doubled brace stands for one brace of the JSON, and the single {}
        // takes the Exp value.
        DataManager::Instance()->SetData(std::make_unique<GameData>(*GameData::FromJson(fmt::format(
            R"({{"Collection":{{"PlayerData":{{"SkinIDs":[0,1e100,2],"CurrentSkinID":1.5,"Exp":{},)"
            R"("BoosterDatas":[{{"BoosterType":0,"BoosterAmount":-5}},{{"BoosterType":1,"BoosterAmount":3000000000}}]}}}}}})",
            c.exp))));
        Data().Load();
        EXPECT_EQ(Data().GetEXP(), c.expected) << c.exp;
        // An unreadable skin number becomes 0 and keeps its place; the list does not get shorter.
        EXPECT_EQ(Data().PlayerData.SkinIDs, (std::vector<int32_t>{0, 0, 2})) << c.exp;
        EXPECT_EQ(Data().PlayerData.CurrentSkinID, 0) << c.exp;
        ASSERT_EQ(Data().PlayerData.BoosterDatas.size(), 2u);
        EXPECT_EQ(Data().PlayerData.BoosterDatas[0].BoosterAmount, 0) << "a count never goes below zero";
        EXPECT_EQ(Data().PlayerData.BoosterDatas[1].BoosterAmount, 0) << "beyond int32 is unreadable";
    }
}

TEST_F(GameDataTest, ThePlayerRecordIsWrittenWithItsMembersInDeclarationOrder) {
    Data().UpdateEXP(40);
    Data().UpdateBoosterData(BoosterTypes::Bomb, 2);
    Data().UpdateGameConfig(ConfigKeys::CurrentEnergy, 3);
    // Compared as text because order is the point: comparing parsed JSON objects would ignore it.
    // SkinIDs and CurrentSkinID were not set here and come from the fresh record.
    EXPECT_EQ(DataManager::Instance()->data().ToJson(),
              R"({"Collection":{"PlayerData":{"SkinIDs":[0],"CurrentSkinID":0,"Exp":40,"BoosterDatas":[{"BoosterType":0,)"
              R"("BoosterAmount":2}],"GameConfigs":[{"Key":"currentEnergy","Value":3}]}}})");
}

TEST_F(GameDataTest, ExperienceAndCoinsAddUp) {
    Data().UpdateEXP(100);
    Data().UpdateEXP(-30);
    EXPECT_EQ(Data().GetEXP(), 70);
    // The balance is the platform's: without a login the change stays local (see the platform tests).
    CoinBalance::Set(0);
    Data().UpdateCoin(7);
    EXPECT_EQ(CoinBalance::Get(), 7);
}

TEST_F(GameDataTest, SkinsFollowOwnership) {
    EXPECT_EQ(Data().GetCurrentSkinID(), 0);
    // Skin 3 is not owned, so the call logs a message and leaves the current skin at 0.
    Data().UpdateSkin(3);
    EXPECT_TRUE(h.Log().Contains("You have not the skin!"));
    EXPECT_EQ(Data().GetCurrentSkinID(), 0);
    // Skin 7 can be selected without being in the owned list: after AddSkin(2) that list is {0,
    // 2}.
    Data().UpdateSkin(7);
    EXPECT_EQ(Data().GetCurrentSkinID(), 7);
    Data().AddSkin(2);
    EXPECT_EQ(Data().GetSkins(), (std::vector<int32_t>{0, 2}));
    // Adding a skin also selects it, so the current skin moves from 7 to 2.
    EXPECT_EQ(Data().GetCurrentSkinID(), 2);
    Data().RemoveSkin(2);
    EXPECT_EQ(Data().GetSkins(), std::vector<int32_t>{0});
}

}  // namespace
