// The login from a deep link to the main scene, against the real platform server on loopback.
#include "sdk/login/process_deep_link_mngr.h"

#include "admin.h"
#include "engine/core/game_object.h"
#include "engine/core/key_value_store.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/android/android_bridge.h"
#include "sdk/api/api_connection.h"
#include "sdk/login/login_data_source.h"
#include "sdk/login/login_scene.h"
#include "sdk/manager/status_popup.h"
#include "sdk/manager/zenko_sdk_manager.h"
#include "tests/platform/support/loopback_server.h"
#include "tests/sdk/support/sdk_harness.h"
#include "tests/server/test_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace {

using ZenkoSDK::ProcessDeepLinkMngr;
using ZenkoSDK::ZenkoSDKManager;
using Status = ProcessDeepLinkMngr::Status;

// The package whose presence decides between the connect panel and the download panel; the store
// link in the update test ends in the same id.
constexpr const char* kLauncherId = "com.zenko.launcher";

// Stand-in of the start-up scene: it goes on to the menu as the real one does.
class InitStandIn : public engine::Component {
public:
    // Every start of Init leads on to one load of Menu, so a login that loads Init twice would
    // show in both counts.
    void OnStart() override { engine::SceneManager::LoadScene("Menu"); }
};

// Each test gets its own platform server and engine. The usual order is to add a player, set up
// whatever differs (network, launcher, server state), call Open, then advance time and look at the
// manager, the store, the log and the scene counts.
class LoginFlowTest : public ::testing::Test {
protected:
    // A test that needs another installed version calls StartEngine again, which replaces this
    // engine but keeps the server and its players.
    void SetUp() override { StartEngine(twofold_server::AppVersion()); }

    void StartEngine(const std::string& appVersion) {
        // Assigning the new harness alone would not do, because make_unique builds it before the
        // old one is destroyed.
        sdk.reset();  // one engine at a time
        loads.clear();
        sdk = std::make_unique<sdktest::SdkHarness>(appVersion);
        // Points the SDK at this test's server. A test may call Configure again, as long as it
        // does so before Open.
        ZenkoSDK::ApiConnection::Configure(server.Server().Url(), server.Secret());
        engine::SceneManager::ClearBuildList();
        engine::SceneManager::Register("Login", BuildLoginScene);
        engine::SceneManager::Register("Init",
                                       [](engine::Scene&) { engine::GameObject::Create("Init")->AddComponent<InitStandIn>(); });
        engine::SceneManager::Register("Menu", [](engine::Scene&) { engine::GameObject::Create("Menu"); });
        // Counts loads by scene name, whatever the mode. The null owner ties the callback to no
        // engine object, and it writes into the fixture through the captured this.
        engine::SceneManager::SceneLoaded().Add(engine::Callback<engine::Scene*, engine::LoadSceneMode>::Make(
            static_cast<engine::Object*>(nullptr), "count",
            [this](engine::Scene* s, engine::LoadSceneMode) { ++loads[s->Name()]; }));
    }

    // Opens the game with `url` as the launcher would.
    void Open(const std::string& url) {
        // The URL has to be set before the Login scene loads, so that the login manager finds it
        // when it starts. The frame after the load gives the scene time to come up.
        engine::Application::SetAbsoluteURL(url);
        engine::SceneManager::LoadScene("Login");
        sdk->H().Frame();
        // ASSERT_NE returns from the function it stands in, which works only because Open returns
        // void.
        ASSERT_NE(Manager(), nullptr);
    }
    ProcessDeepLinkMngr* Manager() { return ProcessDeepLinkMngr::Instance(); }
    std::string Link(const std::string& token) { return twofold_server::kDeepLinkPrefix + token; }
    // A player who has played before: the platform lists the game for them.
    std::string ReturningPlayer(const std::string& name) {
        // The join goes to the server directly and not through the SDK, so the game is already
        // listed when the login under test begins. Both calls use 120 coins, the number expected
        // in userCoin later, and the config is the document that shows up in the "First Data" log
        // line.
        std::string token = server.AddPlayer(name, 120);
        EXPECT_EQ(server.Join(token, {{"coin", 120}, {"config", {{"Collection", nlohmann::json::object()}}}}).status, 200);
        return token;
    }
    std::string ShownStatusTitle() {
        auto* popup = ZenkoSDKManager::Instance()->ShownStatusPopup();
        // Without a popup the title is empty, so a comparison fails with readable text.
        if (!popup) return "";
        return popup->GetComponent<ZenkoSDK::StatusPopup>()->TitleText->text;
    }
    // Looks through the lines of every log level, and finds the text anywhere in a line.
    bool LogMentions(const std::string& secret) {
        for (const auto& line : sdk->H().Log().Lines())
            if (line.text.find(secret) != std::string::npos) return true;
        return false;
    }

    // Declared before sdk and therefore destroyed after it: the engine and its requests end while
    // the server still exists.
    twofold_server::testing::TestServer server;
    std::unique_ptr<sdktest::SdkHarness> sdk;
    std::map<std::string, int> loads;
};

TEST_F(LoginFlowTest, AValidLinkOfAReturningPlayerReachesInitAndMenuOnceAboutThreeSecondsAfterTheAnswers) {
    const std::string token = ReturningPlayer("mira");
    Open(Link(token));
    ASSERT_TRUE(sdk->Settle());
    EXPECT_TRUE(Manager()->processStarted);
    EXPECT_EQ(Manager()->CurrentStatus(), Status::None);
    EXPECT_TRUE(Manager()->InitPanel->ActiveSelf());

    // 2.9 and then 0.3 more seconds enclose the three-second wait: Init must not be loaded at 2.9
    // and must be loaded by 3.2.
    sdk->H().Seconds(2.9f);
    EXPECT_EQ(loads["Init"], 0);
    sdk->Advance(0.3f);
    EXPECT_EQ(loads["Init"], 1);
    sdk->Advance(5);  // both login paths have long answered
    EXPECT_EQ(loads["Init"], 1);
    EXPECT_EQ(loads["Menu"], 1);
    EXPECT_TRUE(Manager()->LoadedOnce());
    EXPECT_FALSE(Manager()->LoginCanvas->ActiveSelf()) << "the signing-in panel must not cover the game";
    // Two login paths can both answer, but only one of them may take the player into the game.
    EXPECT_EQ(sdk->H().Log().Count("Loaded From Deeplink"), 1);

    EXPECT_EQ(engine::Store::GetString("localUserName"), "mira");
    EXPECT_EQ(engine::Store::GetString("access_token"), token);
    EXPECT_FALSE(engine::Store::GetString("refresh_token").empty());
    EXPECT_EQ(ZenkoSDKManager::userCoin, 120);
    EXPECT_FALSE(LogMentions(token)) << "an access token reached the log";
}

TEST_F(LoginFlowTest, AFirstTimePlayerLogsInThroughTheJoinAloneAndIsThenListedForTheGame) {
    // Only added, not joined, so the platform does not list the game for this player yet.
    const std::string token = server.AddPlayer("newcomer", 40);
    Open(Link(token));
    sdk->Advance(4);
    EXPECT_EQ(loads["Init"], 1);
    EXPECT_EQ(loads["Menu"], 1);
    // No document loader in this scene: the join carried the platform's own (empty) config.
    EXPECT_TRUE(sdk->H().Log().Contains(engine::LogLevel::Warning, "First Data null"));
    // Asks the server itself. As the test never joined the player, the one listed game must come
    // from the login.
    auto me = server.Get("/authenticate/me", token);
    ASSERT_EQ(me.status, 200);
    EXPECT_EQ(me.body["user"]["games"].size(), 1u);
}

// Holds the login until the test hands over the document, as the game's data loader does.
class DocumentLoader : public ZenkoSDK::LoginDataSource {
public:
    using LoginDataSource::DeliverLoginData;
};

TEST_F(LoginFlowTest, TheLoginWaitsForALiveDataSourceAndJoinsWithItsDocument) {
    const std::string token = ReturningPlayer("ada");
    Open(Link(token));
    // The loader has to exist before time moves on, so that the login finds a live data source to
    // wait for.
    auto* loader = engine::GameObject::Create("FirstDataChecker")->AddComponent<DocumentLoader>();
    // Longer than the roughly three seconds a login needs, so no load of Init means that it waits
    // and is not merely slow.
    sdk->Advance(5);
    EXPECT_EQ(loads["Init"], 0) << "the login went on without the game data";
    const std::string document = R"({"Collection":{"PlayerData":{"Exp":40}}})";
    // Callable from here because the using-declaration in DocumentLoader makes it public.
    loader->DeliverLoginData(document);
    sdk->Advance(4);
    EXPECT_EQ(loads["Init"], 1);
    auto me = server.Get("/authenticate/me", token);
    // Compares parsed JSON, so spacing and the order of keys do not matter. The stored config was
    // {"Collection":{}} before, so the login's join must have replaced it.
    EXPECT_EQ(me.body["user"]["games"][0]["config"], nlohmann::json::parse(document));
}

struct NoTokenCase {
    const char* url;  // as the app was opened
    bool launcherInstalled;
    Status expected;
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LinkWithoutTokenTest : public LoginFlowTest, public ::testing::WithParamInterface<NoTokenCase> {};

TEST_P(LinkWithoutTokenTest, ShowsTheConnectPanelWithTheLauncherAndTheDownloadPanelWithout) {
    // Set before the link is opened, so that it already holds when the manager chooses its panel.
    platform::AndroidBridge::SetPackageInstalled(kLauncherId, GetParam().launcherInstalled);
    Open(GetParam().url);
    sdk->Advance(4);
    EXPECT_EQ(Manager()->CurrentStatus(), GetParam().expected);
    // Each panel is expected to be active exactly when its own status is, so every case shows one
    // of the two and hides the other.
    EXPECT_EQ(Manager()->ConnectWithZenkoPanel->ActiveSelf(), GetParam().expected == Status::NotLoggedInWithLauncher);
    EXPECT_EQ(Manager()->DownloadPanel->ActiveSelf(), GetParam().expected == Status::NoApp);
    EXPECT_FALSE(Manager()->InitPanel->ActiveSelf());
    EXPECT_FALSE(Manager()->processStarted);
    EXPECT_EQ(loads["Init"], 0);
}

// The last link does have a query, but its key is "token" and not "access_token", so it counts as
// having none. The cases are named by index because a test name may not contain the characters of
// a link.
INSTANTIATE_TEST_SUITE_P(Links, LinkWithoutTokenTest,
                         ::testing::Values(NoTokenCase{"", true, Status::NotLoggedInWithLauncher},
                                           NoTokenCase{"", false, Status::NoApp},
                                           NoTokenCase{"twofold://open", true, Status::NotLoggedInWithLauncher},
                                           NoTokenCase{"twofold://open?x=1&token=abc", false, Status::NoApp}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(LoginFlowTest, ARejectedTokenShowsTheLauncherStatusAndStoresNoUser) {
    platform::AndroidBridge::SetPackageInstalled(kLauncherId, true);
    // The link is well formed, so the token is sent and the platform is the one to refuse it.
    Open(Link("tfa_not-a-token"));
    sdk->Advance(4);
    EXPECT_EQ(Manager()->CurrentStatus(), Status::NotLoggedInWithLauncher);
    EXPECT_TRUE(sdk->H().Log().Contains(engine::LogLevel::Warning, "Api Connection a.Failed"));
    EXPECT_FALSE(engine::Store::HasKey("localUserName"));
    // The token must not be kept after a refusal, and neither must a user name when the answer
    // carries none.
    EXPECT_FALSE(engine::Store::HasKey("access_token"));
    EXPECT_FALSE(Manager()->processStarted);
}

TEST_F(LoginFlowTest, AnEmptyAccessTokenIsCheckedWithThePlatformAndItsRefusalIsLogged) {
    platform::AndroidBridge::SetPackageInstalled(kLauncherId, true);
    Open("twofold://open?access_token=");
    // Already logged after the single frame in Open: an empty token starts the online check, where
    // a link without the key only shows a panel.
    EXPECT_TRUE(sdk->H().Log().Contains("CheckInternetConnection => true"));
    sdk->Advance(4);
    EXPECT_TRUE(sdk->H().Log().Contains(engine::LogLevel::Warning, "Api Connection a.Failed"));
    // The two spaces belong to the log format; the locked account below has its message right
    // after them.
    EXPECT_TRUE(sdk->H().Log().ContainsSubstring("\nError Message:  "));
    EXPECT_EQ(Manager()->CurrentStatus(), Status::NotLoggedInWithLauncher);
    EXPECT_FALSE(Manager()->processStarted);
    EXPECT_FALSE(engine::Store::HasKey("access_token"));
    EXPECT_EQ(loads["Init"], 0);
}

TEST_F(LoginFlowTest, ARejectionThatCarriesAUserStillStoresTheUserName) {
    // Gives the same refusal to every request, whatever its path, so both login paths receive a
    // 403 with a user in the body.
    testsupport::LoopbackServer refusing([](const testsupport::StubRequest&) {
        testsupport::StubReply r;
        r.status = 403;
        r.reason = "Forbidden";
        r.headers = {{"Content-Type", "application/json"}};
        r.body = R"({"success":false,"message":"account locked","user":{"username":"locked.out"}})";
        return r;
    });
    // SetUp has already configured the real server, so this must come after it and before Open
    // sends the first request.
    ZenkoSDK::ApiConnection::Configure(refusing.BaseUrl(), server.Secret());
    Open(Link("tfa_anything"));
    sdk->Advance(4);
    EXPECT_EQ(engine::Store::GetString("localUserName"), "locked.out");
    // The launcher is not marked as installed in this test, so the refusal ends in NoApp.
    EXPECT_EQ(Manager()->CurrentStatus(), Status::NoApp);
    EXPECT_TRUE(sdk->H().Log().Contains(engine::LogLevel::Warning, "\nError Message:  account locked"));
}

TEST_F(LoginFlowTest, MaintenanceShowsItsPopupAndStopsTheLoginEvenWithMatchingVersions) {
    const std::string token = ReturningPlayer("bo");
    // The token is valid and the versions match, which leaves this switch as the only thing that
    // can stop the login.
    twofold_server::SetMaintenance(server.Server().Dir().root, true);
    Open(Link(token));
    sdk->Advance(6);
    EXPECT_EQ(ShownStatusTitle(), "Back soon");
    // The popup holds the game's time at zero while it is up.
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(loads["Init"], 0);

    // Its button opens the launcher and leaves the game.
    platform::AndroidBridge::SetPackageInstalled(kLauncherId, true);
    ZenkoSDKManager::Instance()->ShownStatusPopup()->GetComponent<ZenkoSDK::StatusPopup>()->ActionButton->onClick.Raise();
    // With the launcher installed its game link is opened; the update test installs none and ends
    // at the store page.
    EXPECT_EQ(engine::Application::OpenedUrls().back(), ZenkoSDKManager::Instance()->zenkoSDKSettings().ZenkoLauncherGameLink);
    EXPECT_TRUE(sdk->H().GetEngine().QuitRequested());
}

TEST_F(LoginFlowTest, ARequiredVersionThatDiffersFromTheInstalledOneShowsTheUpdatePopup) {
    StartEngine("1.0.0");
    const std::string token = ReturningPlayer("cy");
    // "1.0" is required and "1.0.0" is installed. The two differ as text, and that is enough for
    // the popup even though they could be read as the same version.
    twofold_server::SetVersion(server.Server().Dir().root, "twofold", "1.0");
    Open(Link(token));
    sdk->Advance(6);
    EXPECT_EQ(ShownStatusTitle(), "Update needed");
    EXPECT_EQ(loads["Init"], 0);
    ZenkoSDKManager::Instance()->ShownStatusPopup()->GetComponent<ZenkoSDK::StatusPopup>()->ActionButton->onClick.Raise();
    EXPECT_EQ(engine::Application::OpenedUrls().back(), "market://details?id=com.zenko.launcher");
}

TEST_F(LoginFlowTest, NoNetworkShowsTheNoConnectionPopupAndSendsNothingUntilTheNetworkIsBack) {
    const std::string token = ReturningPlayer("dee");
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    Open(Link(token));
    // Open has run one frame by now, so a request sent without looking at the network first would
    // be in flight here.
    EXPECT_EQ(platform::HttpClient::Instance().InFlight(), 0u);
    sdk->Advance(4);
    EXPECT_EQ(ShownStatusTitle(), "No connection");
    EXPECT_TRUE(sdk->H().Log().Contains("CheckInternetConnection => false"));
    EXPECT_FALSE(Manager()->processStarted);

    // The popup's button, pressed on screen: no settings program on this PATH, the network is back.
    const char* oldPath = std::getenv("PATH");
    // Copied because a later setenv may invalidate the pointer from getenv. PATH belongs to the
    // whole process, so it is put back right after the tap for the tests that follow.
    const std::string savedPath = oldPath ? oldPath : "";
    ::setenv("PATH", "", 1);
    // The network has to be back before the button is pressed, since the popup is expected to be
    // gone one frame later.
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    auto* button = ZenkoSDKManager::Instance()->ShownStatusPopup()->GetComponent<ZenkoSDK::StatusPopup>()->ActionButton.Get();
    // Goes through screen input at the button's centre, unlike the tests that raise onClick, so
    // the button must also be visible and reachable.
    sdk->H().Tap(button->GetComponent<engine::RectTransform>()->ScreenRect().Center());
    ::setenv("PATH", savedPath.c_str(), 1);
    sdk->H().Frame();
    EXPECT_EQ(ZenkoSDKManager::Instance()->ShownStatusPopup(), nullptr);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);

    // Resuming the app runs the link again, and this time the login goes through.
    sdk->H().GetEngine().SetAppPaused(true);
    sdk->Advance(5);
    EXPECT_EQ(loads["Init"], 1);
}

TEST_F(LoginFlowTest, ALaterLinkAfterTheGameRunsChecksTheTokenButNeverJoinsAgain) {
    const std::string token = ReturningPlayer("eli");
    Open(Link(token));
    sdk->Advance(5);
    ASSERT_EQ(loads["Init"], 1);
    // Joins are counted by the log line that carries the document. The number is taken after the
    // first login, so any increase would come from the second link.
    const int joinsBefore = sdk->H().Log().Count("First Data {\"Collection\":{}}");
    // Reaches the running game without loading the Login scene again, so it is the manager kept
    // from the first login that handles it.
    engine::Application::ActivateDeepLink(Link(token));
    sdk->Advance(5);
    EXPECT_EQ(sdk->H().Log().Count("First Data {\"Collection\":{}}"), joinsBefore);
    EXPECT_EQ(loads["Init"], 1);
    EXPECT_FALSE(Manager()->LoginCanvas->ActiveSelf());
}

TEST_F(LoginFlowTest, ASecondManagerInALaterSceneDestroysItself) {
    // No token, so no login moves on to another scene in between.
    Open("");
    auto* first = Manager();
    engine::SceneManager::LoadScene("Login");
    // More than one frame, because the scene has to load and the second manager then has to be
    // removed.
    sdk->H().Frames(2);
    EXPECT_EQ(Manager(), first);
    EXPECT_EQ(engine::FindAllComponents<ProcessDeepLinkMngr>(true).size(), 1u);
}

}  // namespace
