#pragma once
// The desktop stand-in of the few Android services the game asks for: whether an app is installed
// (its launch intent), the game's own package name, and the device's network settings screen.
//
// Installed apps come from settings (SetPackageInstalled); opening a URL is engine::Application::OpenURL,
// which hands it to the desktop's handler and logs it. The network settings open the desktop's own tool
// when one of a few known programs is on PATH; it is started directly, with fixed arguments, never
// through a shell.
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class LaunchIntentQuery {
    Found,     // the app is installed and can be started
    NotFound,  // the package manager answered: no such app
    Failed,    // the query itself failed (on a phone: an exception from the bridge)
};

class AndroidBridge {
public:
    // The package manager's answer for `packageId`. On Failed, `error` says why.
    static LaunchIntentQuery QueryLaunchIntent(const std::string& packageId, std::string& error);
    static void SetPackageInstalled(const std::string& packageId, bool installed);
    // Makes every launch-intent query fail with `message` (empty: queries answer again); for tests of
    // the failure paths.
    static void SetQueryFailure(std::string message);

    // The game's own package id.
    static const std::string& PackageName();

    // Opens the device's network settings. False with `error` set when there is no settings program or
    // it could not be started; the caller decides what that means for the player.
    static bool OpenNetworkSettings(std::string& error);

    // The first known network settings program found in `pathVariable` (a PATH value), as the argument
    // list to start it with; none when no candidate is installed.
    static std::optional<std::vector<std::string>> FindNetworkSettingsCommand(const std::string& pathVariable);

    // Forgets installed packages and failures.
    static void Reset();
};

}  // namespace platform
