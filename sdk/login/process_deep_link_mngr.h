#pragma once
// The login scene's manager: takes the link the launcher opened the game with, checks its access token
// with the platform, waits for the game's own data (LoginDataSource), joins the game with it, stores
// the tokens and loads the main scene. Without a usable token it shows the panel that offers to go
// through the launcher, or to download it. It also watches connectivity and offers the network
// settings when there is none. One instance, which survives scene loads.
//
// A successful login reaches the main scene on two paths, each after a 3 s wait: after the join
// answer, and after the status check (maintenance flag and required game version). Only the first
// load happens. Once the game runs, later links (and every pause and resume) only check the token
// again: the login does not join a second time with the data it captured at the first login.
//
// The first token the platform accepts decides the player for the rest of the run. A later link of
// another player (a second launch, a relayed link) is refused with a warning and changes nothing: the
// document in memory, the board in the store and the balance are the first player's, and switching
// mid-run would save them into the other account. The other player plays after the game is reopened.
//
// Store keys written: "localUserName", "access_token", "refresh_token".
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "sdk/records/envelope_records.h"
#include "sdk/records/request_records.h"
#include "sdk/records/user_records.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ZenkoSDK {

class ProcessDeepLinkMngr : public engine::Component {
public:
    enum class Status : std::int32_t { None = 0, NoApp = 1, NotLoggedInWithLauncher = 2 };

    static constexpr float SCENE_LOAD_DELAY = 3;  // seconds of scaled time before the main scene loads
    static constexpr const char* ACCESS_TOKEN_KEY = "access_token";
    static constexpr const char* REFRESH_TOKEN_KEY = "refresh_token";
    static constexpr const char* LOCAL_USER_NAME_KEY = "localUserName";
    static constexpr const char* NO_LINK = "[none]";

    // The single manager, or null.
    static ProcessDeepLinkMngr* Instance();

    // The deep-link handler: also subscribed to engine::Application::DeepLinkActivated.
    void onDeepLinkActivated(const std::string& url);
    // Logs in with the preset token `_accessToken` (a development control of the login scene).
    void onLogin();
    bool IsAppInstalled(const std::string& bundleID);
    void DownloadButton();          // opens the launcher's store page
    void ConnectWithZenkoButton();  // opens the launcher (or, when asking for it fails, its store page)
    // True when the device has a network; otherwise shows the no-connection popup and returns false.
    bool CheckInternetConnection();
    // False (with the maintenance or update popup shown) when the game must not be played now.
    bool CheckStatus(const UserResponse& userResponse);

    Status CurrentStatus() const { return status; }
    bool LoadedOnce() const { return loadedOnce; }

    // The player's platform coins from their decimal text, truncated toward zero ("12.9" is 12, "-0.5"
    // is 0); missing or unreadable text is 0, and values beyond int32 are clamped.
    static std::int32_t CoinFromText(const std::optional<std::string>& coin);

    // The game data document's JSON text, set by the LoginDataSource just before isDataLoaded; sent
    // as the join call's configuration.
    static inline std::string data;

    std::string deeplinkURL;      // the last link handled, NO_LINK when the app started without one
    bool isDataLoaded = false;    // set once by the LoginDataSource
    bool processStarted = false;  // a token was accepted; the LoginDataSource starts loading then
    std::string _accessToken;     // preset token for onLogin; empty: none

    // Set in the scene.
    engine::Handle<engine::GameObject> DownloadPanel;
    engine::Handle<engine::GameObject> ConnectWithZenkoPanel;
    engine::Handle<engine::GameObject> InitPanel;
    // Holds the three panels; hidden once the game runs while the login has nothing to ask the player.
    engine::Handle<engine::GameObject> LoginCanvas;

    void OnCreate() override;
    void OnDestroy() override;
    void OnAppPause(bool paused) override;

private:
    void UpdateStatus(Status s);
    Status LauncherStatus();
    void RefreshLoginCanvas();
    void OnTokenChecked(const UserResponse& answer, const std::string& linkToken);
    void OnJoined(const Response<UserLogin>& response);
    void OnLoginCallFailed(const UserResponse& answer);
    void StoreTokens(const UserResponse& answer);
    void OpenNetworkSettings();
    void LoadMainScene();
    engine::Routine WaitUntilSlugIsOk(UserResponse userResponse, std::string accessToken);
    engine::Routine SceneLoader(float waitTime, std::function<void()> action);

    Status status = Status::None;
    UserResponse slugResponse;  // the token check the login routine started from
    std::string slugAccessToken;
    std::optional<std::int32_t> playingUserId;  // the player of this run: set by the first accepted token
    bool loadedOnce = false;
    bool isPrimary = false;  // this is the Instance (a second manager destroys itself)
};

}  // namespace ZenkoSDK
