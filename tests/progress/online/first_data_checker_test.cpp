// The login with the first data checker in its scene: the player's document is loaded before the
// login joins the game with it.
#include "progress/online/first_data_checker.h"

#include "admin.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/key_value_store.h"
#include "engine/core/scene.h"
#include "progress/online/data_manager.h"
#include "sdk/login/login_scene.h"
#include "sdk/login/process_deep_link_mngr.h"
#include "sdk/manager/zenko_sdk_manager.h"
#include "tests/progress/support/progress_harness.h"
#include "tests/server/test_server.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using progresstest::GameRun;
using progresstest::ReadStoredGame;
using twofold_server::FaultAction;
using twofold_server::FaultRule;
using ZenkoSDK::ProcessDeepLinkMngr;

// Runs the login scene against a test server and counts scene loads by name, so a test can tell
// from the count of Init whether the login finished and went on into the game.
class FirstDataCheckerTest : public progresstest::PlatformSuite {
protected:
    // Opens the game from the launcher's link, with the data checker added to the login scene.
    void Open(const std::string& token) {
        // The run gets no player of its own here; the token comes in through the link set further
        // down.
        game = std::make_unique<GameRun>(*server, "", 0);
        engine::SceneManager::ClearBuildList();
        engine::SceneManager::Register("Login", [](engine::Scene& s) {
            BuildLoginScene(s);
            AddFirstDataChecker();
        });
        // Init holds just one object, so reaching it shows that the login is over without starting
        // the game's own content.
        engine::SceneManager::Register("Init", [](engine::Scene&) { engine::GameObject::Create("Init"); });
        // The handler is added before the first LoadScene so that no load is missed. It captures
        // the fixture and writes to its map, so it must not run after the map is gone.
        engine::SceneManager::SceneLoaded().Add(engine::Callback<engine::Scene*, engine::LoadSceneMode>::Make(
            static_cast<engine::Object*>(nullptr), "count",
            [this](engine::Scene* s, engine::LoadSceneMode) { ++loads[s->Name()]; }));
        // The link has to be in place before the login scene loads, since it is what brings the
        // token.
        engine::Application::SetAbsoluteURL(twofold_server::kDeepLinkPrefix + token);
        engine::SceneManager::LoadScene("Login");
        game->H().Frame();
    }
    ProcessDeepLinkMngr* Login() { return ProcessDeepLinkMngr::Instance(); }

    // The run is ended here because members are destroyed in reverse order: left to the
    // destructor, the map of loads would go before the run whose handler writes to it.
    void TearDown() override { game.reset(); }

    std::unique_ptr<GameRun> game;
    std::map<std::string, int> loads;
};

// The document is followed through each place it passes: the text handed to the login, the values
// the data manager serves, and the copy on the server after the join. A join sent before the load
// had finished could not carry the stored document back.
TEST_F(FirstDataCheckerTest, AReturningPlayersDocumentIsLoadedBeforeTheLoginJoinsWithIt) {
    const nlohmann::json document = nlohmann::json::parse(R"({"Collection":{"Probe":4}})");
    const std::string token = ReturningPlayer(document);
    Open(token);
    game->Run(4);
    EXPECT_EQ(loads["Init"], 1);
    EXPECT_TRUE(game->H().Log().Contains(engine::LogLevel::Warning, "Data Loaded From First Data Checker!"));
    EXPECT_TRUE(Login()->isDataLoaded);
    EXPECT_EQ(nlohmann::json::parse(ProcessDeepLinkMngr::data), document);
    EXPECT_EQ(DataManager::Instance()->GetData<int32_t>("Probe"), 4);
    EXPECT_EQ(ReadStoredGame(*server, token).config, document) << "the login's join wrote back what it loaded";
}

// Two accounts with different documents and coins make a mix-up visible whichever way it goes. The
// second link must leave the token, name, coins and document of the first player in place, and the
// unsent changes must still reach the first account.
TEST_F(FirstDataCheckerTest, ALinkOfAnotherPlayerWhilePlayingIsRefusedAndEachPlayersProgressStaysInTheirAccount) {
    const nlohmann::json documentA = nlohmann::json::parse(R"({"Collection":{"Probe":1}})");
    const nlohmann::json documentB = nlohmann::json::parse(R"({"Collection":{"Probe":100}})");
    const std::string tokenA = ReturningPlayer(documentA, 70);
    const std::string tokenB = ReturningPlayer(documentB, 900);
    Open(tokenA);
    game->Run(4);
    // The first login has to be complete, or the second link would arrive during a login instead
    // of during play.
    ASSERT_EQ(loads["Init"], 1);
    const std::string nameA = engine::Store::GetString("localUserName");

    // A plays on: a change and a coin gain not yet sent when B's link arrives (a second launch hands it over).
    DataManager::Instance()->SaveData("Probe", 2);
    // The stored count is 70, so finding 75 on the server later proves that the gain was sent.
    ZenkoSDK::ZenkoSDKManager::userCoin = 75;
    engine::Application::ActivateDeepLink(twofold_server::kDeepLinkPrefix + tokenB);
    game->Run(4);

    EXPECT_TRUE(game->H().Log().ContainsSubstring("A link of another player"));
    EXPECT_EQ(engine::Store::GetString("access_token"), tokenA);
    EXPECT_EQ(engine::Store::GetString("localUserName"), nameA);
    EXPECT_EQ(ZenkoSDK::ZenkoSDKManager::userCoin, 75);
    EXPECT_EQ(DataManager::Instance()->GetData<int32_t>("Probe"), 2) << "A's document stays in memory";
    const auto storedA = ReadStoredGame(*server, tokenA);
    EXPECT_EQ(storedA.config, nlohmann::json::parse(R"({"Collection":{"Probe":2}})")) << "A's change reached A's account";
    EXPECT_EQ(storedA.coins, 75);
    const auto storedB = ReadStoredGame(*server, tokenB);
    EXPECT_EQ(storedB.config, documentB) << "nothing of A's reached B's account";
    EXPECT_EQ(storedB.coins, 900);

    // A goes on saving into A's account.
    DataManager::Instance()->SaveData("Probe", 3);
    game->Run(2);
    // One more save shows that the refused link did not stop saving or turn it towards the other
    // account.
    EXPECT_EQ(ReadStoredGame(*server, tokenA).config, nlohmann::json::parse(R"({"Collection":{"Probe":3}})"));
    EXPECT_EQ(ReadStoredGame(*server, tokenB).config, documentB);
}

TEST_F(FirstDataCheckerTest, ANewPlayersFirstSaveAfterTheLoginCreatesTheirDocument) {
    const std::string token = NewPlayer(40);
    Open(token);
    // Waiting for the flag places the save after the load but possibly before the join, the moment
    // at which a new document could be lost.
    ASSERT_TRUE(game->RunUntil([&] { return Login()->isDataLoaded; }, 2));
    // Saves wait for the login's join (which carries the document as it was handed over).
    DataManager::Instance()->SaveData("Probe", 1);
    game->Run(5);
    EXPECT_EQ(loads["Init"], 1);
    const auto stored = ReadStoredGame(*server, token);
    EXPECT_TRUE(stored.listed);
    EXPECT_EQ(stored.config, nlohmann::json::parse(R"({"Collection":{"Probe":1}})"));
    // A clean state means that no change is still waiting to be sent.
    EXPECT_FALSE(DataManager::Instance()->isDirty());
}

TEST_F(FirstDataCheckerTest, ALoadThatFailsIsTriedAgainWithAGrowingDelayUntilItArrives) {
    const std::string token = ReturningPlayer(nlohmann::json::parse(R"({"Collection":{"Probe":4}})"));
    game = std::make_unique<GameRun>(*server, token, 100);
    // A login manager without a link, told by hand that a token was accepted.
    auto* login = engine::GameObject::Create("Login")->AddComponent<ProcessDeepLinkMngr>();
    // The checker is added while the login has not started, so the first second shows that it
    // waits instead of loading at once.
    AddFirstDataChecker();
    game->Run(1);
    EXPECT_FALSE(DataManager::Instance()->isLoaded()) << "nothing loads before the login has a token";

    // The fault is set before the login is marked as started, because the first try follows at
    // once and must already fail.
    server->Server().DevFaults().Set(FaultRule{0, FaultAction::Error, "/authenticate/me", 2});
    login->processStarted = true;
    game->Run(2.5f);  // tried at once and 1 s later; the third try is 2 s after the second
    EXPECT_FALSE(login->isDataLoaded);
    EXPECT_EQ(game->H().Log().Count("FirstDataChecker: the game data did not load; trying again in 2 s"), 1);
    // The tries fall at about 0, 1 and 3 s. The run stands at 2.5 s here, so one more second is
    // enough for the third.
    ASSERT_TRUE(game->RunUntil([&] { return login->isDataLoaded; }, 1));
    EXPECT_EQ(DataManager::Instance()->GetData<int32_t>("Probe"), 4);
}

TEST_F(FirstDataCheckerTest, AnUnreadableStoredDocumentIsJoinedBackUnchanged) {
    // An array is valid JSON but not a shape that GameData accepts. The login must neither lock
    // the player out nor replace the stored value with an empty document.
    const nlohmann::json unreadable = nlohmann::json::parse(R"([1,2,3])");
    const std::string token = ReturningPlayer(unreadable);
    Open(token);
    game->Run(5);
    EXPECT_EQ(loads["Init"], 1) << "the player still gets into the game";
    EXPECT_EQ(ReadStoredGame(*server, token).config, unreadable);
}

}  // namespace
