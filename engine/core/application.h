#pragma once
// The application facade: what the game asks of the device around it (version, deep links, reachability,
// URLs, clipboard, keys, quitting). Window and platform modules plug their backends in; headless runs
// and tests use the defaults, which keep everything in memory.
#include "engine/core/event.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

enum class KeyCode {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    F1
};

class Application {
public:
    static void Reset(std::string version, bool developmentBuild);

    static const std::string& Version();
    static bool IsDevelopmentBuild();
    static void Quit();

    // The link the app was opened with, and links that arrive while it runs.
    static const std::string& AbsoluteURL();
    static void SetAbsoluteURL(std::string url);
    static Event<std::string>& DeepLinkActivated();
    // Sets the URL and raises DeepLinkActivated: what the platform calls when a link arrives.
    static void ActivateDeepLink(const std::string& url);

    static NetworkReachability InternetReachability();
    static void SetInternetReachability(NetworkReachability r);

    // Opening URLs goes to the installed handler (the desktop's, on a window); every call is logged.
    static void OpenURL(const std::string& url);
    static void SetUrlOpener(std::function<void(const std::string&)> opener);
    static const std::vector<std::string>& OpenedUrls();  // what OpenURL was asked, in order

    static std::string Clipboard();
    static void SetClipboard(const std::string& text);
    static void SetClipboardBackend(std::function<std::string()> get, std::function<void(const std::string&)> set);
};

// Keyboard state, fed by the window (or tests) and read by game code.
class Keyboard {
public:
    static bool GetKeyDown(KeyCode key);  // pressed during this frame
    static bool GetKey(KeyCode key);      // held
    // Platform side: a key event, applied at the start of the next frame.
    static void QueueKey(KeyCode key, bool down);
    static void BeginFrame();
};

}  // namespace engine
