// The online document against the local platform server: loading at login, periodic saves, and what
// happens to a change when the network or the server fails.
#include "progress/online/data_manager.h"

#include "engine/core/time.h"
#include "progress/online/coin_balance.h"
#include "sdk/api/api_connection.h"
#include "sdk/records/time_records.h"
#include "tests/progress/support/progress_harness.h"
#include "tests/server/test_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using progresstest::GameRun;
using progresstest::ReadStoredGame;
using twofold_server::FaultAction;
using twofold_server::FaultRule;
using twofold_server::testing::TestServer;

// Wraps the text of a collection in the outer object that the server stores, so tests spell out
// just the part they care about.
nlohmann::json Document(const char* collectionJson) {
    return nlohmann::json{{"Collection", nlohmann::json::parse(collectionJson)}};
}

// The value under `key` of the document the server holds; null when there is none.
nlohmann::json StoredValue(const TestServer& server, const std::string& token, const std::string& key) {
    const auto stored = ReadStoredGame(server, token);
    // A player may have no stored game or a stored null. Both give null, which never equals a
    // number, so a waiting condition simply keeps waiting.
    if (!stored.config.is_object() || !stored.config.contains("Collection")) return nullptr;
    return stored.config["Collection"].value(key, nlohmann::json());
}

// Counts joins by the start of their log line, in the sending game's own log. Requests a test
// makes directly to the server are not included.
int JoinRequests(GameRun& game) {
    int count = 0;
    for (const auto& line : game.H().Log().Lines())
        if (line.text.rfind("JoinGame Data: ", 0) == 0) ++count;
    return count;
}

// Uses the suite's shared server. StartGame does not load the document, so a test can change
// something or set a fault before it calls LoadAtLogin.
class DataManagerTest : public progresstest::PlatformSuite {
protected:
    void TearDown() override { game.reset(); }
    void StartGame(const std::string& token, int coins = 100) {
        game.reset();  // one engine at a time
        game = std::make_unique<GameRun>(*server, token, coins);
    }
    DataManager& Data() { return *DataManager::Instance(); }

    std::unique_ptr<GameRun> game;
};

// The server goes down and comes back on the same port with the same data.
class DataManagerOutageTest : public ::testing::Test {
protected:
    // This fixture has a server of its own, because its tests stop it. The data folder belongs to
    // the fixture and not to the server, so it outlives a stop.
    void SetUp() override {
        dataDir = twofold_server::testing::MakeTempDir();
        StartServer(0);
    }
    void TearDown() override {
        // The game was built on a reference to the server, so it goes first, and the folder goes
        // when nothing uses it any more.
        game.reset();
        server.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    void StartServer(int onPort) {
        server = std::make_unique<TestServer>([this, onPort](twofold_server::ServerOptions& o) {
            o.data_dir = dataDir / "data";
            o.port = onPort;
        });
    }
    void StopServer() {
        // The port must be read before the reset, which destroys the server. Starting again on
        // that port lets the running game reach it at the address it already has.
        port = server->Port();
        server.reset();
    }
    void RestartServer() { StartServer(port); }
    DataManager& Data() { return *DataManager::Instance(); }

    std::filesystem::path dataDir;
    int port = 0;
    std::unique_ptr<TestServer> server;
    std::unique_ptr<GameRun> game;
};

TEST_F(DataManagerTest, ANewPlayerGetsAnEmptyDocumentThatTheFirstSaveCreates) {
    const std::string token = NewPlayer(40);
    StartGame(token, 40);
    game->LoadAtLogin();
    EXPECT_TRUE(Data().isLoaded());
    EXPECT_FALSE(Data().isLoading());
    // The empty document is marked as changed, which is what makes the first periodic save create
    // it on the server.
    EXPECT_TRUE(Data().isDirty());
    EXPECT_TRUE(game->H().Log().Contains("SaveData"));
    EXPECT_EQ(Data().data().ToJson(), R"({"Collection":{}})");
    // Loading alone must not create the record. This is checked before the run below, so the save
    // is the step that does.
    ASSERT_FALSE(ReadStoredGame(*server, token).listed);

    // Just past the one-second step, so exactly one periodic save is due.
    game->Run(1.1f);
    const auto stored = ReadStoredGame(*server, token);
    EXPECT_TRUE(stored.listed);
    EXPECT_EQ(stored.config, Document("{}"));
    // The save carries the coin balance too, and must leave the 40 coins as they were.
    EXPECT_EQ(stored.coins, 40);
    EXPECT_FALSE(Data().isDirty());
    EXPECT_TRUE(game->H().Log().Contains("done"));
}

TEST_F(DataManagerTest, AStoredNullConfigurationGivesAnEmptyDocumentMarkedForSaving) {
    // The player has a stored game, but its configuration is null: a different path from the
    // player with no game at all, with the same result.
    const std::string token = ReturningPlayer(nullptr);
    StartGame(token);
    game->LoadAtLogin();
    EXPECT_TRUE(game->H().Log().Contains("aga neden aga SaveData"));
    EXPECT_TRUE(Data().isDirty());
    game->Run(1.1f);
    EXPECT_EQ(ReadStoredGame(*server, token).config, Document("{}"));
}

TEST_F(DataManagerTest, AChangeReachesTheServerWithinASecondAndAHalfAndSurvivesARestartOfTheGame) {
    const std::string token = ReturningPlayer(Document(R"({"Probe":1})"));
    StartGame(token);
    game->LoadAtLogin();
    EXPECT_EQ(Data().GetData<int32_t>("Probe"), 1);
    // A document that was read well needs no saving, so the dirty mark below comes from SaveData
    // alone.
    EXPECT_FALSE(Data().isDirty());

    Data().SaveData("Probe", 2);
    EXPECT_TRUE(Data().isDirty());
    EXPECT_TRUE(game->RunUntil([&] { return StoredValue(*server, token, "Probe") == 2; }, 1.5f));

    StartGame(token);  // the app is closed and opened again
    game->LoadAtLogin();
    EXPECT_EQ(Data().GetData<int32_t>("Probe"), 2);
}

TEST_F(DataManagerTest, WithoutAChangeNothingIsSavedButListenersHearEverySecond) {
    const std::string token = ReturningPlayer(Document(R"({"Probe":1})"));
    StartGame(token);
    // Counts how often listeners are told, whether or not anything was sent.
    int raised = 0;
    Data().OnLoadedData.Add(engine::Callback<>::Make(static_cast<engine::Object*>(nullptr), "count", [&] { ++raised; }));
    game->LoadAtLogin();
    EXPECT_EQ(raised, 1);

    // The first periodic load fetches the document once through the join; after that nothing is sent.
    game->Run(1.05f);
    EXPECT_EQ(JoinRequests(*game), 1);
    EXPECT_TRUE(Data().isLoading()) << "a load through the join runs once per app run";
    game->Run(3);
    EXPECT_EQ(JoinRequests(*game), 1);
    // One for the login load, two in the first second (the join-path load and the save at 1 s),
    // then one each at 2, 3 and 4 s: 1 + 2 + 3 = 6.
    EXPECT_EQ(raised, 6) << "the login load, the join-path load, and the saves at 1, 2, 3 and 4 s";

    // Writing a value that is already stored changes nothing and sends nothing.
    Data().SaveData("Probe", 1);
    EXPECT_FALSE(Data().isDirty());
}

TEST_F(DataManagerOutageTest, AChangeMadeWhileTheServerIsDownArrivesWhenItComesBack) {
    const std::string token = server->AddPlayer("offline", 100);
    // Stores the starting document straight on the server, without the game. It has to be
    // accepted, or the later checks would mean nothing.
    ASSERT_EQ(server->Join(token, {{"coin", 100}, {"config", Document(R"({"Probe":1})")}}).status, 200);
    game = std::make_unique<GameRun>(*server, token, 100);
    game->LoadAtLogin();
    game->Run(1.1f);  // the once-per-run load through the join is done

    StopServer();
    Data().SaveData("Probe", 2);
    // With waits of 1, 2 and 4 s the tries fall about 1, 2, 4 and 8 s after the change, so at
    // least three have failed by the end.
    game->Run(8);
    EXPECT_TRUE(Data().isDirty()) << "a failed save must not clear the dirty mark";
    EXPECT_TRUE(game->H().Log().Contains("wrong"));
    // The failed saves must not roll the local value back.
    EXPECT_EQ(Data().GetData<int32_t>("Probe"), 2);
    EXPECT_GE(Data().Tracker().Failures(), 3);

    RestartServer();
    // Failures so far back the next try off by up to 16 s; it then goes through.
    EXPECT_TRUE(game->RunUntil([&] { return !Data().isDirty(); }, 31));
    EXPECT_EQ(StoredValue(*server, token, "Probe"), 2);
}

TEST_F(DataManagerOutageTest, OnceAnyRequestIsAnsweredAgainThePendingSaveGoesOutWithinASecond) {
    const std::string token = server->AddPlayer("offline", 100);
    ASSERT_EQ(server->Join(token, {{"coin", 100}, {"config", Document(R"({"Probe":1})")}}).status, 200);
    game = std::make_unique<GameRun>(*server, token, 100);
    game->LoadAtLogin();
    game->Run(1.1f);

    StopServer();
    Data().SaveData("Probe", 2);
    game->Run(20);
    ASSERT_GE(Data().Tracker().Failures(), 4) << "the next try is held back by 16 s or more";

    RestartServer();
    ZenkoSDK::ApiConnection::GetCurrentTime<TimeResponse>([](TimeResponse) {});  // e.g. the energy clock's
    // The limit is far shorter than the wait that had built up, so the save can be this early only
    // because the answered time request ended the back-off. That request's callback is empty:
    // having an answer is enough.
    EXPECT_TRUE(game->RunUntil([&] { return !Data().isDirty(); }, 1.5f));
    EXPECT_EQ(StoredValue(*server, token, "Probe"), 2);
}

TEST_F(DataManagerTest, ServerErrorsLoseNothingAndTheSaveIsTriedAgainWithAGrowingDelay) {
    const std::string token = ReturningPlayer(Document(R"({"Probe":1})"));
    StartGame(token);
    game->LoadAtLogin();
    game->Run(1.1f);

    // Three failures are set after the first second has passed, so the join-path load does not use
    // one up.
    server->Server().DevFaults().Set(FaultRule{0, FaultAction::Error, "/game/join", 3});
    Data().SaveData("Probe", 5);
    const double changedAt = engine::Time::RealNow();
    ASSERT_TRUE(game->RunUntil([&] { return !Data().isDirty(); }, 15));
    // A save at the next second fails, then tries after 1 s, 2 s and 4 s: the fourth gets through.
    EXPECT_GE(engine::Time::RealNow() - changedAt, 1 + 2 + 4 - 0.1);
    // One such line for each failed save, and none for the fourth.
    EXPECT_EQ(game->H().Log().Count("wrong"), 3);
    EXPECT_TRUE(game->H().Log().ContainsSubstring("Save Data Message: injected server error"));
    EXPECT_EQ(StoredValue(*server, token, "Probe"), 5);
}

TEST_F(DataManagerTest, LosingFocusSendsTheChangeAtOnceEvenWhileASaveIsHeldBack) {
    const std::string token = ReturningPlayer(Document(R"({"Probe":1})"));
    StartGame(token);
    game->LoadAtLogin();
    game->Run(1.1f);

    // Two failures leave the third request free to succeed, and that must be the one sent on
    // losing focus.
    server->Server().DevFaults().Set(FaultRule{0, FaultAction::Error, "/game/join", 2});
    Data().SaveData("Probe", 6);
    ASSERT_TRUE(game->RunUntil([&] { return Data().Tracker().Failures() == 2; }, 5));
    game->H().GetEngine().SetAppFocused(false);  // the player leaves the app during the 2 s back-off
    // One frame lets the engine pass the focus change on. Settle then waits for the answer without
    // moving game time, so the back-off cannot simply run out.
    game->H().Frame();
    ASSERT_TRUE(game->Settle());
    EXPECT_EQ(StoredValue(*server, token, "Probe"), 6);
    EXPECT_FALSE(Data().isDirty());
}

TEST_F(DataManagerTest, AChangeMadeWhileASaveIsOnItsWayArrivesWithTheNextSave) {
    const std::string token = ReturningPlayer(Document(R"({"Probe":1})"));
    StartGame(token);
    game->LoadAtLogin();
    game->Run(1.1f);

    server->Server().DevFaults().Set(FaultRule{300, FaultAction::None, "/game/join", 1});
    Data().SaveData("Probe", 2);
    // Waits until the save of 2 has really left. Writing 3 any earlier would put it into the same
    // save and test nothing.
    ASSERT_TRUE(game->H().FramesUntil([&] { return Data().Tracker().InFlight(); }, 120));
    Data().SaveData("Probe", 3);  // while the save of 2 is on its way
    ASSERT_TRUE(game->Settle());
    // The server has the value from the moment of sending, not the newer one.
    EXPECT_EQ(StoredValue(*server, token, "Probe"), 2);
    EXPECT_TRUE(Data().isDirty()) << "the answer for 2 must not mark 3 as saved";

    // The next one-second step must pick up the value that is still marked as changed.
    game->Run(1.1f);
    EXPECT_EQ(StoredValue(*server, token, "Probe"), 3);
    EXPECT_FALSE(Data().isDirty());
}

TEST_F(DataManagerTest, AChangeMadeWhileTheJoinPathLoadIsOnItsWayIsNotReplacedByItsAnswer) {
    const std::string token = ReturningPlayer(Document(R"({"Probe":1})"));
    StartGame(token);
    game->LoadAtLogin();

    // Set right after the login, without the usual run of 1.1 s, because the request to catch here
    // is the once-per-run load itself.
    server->Server().DevFaults().Set(FaultRule{300, FaultAction::None, "/game/join", 1});
    ASSERT_TRUE(game->H().FramesUntil([&] { return Data().Tracker().InFlight(); }, 120));  // the periodic load
    Data().SaveData("Probe", 9);
    ASSERT_TRUE(game->Settle());
    // The answer carries the server's 1. Taking it over would lose the 9 written in the meantime.
    EXPECT_EQ(Data().GetData<int32_t>("Probe"), 9);
    game->Run(1.1f);
    EXPECT_EQ(StoredValue(*server, token, "Probe"), 9);
}

TEST_F(DataManagerTest, AStoredConfigurationThatCannotBeReadIsNeverOverwritten) {
    // Valid JSON, but with a list where the collection must be an object, so the game cannot read
    // it.
    const nlohmann::json unreadable = nlohmann::json::parse(R"({"Collection":[1,2,3]})");
    const std::string token = ReturningPlayer(unreadable, 100);
    StartGame(token);
    game->LoadAtLogin();
    EXPECT_TRUE(game->H().Log().Contains(engine::LogLevel::Error, "catch SaveData"));
    EXPECT_TRUE(Data().isLoaded());
    // In this state the document is not sent, so the server keeps what it had. The game still
    // counts as loaded and goes on.
    EXPECT_TRUE(Data().IsKeepingServerCopy());
    EXPECT_EQ(Data().data().ToJson(), R"({"Collection":{}})") << "the game plays on an empty local document";

    Data().SaveData("Probe", 1);
    CoinBalance::Set(130);
    bool answered = false;
    Data().SendCoinBalance([&] { answered = true; });
    // Covers several save steps, in which the change to Probe must not go out.
    game->Run(3);
    EXPECT_TRUE(answered);
    const auto stored = ReadStoredGame(*server, token);
    EXPECT_EQ(stored.config, unreadable);
    EXPECT_EQ(stored.coins, 130) << "coin changes still reach the balance";
}

TEST_F(DataManagerTest, NothingIsSentBeforeTheLoginLoadHasFilledTheDocument) {
    const std::string token = ReturningPlayer(Document(R"({"Probe":1})"));
    StartGame(token);
    // The login-time load uses this address. With one failure set, the first load fails and the
    // second, further down, succeeds.
    server->Server().DevFaults().Set(FaultRule{0, FaultAction::Error, "/authenticate/me", 1});
    Data().SaveData("Probe", 2);  // a write before the login has loaded anything
    game->LoadAtLogin();
    EXPECT_FALSE(Data().isLoaded());
    EXPECT_FALSE(Data().isLoading());
    game->Run(3);
    // No join at all in three seconds: until a load has succeeded, a save could replace the stored
    // document with one that never held its contents.
    EXPECT_EQ(JoinRequests(*game), 0);
    EXPECT_EQ(StoredValue(*server, token, "Probe"), 1);

    game->LoadAtLogin();  // the login-time load succeeds this time: the server's document wins
    // The early write of 2 is dropped, and the document counts as unchanged, so 2 will not be sent
    // later either.
    EXPECT_EQ(Data().GetData<int32_t>("Probe"), 1);
    EXPECT_FALSE(Data().isDirty());
}

TEST_F(DataManagerTest, ACoinChangeGoesOutAtOnceWithTheDocumentAndItsAnswerIsReported) {
    const std::string token = ReturningPlayer(Document(R"({"Probe":1})"), 100);
    StartGame(token, 100);
    game->LoadAtLogin();
    // Gets the once-per-run load out of the way, so that the answer counted below belongs to the
    // coin change.
    game->Run(1.1f);

    // The balance is set locally first; SendCoinBalance takes no amount, so 100 + 25 has to be in
    // place before the call.
    CoinBalance::Set(CoinBalance::Get() + 25);
    int answers = 0;
    Data().SendCoinBalance([&] { ++answers; });
    ASSERT_TRUE(game->Settle());  // no game time passes: it did not wait for the periodic save
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(ReadStoredGame(*server, token).coins, 125);
}

}  // namespace
