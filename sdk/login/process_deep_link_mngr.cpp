/*
 * Takes the player from an opening link to the main scene and shows the panel that fits each
 * stage. Links come in at creation, from the deep-link event and on app pause, and all go to
 * onDeepLinkActivated. It has the token checked by GetMe; OnTokenChecked stores the result and
 * starts WaitUntilSlugIsOk, which waits for the game's data and joins the game. The join path and,
 * for players who already have the game, a status check both lead to SceneLoader, where loadedOnce
 * lets only the first one load the scene. ZenkoSDKManager must exist before any of this runs.
 */
#include "sdk/login/process_deep_link_mngr.h"

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/key_value_store.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_instance.h"
#include "engine/core/world.h"
#include "platform/android/android_bridge.h"
#include "sdk/api/api_connection.h"
#include "sdk/login/deep_link_query.h"
#include "sdk/login/login_data_source.h"
#include "sdk/manager/zenko_sdk_manager.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace ZenkoSDK {
namespace {
// Survives scene loads; a later copy destroys its object.
using TheInstance = engine::SceneInstance<ProcessDeepLinkMngr>;
// The login's link data goes away with the engine.
[[maybe_unused]] const bool kDataReset = engine::ResetWithEngine([] { ProcessDeepLinkMngr::data.clear(); });

// The pointer leads into the answer and is valid only as long as that answer lives. Null covers a
// missing user, a missing list and a slug that is not in it.
const Game* FindGame(const UserResponse& answer, const std::string& slug) {
    if (!answer.user || !answer.user->games) return nullptr;
    for (const Game& g : *answer.user->games)
        if (g.game_slug && *g.game_slug == slug) return &g;
    return nullptr;
}

// The answer's access token, or the one the request was made with when the answer carries none.
std::string AccessTokenOf(const UserResponse& answer, const std::string& fallback) {
    // An empty token counts as none, so the token that just passed the check is kept.
    if (answer.tokens && answer.tokens->access_token && !answer.tokens->access_token->empty())
        return *answer.tokens->access_token;
    return fallback;
}

// Asked again on each test of the login's wait, so a source that disappears meanwhile ends the
// wait.
bool AnyLiveDataSource() { return engine::FindAnyComponent<LoginDataSource>() != nullptr; }

}  // namespace

ProcessDeepLinkMngr* ProcessDeepLinkMngr::Instance() { return TheInstance::Get(); }

// Reads the balance as a decimal number and cuts it to a whole one: "12.9" gives 12, "1e3" gives
// 1000 and "3000000000" is held at 2147483647. Missing text, trailing characters as in "12abc" and
// a leading space give 0.
std::int32_t ProcessDeepLinkMngr::CoinFromText(const std::optional<std::string>& coin) {
    if (!coin || coin->empty()) return 0;
    const char* begin = coin->data();
    const char* end = begin + coin->size();
    // from_chars accepts a minus sign but no plus sign.
    if (*begin == '+') ++begin;
    double value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    if (ec != std::errc() || ptr != end || std::isnan(value)) return 0;
    value = std::trunc(value);
    // Compared as doubles before the cast, because casting a value outside the range of int32 is
    // undefined behaviour.
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

void ProcessDeepLinkMngr::OnCreate() {
    UpdateStatus(Status::None);
    if (!TheInstance::Claim(this)) {
        engine::GameObject::Destroy(&Owner());
        return;
    }
    // Set only after the claim, so that a refused copy does not remove the first one's
    // registrations in its OnDestroy.
    isPrimary = true;
    engine::Application::DeepLinkActivated().Add(
        engine::Callback<std::string>::Make(this, "onDeepLinkActivated", [this](std::string url) { onDeepLinkActivated(url); }));
    ApiConnection::SetConnectivityCheck([] {
        if (auto* manager = Instance()) manager->CheckInternetConnection();
    });
    // The link that started the game is read here; links opened while it runs come through the
    // event above.
    const std::string& url = engine::Application::AbsoluteURL();
    if (url.empty()) {
        deeplinkURL = NO_LINK;
        UpdateStatus(LauncherStatus());
    } else {
        onDeepLinkActivated(url);
    }
    // Requests and routines of the login must outlive the change to the main scene.
    engine::DontDestroyOnLoad(&Owner());
}

void ProcessDeepLinkMngr::OnDestroy() {
    if (!isPrimary) return;
    // The function differs from the one added in OnCreate, so only the owner and the name can
    // identify the registration; keep both the same in the two places.
    engine::Application::DeepLinkActivated().Remove(
        engine::Callback<std::string>::Make(this, "onDeepLinkActivated", [](std::string) {}));
    ApiConnection::SetConnectivityCheck({});
}

void ProcessDeepLinkMngr::OnAppPause(bool paused) {
    if (!isPrimary) return;
    // The player may have used the launcher or the network settings meanwhile, so the link and the
    // connection are looked at afresh.
    onDeepLinkActivated(engine::Application::AbsoluteURL());
    CheckInternetConnection();
}

void ProcessDeepLinkMngr::onDeepLinkActivated(const std::string& url) {
    deeplinkURL = url;
    const std::optional<std::string> token = DeepLinkAccessToken(url);
    if (!token) {
        UpdateStatus(LauncherStatus());
        return;
    }
    UpdateStatus(Status::None);
    // When offline, the popup is the way on, and the signing-in panel stays behind it.
    if (!CheckInternetConnection()) {
        engine::Log::Info("CheckInternetConnection => false");
        return;
    }
    engine::Log::Info("CheckInternetConnection => true");
    engine::Handle<ProcessDeepLinkMngr> self(this);
    // The answer comes from a later Poll, hence the handle. The token is copied because the answer
    // may carry none.
    ApiConnection::GetMe<UserResponse>(*token, [self, linkToken = *token](UserResponse answer) {
        if (self) self->OnTokenChecked(answer, linkToken);
    });
}

void ProcessDeepLinkMngr::OnTokenChecked(const UserResponse& answer, const std::string& linkToken) {
    // The progress in memory, the board in the store and the balance belong to the player who logged in
    // first; taking another player's token now would save them into that player's account.
    if (playingUserId && answer.user && answer.user->id != *playingUserId) {
        engine::Log::Warning(
            "A link of another player (user {}) was refused: user {} is playing, and their progress stays in their own "
            "account. Quit the game and open the link again to play as the other player.",
            answer.user->id, *playingUserId);
        return;
    }
    if (answer.user && answer.user->username) engine::Store::SetString(LOCAL_USER_NAME_KEY, *answer.user->username);
    if (!answer.success) {
        OnLoginCallFailed(answer);
        return;
    }
    // From here on a link of another player is refused: with user 7 playing, an answer for user 9
    // returns above before anything is stored.
    if (answer.user) playingUserId = answer.user->id;
    ZenkoSDKManager::userCoin = CoinFromText(answer.user ? answer.user->coin : std::nullopt);
    const std::string accessToken = AccessTokenOf(answer, linkToken);
    engine::Store::SetString(ACCESS_TOKEN_KEY, accessToken);
    // Data sources wait for this flag before loading the document, so the token is stored first.
    processStarted = true;
    // Once the game runs, the document captured at the first login is stale: joining with it again
    // would overwrite the player's newer progress on the platform.
    if (loadedOnce) return;
    StartRoutine(WaitUntilSlugIsOk(answer, accessToken));
}

// Both parameters are taken by value: the coroutine runs on after its caller's variables are gone,
// and game below points into this copy.
engine::Routine ProcessDeepLinkMngr::WaitUntilSlugIsOk(UserResponse userResponse, std::string accessToken) {
    if (!userResponse.success) co_return;
    slugResponse = userResponse;
    slugAccessToken = accessToken;
    engine::Log::Warning("Wait Until Is Data Loaded ");
    co_await engine::WaitUntil{[this] { return isDataLoaded || !AnyLiveDataSource(); }};
    const ZenkoSDKSettings& settings = ZenkoSDKManager::Instance()->zenkoSDKSettings();
    const Game* game = FindGame(userResponse, settings.GameSlug);
    if (!isDataLoaded) {
        // Nothing in the game loads the player's document: join with what the platform already holds
        // (null for a first login), so the join never replaces stored progress with an empty document.
        data = game ? game->config.dump() : "null";
    }
    engine::Log::Warning("First Data {}", data);
    engine::Handle<ProcessDeepLinkMngr> self(this);
    ApiConnection::JoinGame<Response<UserLogin>>(::JoinGame(ZenkoSDKManager::userCoin, data), settings.GameSlug, accessToken,
                                                 [self](Response<UserLogin> response) {
                                                     if (self) self->OnJoined(response);
                                                 });
    // The game list is the one of this answer: a game the player has not joined before completes
    // through the join path alone.
    if (!game) co_return;
    // Runs beside the join without waiting for it. Here CheckStatus can hold back this path's load
    // with a popup.
    ApiConnection::GetMe<UserResponse>(accessToken, [self](UserResponse answer) {
        if (!self) return;
        if (!answer.success) {
            self->OnLoginCallFailed(answer);
            return;
        }
        self->StoreTokens(answer);
        if (self->CheckStatus(answer))
            self->StartRoutine(self->SceneLoader(SCENE_LOAD_DELAY, [self] {
                if (self) self->LoadMainScene();
            }));
    });
}

void ProcessDeepLinkMngr::OnJoined(const Response<UserLogin>& response) {
    engine::Handle<ProcessDeepLinkMngr> self(this);
    // Asks with the token saved by WaitUntilSlugIsOk; this answer decides whether the login goes
    // on and brings the tokens to store.
    ApiConnection::GetMe<UserResponse>(slugAccessToken, [self](UserResponse answer) {
        if (!self) return;
        if (!answer.success) {
            self->OnLoginCallFailed(answer);
            return;
        }
        self->StoreTokens(answer);
        self->StartRoutine(self->SceneLoader(SCENE_LOAD_DELAY, [self] {
            if (self) self->LoadMainScene();
        }));
    });
}

void ProcessDeepLinkMngr::OnLoginCallFailed(const UserResponse& answer) {
    engine::Log::Warning("Api Connection a.Failed");
    // Replaces the signing-in panel with one that has a button, so the player can start again. An
    // unanswered request ends here too, as an empty answer.
    UpdateStatus(LauncherStatus());
    engine::Log::Warning("\nError Message:  {}", answer.message.value_or(""));
}

void ProcessDeepLinkMngr::StoreTokens(const UserResponse& answer) {
    // Each token is written only when present, so an answer with one of them leaves the other
    // stored value alone.
    if (!answer.tokens) return;
    if (answer.tokens->access_token) engine::Store::SetString(ACCESS_TOKEN_KEY, *answer.tokens->access_token);
    if (answer.tokens->refresh_token) engine::Store::SetString(REFRESH_TOKEN_KEY, *answer.tokens->refresh_token);
}

engine::Routine ProcessDeepLinkMngr::SceneLoader(float waitTime, std::function<void()> action) {
    co_await engine::WaitSeconds{waitTime};
    // Tested after the wait, not before: two loaders may be waiting at once, and the first to wake
    // sets the flag that stops the second.
    if (loadedOnce) co_return;
    engine::Log::Warning("Loaded From Deeplink");
    loadedOnce = true;
    if (action) action();
}

void ProcessDeepLinkMngr::LoadMainScene() {
    engine::SceneManager::LoadScene(ZenkoSDKManager::Instance()->zenkoSDKSettings().MainSceneName);
    // The canvas survives the scene change with this object, so it has to be hidden here, now that
    // loadedOnce is set.
    RefreshLoginCanvas();
}

bool ProcessDeepLinkMngr::CheckStatus(const UserResponse& userResponse) {
    auto* sdk = ZenkoSDKManager::Instance();
    engine::Handle<ProcessDeepLinkMngr> self(this);
    // Maintenance goes before the version, so no update is asked for while the game is closed.
    if (userResponse.user && userResponse.user->under_construction) {
        sdk->ShowStatusPopup(StatusTypes::Maintenance, [self] {
            if (self) self->ConnectWithZenkoButton();
            engine::Application::Quit();
        });
        return false;
    }
    const Game* game = FindGame(userResponse, sdk->zenkoSDKSettings().GameSlug);
    // Versions are compared as text: "1.2" and "1.2.0" differ, and a newer build is refused like
    // an older one. A missing game or version also leads to the update popup.
    if (game && game->version && *game->version == engine::Application::Version()) return true;
    sdk->ShowStatusPopup(StatusTypes::UpdateGameVersion, [self] {
        if (self) self->DownloadButton();
        engine::Application::Quit();
    });
    return false;
}

bool ProcessDeepLinkMngr::CheckInternetConnection() {
    // A restored network does not close the popup here; OpenNetworkSettings does that.
    if (engine::Application::InternetReachability() != engine::NetworkReachability::NotReachable) return true;
    engine::Handle<ProcessDeepLinkMngr> self(this);
    ZenkoSDKManager::Instance()->ShowStatusPopup(StatusTypes::NoConnection, [self] {
        if (self) self->OpenNetworkSettings();
    });
    return false;
}

void ProcessDeepLinkMngr::OpenNetworkSettings() {
    std::string error;
    if (!platform::AndroidBridge::OpenNetworkSettings(error)) engine::Log::Warning("Network settings: {}", error);
    // Checked again either way: the network may be back although no settings screen could be shown.
    if (CheckInternetConnection()) ZenkoSDKManager::Instance()->HideStatusPopup();
}

bool ProcessDeepLinkMngr::IsAppInstalled(const std::string& bundleID) {
    engine::Log::Info(" ********LaunchOtherApp ");
    std::string error;
    switch (platform::AndroidBridge::QueryLaunchIntent(bundleID, error)) {
        case platform::LaunchIntentQuery::Found:
            return true;
        case platform::LaunchIntentQuery::NotFound:
            return false;
        // A failed query counts as not installed, which leads to the download panel.
        case platform::LaunchIntentQuery::Failed:
            engine::Log::Info("exception{}", error);
            return false;
    }
    return false;
}

void ProcessDeepLinkMngr::DownloadButton() {
    engine::Application::OpenURL(ZenkoSDKManager::Instance()->zenkoSDKSettings().ZenkoLauncherURL());
}

void ProcessDeepLinkMngr::ConnectWithZenkoButton() {
    const ZenkoSDKSettings& settings = ZenkoSDKManager::Instance()->zenkoSDKSettings();
    std::string error;
    if (platform::AndroidBridge::QueryLaunchIntent(settings.ZenkoLauncherBundleID, error) ==
        platform::LaunchIntentQuery::Failed) {
        engine::Log::Error("{}", error);
        engine::Application::OpenURL(settings.ZenkoLauncherURL());
        return;
    }
    engine::Application::OpenURL(settings.ZenkoLauncherGameLink);
}

// Sends the preset token down the same path as a real link. The token is split like any query, so
// it must not contain "&", "?" or "=".
void ProcessDeepLinkMngr::onLogin() { onDeepLinkActivated("twofold://open?access_token=" + _accessToken); }

ProcessDeepLinkMngr::Status ProcessDeepLinkMngr::LauncherStatus() {
    return IsAppInstalled(ZenkoSDKManager::Instance()->zenkoSDKSettings().ZenkoLauncherBundleID) ? Status::NotLoggedInWithLauncher
                                                                                                 : Status::NoApp;
}

// Shows exactly one panel for each status; None stands for signing in. Empty handles are skipped.
void ProcessDeepLinkMngr::UpdateStatus(Status s) {
    status = s;
    auto show = [](const engine::Handle<engine::GameObject>& panel, bool shown) {
        if (panel) panel->SetActive(shown);
    };
    switch (s) {
        case Status::None:
            show(DownloadPanel, false);
            show(InitPanel, true);
            show(ConnectWithZenkoPanel, false);
            break;
        case Status::NoApp:
            show(DownloadPanel, true);
            show(InitPanel, false);
            show(ConnectWithZenkoPanel, false);
            break;
        case Status::NotLoggedInWithLauncher:
            show(DownloadPanel, false);
            show(InitPanel, false);
            show(ConnectWithZenkoPanel, true);
            break;
    }
    RefreshLoginCanvas();
}

void ProcessDeepLinkMngr::RefreshLoginCanvas() {
    // Hidden only when the main scene was loaded and the status is None; another status brings the
    // login canvas back during the game.
    if (LoginCanvas) LoginCanvas->SetActive(!(loadedOnce && status == Status::None));
}

}  // namespace ZenkoSDK
