// Energy on the platform server's clock: the server clock is moved with the development endpoint.
#include "progress/online/health_manager.h"

#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "progress/config_keys.h"
#include "progress/game_data_manager.h"
#include "progress/online/progress_labels.h"
#include "tests/progress/support/progress_harness.h"
#include "tests/server/test_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using progresstest::AdvanceServerClock;
using progresstest::GameRun;
using twofold_server::FaultAction;
using twofold_server::FaultRule;

// Each test plays a new player on a test server whose clock can be moved. A test first writes the
// stored energy settings if it needs any, then calls Open, then runs the game for some seconds so
// that the manager can fetch the time and refresh its labels.
class HealthManagerTest : public progresstest::PlatformSuite {
protected:
    void SetUp() override {
        // The base goes first because the player and the run both need its server.
        PlatformSuite::SetUp();
        token = NewPlayer(100);
        game = std::make_unique<GameRun>(*server, token, 100);
        game->LoadAtLogin();
    }
    // The menu's energy labels, as the Menu scene builds them.
    HealthManager* Open() {
        engine::GameObject* canvas = engine::UIFactory::Canvas("MenuCanvas");
        health = AddProgressLabels(canvas->GetTransform());
        // One frame lets the new components start, so the count can be read as soon as Open
        // returns.
        game->H().Frame();
        return health;
    }
    GameDataManager& Config() { return *GameDataManager::Instance(); }
    // A key that was never stored reads as an empty string, just like one that was cleared.
    std::string Stored(const char* key) { return Config().GetGameConfig(key, engine::Json("")).AsString(); }
    std::string Countdown() { return health->timeLeftText->text; }
    DateTime ServerNow() { return DateTime::FromUnixSeconds(server->ServerTime()); }
    // The manager gets its time through this path, so a fault here leaves it without new server
    // time. Setting a default FaultRule ends the fault.
    void SetHealthFault(FaultAction action) { server->Server().DevFaults().Set(FaultRule{0, action, "/health", 0}); }

    void TearDown() override { game.reset(); }

    std::string token;
    std::unique_ptr<GameRun> game;
    HealthManager* health = nullptr;
};

TEST_F(HealthManagerTest, ANewPlayerStartsFullAndTheCountIsStored) {
    Open();
    // The count is right straight after opening, whereas the labels are checked only after a
    // refresh has had time to run.
    EXPECT_EQ(health->currentHealth, 3);
    EXPECT_EQ(HealthManager::Instance(), health);
    game->Run(1.2f);
    EXPECT_EQ(health->healthLeftText->text, "3/3");
    EXPECT_EQ(Countdown(), "Full");
    EXPECT_EQ(Config().GetGameConfig(ConfigKeys::CurrentEnergy, engine::Json(0)).AsInt(), 3);
    // With a full count nothing is being restored, so both times stay empty.
    EXPECT_EQ(Stored(ConfigKeys::NextEnergyClaimTime), "");
    EXPECT_EQ(Stored(ConfigKeys::LastEnergyClaimTime), "");
    EXPECT_TRUE(game->H().Log().Contains(engine::LogLevel::Warning, "Current Health: 3"));
}

TEST_F(HealthManagerTest, ASpentPointComesBackAfter480SecondsOfServerTime) {
    Open();
    game->Run(0.1f);
    ASSERT_TRUE(health->HasServerTime());
    // The manager's own time is taken, not the server's current one, so that the due time can be
    // compared exactly: it is worked out from this value.
    const DateTime spentAt = health->currentDateTime;
    health->AddHealth(-1);
    EXPECT_EQ(health->currentHealth, 2);
    EXPECT_EQ(Stored(ConfigKeys::NextEnergyClaimTime), spentAt.AddSeconds(480).ToString());
    EXPECT_EQ(Config().GetGameConfig(ConfigKeys::CurrentEnergy, engine::Json(0)).AsInt(), 2);

    // Moving the due time with every point spent would push the first restore further away each
    // time.
    health->AddHealth(-1);  // a second point spent while restoring leaves the due time alone
    EXPECT_EQ(health->currentHealth, 1);
    EXPECT_EQ(Stored(ConfigKeys::NextEnergyClaimTime), spentAt.AddSeconds(480).ToString());
    game->Run(1.6f);
    EXPECT_EQ(health->healthLeftText->text, "1/3");
    // Some seconds may pass before the label is read, so either 08:00 or anything from 07:50 to
    // 07:59 is accepted.
    EXPECT_TRUE(Countdown() == "08:00" || Countdown().rfind("07:5", 0) == 0) << Countdown();

    // 470 s and the few seconds of running stay short of 480. The further 12 s take the clock past
    // it, for one point only.
    AdvanceServerClock(*server, 470);
    game->Run(1.6f);
    EXPECT_EQ(health->currentHealth, 1) << "not due yet";
    AdvanceServerClock(*server, 12);
    game->Run(1.6f);
    EXPECT_EQ(health->currentHealth, 2);
    EXPECT_EQ(Config().GetGameConfig(ConfigKeys::CurrentEnergy, engine::Json(0)).AsInt(), 2);
    EXPECT_NE(Countdown(), "Full");

    AdvanceServerClock(*server, 480);
    game->Run(1.6f);
    EXPECT_EQ(health->currentHealth, 3);
    EXPECT_EQ(Countdown(), "Full");
    // The due time is cleared once the count is full, so a point spent later starts a new wait of
    // 480 s.
    EXPECT_EQ(Stored(ConfigKeys::NextEnergyClaimTime), "");
}

TEST_F(HealthManagerTest, TheCountdownStandsStillAndNothingIsRestoredWithoutServerTime) {
    Open();
    game->Run(0.1f);
    health->AddHealth(-1);
    game->Run(1.6f);
    const std::string shown = Countdown();

    // The fault must come before the clock is moved, or a request in between could bring the later
    // time. The 600 s are more than one wait, so only the lack of server time can hold the point
    // back.
    SetHealthFault(FaultAction::Cut);
    AdvanceServerClock(*server, 600);
    game->Run(6);
    EXPECT_EQ(Countdown(), shown);
    EXPECT_EQ(health->currentHealth, 2);

    server->Server().DevFaults().Set(FaultRule{});
    // The first time received after the fault already lies past the due time, so the point comes
    // back without a new wait.
    game->Run(1.6f);
    EXPECT_EQ(health->currentHealth, 3);
}

TEST_F(HealthManagerTest, APointSpentBeforeAnyServerTimeIsTimedFromTheFirstTimeThatArrives) {
    // Set before the manager opens, so that not even its first request brings a time.
    SetHealthFault(FaultAction::Error);
    Open();
    game->Run(1.6f);
    ASSERT_FALSE(health->HasServerTime());
    health->AddHealth(-1);
    game->Run(0.5f);
    EXPECT_EQ(Countdown(), HealthManager::NO_TIME_TEXT);

    server->Server().DevFaults().Set(FaultRule{});
    game->Run(3.2f);
    EXPECT_EQ(health->currentHealth, 2) << "the first server time must not restore the point at once";
    EXPECT_TRUE(Countdown() == "08:00" || Countdown().rfind("07:5", 0) == 0) << Countdown();
    const auto due = DateTime::Parse(Stored(ConfigKeys::NextEnergyClaimTime));
    ASSERT_TRUE(due.has_value());
    // The due time has to count from the arrival of the first time. The margin of 10 s covers what
    // passes between that moment and this check.
    EXPECT_NEAR(static_cast<double>(due->MillisecondsSince(ServerNow())) / 1000.0, 480, 10);
}

TEST_F(HealthManagerTest, PointsThatFellDueWhileTheAppWasClosedAreRestoredAtStart) {
    // In the last case the count is 0, the due time 500 s ago and the last claim 600 s ago. The
    // due time is the later, so the points fall due at -500 and -20 and the next at 460. With a
    // last claim 2000 s ago, a due time of -1000 is followed by -520, which fills the count from 1
    // to 3.
    struct Case {
        int32_t count;
        double dueSecondsAgo;
        int32_t countAfter;
        double nextDueIn;                                          // seconds from now; ignored when full
        std::optional<double> lastClaimSecondsAgo = std::nullopt;  // none: "" (no claim time)
    };
    // Each point is due 480 s after the one before, from the later of the stored due time and the last
    // claim time; an empty last claim time reads as the server time, so then one point comes back and the
    // next is due 480 s after that time, even when the refresh ran before the first server time arrived.
    for (const Case& c : {Case{1, 300, 2, 480}, Case{1, 1000, 2, 480}, Case{0, 500, 1, 480}, Case{2, 1, 3, 0},
                          Case{1, 1000, 3, 0, 2000.0}, Case{0, 500, 2, 460, 600.0}}) {
        game.reset();  // one engine at a time
        game = std::make_unique<GameRun>(*server, token, 100);
        game->LoadAtLogin();
        // These settings are written after the load and before Open, so they replace what the
        // previous case saved and are in place when the manager starts.
        Config().UpdateGameConfig(ConfigKeys::CurrentEnergy, c.count);
        Config().UpdateGameConfig(ConfigKeys::NextEnergyClaimTime, ServerNow().AddSeconds(-c.dueSecondsAgo).ToString());
        Config().UpdateGameConfig(ConfigKeys::LastEnergyClaimTime,
                                  c.lastClaimSecondsAgo ? ServerNow().AddSeconds(-*c.lastClaimSecondsAgo).ToString() : "");
        Open();
        game->Run(1.6f);
        EXPECT_EQ(health->currentHealth, c.countAfter) << c.count << " points, due " << c.dueSecondsAgo << " s ago";
        if (c.countAfter == 3) {
            EXPECT_EQ(Stored(ConfigKeys::NextEnergyClaimTime), "");
            continue;
        }
        const auto due = DateTime::Parse(Stored(ConfigKeys::NextEnergyClaimTime));
        ASSERT_TRUE(due.has_value());
        EXPECT_NEAR(static_cast<double>(due->MillisecondsSince(ServerNow())) / 1000.0, c.nextDueIn, 5) << c.count;
        // Several more refreshes pass here, so a restore repeated on each refresh would show.
        game->Run(3);
        EXPECT_EQ(health->currentHealth, c.countAfter) << "nothing more until the next due time";
    }
}

TEST_F(HealthManagerTest, TheCountdownReadsTheMinutesAndSecondsLeftOnTheServerClock) {
    Config().UpdateGameConfig(ConfigKeys::CurrentEnergy, 2);
    Config().UpdateGameConfig(ConfigKeys::NextEnergyClaimTime, ServerNow().AddSeconds(7 * 60 + 5).ToString());
    Config().UpdateGameConfig(ConfigKeys::LastEnergyClaimTime, ServerNow().ToString());
    Open();
    game->Run(1.6f);
    // The due time is 7 min 5 s ahead, so the check on the first four characters leaves about five
    // seconds for the run.
    EXPECT_EQ(Countdown().rfind("07:0", 0), 0u) << Countdown();
    EXPECT_EQ(health->healthLeftText->text, "2/3");
}

TEST_F(HealthManagerTest, AStoredTimeThatIsNotADateDoesNotStopTheTimerForGood) {
    Config().UpdateGameConfig(ConfigKeys::CurrentEnergy, 2);
    Config().UpdateGameConfig(ConfigKeys::NextEnergyClaimTime, "not a date");
    Open();
    // An unreadable due time is treated as one that has passed: the missing point comes back
    // within seconds and the log names the problem.
    EXPECT_TRUE(game->RunUntil([&] { return health->currentHealth == 3; }, 5));
    EXPECT_TRUE(game->H().Log().ContainsSubstring("which is not a date"));
}

TEST_F(HealthManagerTest, SpendingMoreThanTheCountHoldsDoesNothing) {
    Config().UpdateGameConfig(ConfigKeys::CurrentEnergy, 0);
    Open();
    health->AddHealth(-1);
    // The refused spend must leave no debt behind: the two points added next give 2, not 1.
    EXPECT_EQ(health->currentHealth, 0);
    health->AddHealth(2);  // bought
    EXPECT_EQ(health->currentHealth, 2);
    EXPECT_EQ(Config().GetGameConfig(ConfigKeys::CurrentEnergy, engine::Json(0)).AsInt(), 2);
}

}  // namespace
