/*
 * Keeps the app-wide state in one static object, created on first use, which the Application and
 * Keyboard functions read and write. Calls for URLs and the clipboard go to an installed handler
 * if there is one. Key events wait in a queue until BeginFrame turns them into held and pressed
 * keys, so key queries change only once per frame. Nothing here locks.
 */
#include "engine/core/application.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {
struct AppState {
    std::string version;
    bool development = true;
    std::string url;
    Event<std::string> deepLink;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::function<void(const std::string&)> opener;
    std::vector<std::string> opened;
    std::string clipboard;
    std::function<std::string()> clipboardGet;
    std::function<void(const std::string&)> clipboardSet;
    std::set<KeyCode> held, downThisFrame;
    std::vector<std::pair<KeyCode, bool>> queued;
};
AppState& S() {
    static AppState s;
    return s;
}
}  // namespace

void Application::Reset(std::string version, bool developmentBuild) {
    // Replaces the whole state, so handlers, the clipboard backend, deep link subscribers and held
    // keys are dropped too. The Engine constructor calls this, so plug backends in after creating
    // the engine.
    S() = AppState{};
    S().version = std::move(version);
    S().development = developmentBuild;
}

const std::string& Application::Version() { return S().version; }
bool Application::IsDevelopmentBuild() { return S().development; }
void Application::Quit() {
    if (Engine::Exists()) Engine::Current().RequestQuit();
}

const std::string& Application::AbsoluteURL() { return S().url; }
void Application::SetAbsoluteURL(std::string url) { S().url = std::move(url); }
Event<std::string>& Application::DeepLinkActivated() { return S().deepLink; }
void Application::ActivateDeepLink(const std::string& url) {
    // Stored before raising, so subscribers that read AbsoluteURL already see the new link.
    S().url = url;
    S().deepLink.Raise(url);
}

NetworkReachability Application::InternetReachability() { return S().reachability; }
void Application::SetInternetReachability(NetworkReachability r) { S().reachability = r; }

void Application::OpenURL(const std::string& url) {
    Log::Info("Opening URL {}", url);
    S().opened.push_back(url);
    if (S().opener) S().opener(url);
}
void Application::SetUrlOpener(std::function<void(const std::string&)> opener) { S().opener = std::move(opener); }
const std::vector<std::string>& Application::OpenedUrls() { return S().opened; }

std::string Application::Clipboard() { return S().clipboardGet ? S().clipboardGet() : S().clipboard; }
void Application::SetClipboard(const std::string& text) {
    if (S().clipboardSet)
        S().clipboardSet(text);
    else
        S().clipboard = text;
}
// Install both functions or neither: each is checked separately, and with only one of them reads
// and writes would use different places.
void Application::SetClipboardBackend(std::function<std::string()> get, std::function<void(const std::string&)> set) {
    S().clipboardGet = std::move(get);
    S().clipboardSet = std::move(set);
}

bool Keyboard::GetKeyDown(KeyCode key) { return S().downThisFrame.count(key) != 0; }
bool Keyboard::GetKey(KeyCode key) { return S().held.count(key) != 0; }
void Keyboard::QueueKey(KeyCode key, bool down) { S().queued.emplace_back(key, down); }
void Keyboard::BeginFrame() {
    auto& s = S();
    s.downThisFrame.clear();
    for (auto& [key, down] : s.queued) {
        if (down) {
            // A repeated press of a held key is no new press. Events apply in order, so a press
            // and release queued in one frame leave GetKeyDown true and GetKey false.
            if (!s.held.count(key)) s.downThisFrame.insert(key);
            s.held.insert(key);
        } else {
            s.held.erase(key);
        }
    }
    s.queued.clear();
}

}  // namespace engine
