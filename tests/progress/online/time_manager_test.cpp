// The daily reset on the platform server's date.
#include "progress/online/time_manager.h"

#include "engine/core/game_object.h"
#include "progress/config_keys.h"
#include "progress/game_data_manager.h"
#include "tests/progress/support/progress_harness.h"
#include "tests/server/test_server.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using progresstest::AdvanceServerClock;
using progresstest::GameRun;
using twofold_server::FaultAction;
using twofold_server::FaultRule;

// Each test gets a fresh player and game run on the suite's shared server. The clock pointer is
// not owned here; StartScene replaces it together with its game object.
class TimeManagerTest : public progresstest::PlatformSuite {
protected:
    void SetUp() override {
        PlatformSuite::SetUp();
        // The same balance of 100 goes to the platform and to the game, as if the login had just
        // read it.
        game = std::make_unique<GameRun>(*server, NewPlayer(100), 100);
        game->LoadAtLogin();
    }
    // The scene holding the daily clock starts; the reset's four writes take 0.4 s at most.
    void StartScene() {
        // The old clock goes first, so every call acts as a new scene start with a single clock
        // rather than adding a second one.
        if (clock) engine::GameObject::Destroy(&clock->Owner());
        clock = engine::GameObject::Create("TimeManager")->AddComponent<TimeManager>();
        game->Run(1);
    }
    GameDataManager& Config() { return *GameDataManager::Instance(); }
    // The fallbacks of Int and Bool, -1 and true, are values a reset does not write. A missing
    // entry therefore fails the reset checks instead of passing as a reset value.
    int32_t Int(const char* key) { return Config().GetGameConfig(key, engine::Json(-1)).AsInt(); }
    bool Bool(const char* key) { return Config().GetGameConfig(key, engine::Json(true)).AsBool(); }
    int ServerDay() { return DateTime::FromUnixSeconds(server->ServerTime()).Day(); }

    // Ends the run while the shared server is still up; the suite removes the server only after
    // its last test.
    void TearDown() override { game.reset(); }

    std::unique_ptr<GameRun> game;
    TimeManager* clock = nullptr;
};

TEST_F(TimeManagerTest, ANewPlayersFirstStartResetsTheDailyValues) {
    StartScene();
    EXPECT_EQ(Int(GameConfigNames::PreviousDay), ServerDay());
    EXPECT_FALSE(Bool(GameConfigNames::FirstBoosterRewards128));
    EXPECT_FALSE(Bool(GameConfigNames::FirstBoosterRewards256));
    EXPECT_EQ(Int(ConfigKeys::DailyCollectableCoinLimit), 100);
    EXPECT_TRUE(game->H().Log().Contains("Previous Day is : 0"));
}

TEST_F(TimeManagerTest, TheResetRunsOncePerServerDay) {
    StartScene();
    Config().UpdateGameConfig(ConfigKeys::DailyCollectableCoinLimit, 40);  // coins brought today
    Config().UpdateGameConfig(GameConfigNames::FirstBoosterRewards128, true);

    StartScene();  // the same day
    EXPECT_EQ(Int(ConfigKeys::DailyCollectableCoinLimit), 40);
    EXPECT_TRUE(Bool(GameConfigNames::FirstBoosterRewards128));

    // 86400 s is exactly one day, and two consecutive dates never share a day of the month, so
    // this works at a month's end too.
    AdvanceServerClock(*server, 86400);
    StartScene();  // the next day
    EXPECT_EQ(Int(ConfigKeys::DailyCollectableCoinLimit), 100);
    EXPECT_FALSE(Bool(GameConfigNames::FirstBoosterRewards128));
    EXPECT_EQ(Int(GameConfigNames::PreviousDay), ServerDay());

    // The second reset stored the new day, so another start on that day must leave this 10 alone.
    Config().UpdateGameConfig(ConfigKeys::DailyCollectableCoinLimit, 10);
    StartScene();
    EXPECT_EQ(Int(ConfigKeys::DailyCollectableCoinLimit), 10);
}

TEST_F(TimeManagerTest, WithoutAServerAnswerThereIsNoResetThisTime) {
    // The player is new, so a reset is due, and 40 differs from the reset value of 100. A reset
    // made without a server date would show.
    Config().UpdateGameConfig(ConfigKeys::DailyCollectableCoinLimit, 40);
    for (FaultAction fault : {FaultAction::Error, FaultAction::Cut, FaultAction::NotJson}) {
        server->Server().DevFaults().Set(FaultRule{0, fault, "/health", 0});
        StartScene();
        EXPECT_EQ(Int(ConfigKeys::DailyCollectableCoinLimit), 40) << twofold_server::ToText(fault);
        EXPECT_FALSE(game->H().Log().ContainsSubstring("Previous Day is")) << twofold_server::ToText(fault);
    }
}

TEST_F(TimeManagerTest, AfterAnOutageAtTheStartTheResetStillRunsThisSession) {
    // The next three time requests fail; the clock asks again after 1 s, 2 s and 4 s.
    server->Server().DevFaults().Set(FaultRule{0, FaultAction::Cut, "/health", 3});
    StartScene();
    EXPECT_FALSE(game->H().Log().ContainsSubstring("Previous Day is"));
    // The waits add up to 7 s, so these 8 s are enough even if the clock itself meets all three
    // faults.
    game->Run(8);
    EXPECT_EQ(Int(GameConfigNames::PreviousDay), ServerDay());
    EXPECT_EQ(Int(ConfigKeys::DailyCollectableCoinLimit), 100);
    int retries = 0;
    // A search limited to position 0 matches only at the start, so this counts the lines that
    // begin with the retry message.
    for (const auto& line : game->H().Log().Lines())
        if (line.text.rfind("TimeManager: no server time; asking again", 0) == 0) ++retries;
    // Other requests of the game (its saves sign with the server time too) may meet some of the faults.
    EXPECT_GE(retries, 1);
    EXPECT_LE(retries, 3);
}

// The stored day is compared for being different, not for being smaller: 31 followed by 1 is a new
// day. Zero is no calendar day, so it differs from every date. One second after 23:59:59 on the
// 5th is the 6th, which makes the stored 5 out of date.
TEST(TimeManagerDayTest, OnlyTheDayOfTheMonthCounts) {
    const DateTime fifth = *DateTime::FromParts(2023, 11, 5, 23, 59, 59);
    EXPECT_TRUE(TimeManager::IsNewDay(0, fifth)) << "never reset";
    EXPECT_FALSE(TimeManager::IsNewDay(5, fifth));
    EXPECT_FALSE(TimeManager::IsNewDay(5, *DateTime::FromParts(2023, 12, 5))) << "the 5th of a later month";
    EXPECT_TRUE(TimeManager::IsNewDay(5, fifth.AddSeconds(1)));
    EXPECT_TRUE(TimeManager::IsNewDay(31, *DateTime::FromParts(2023, 12, 1)));
}

}  // namespace
