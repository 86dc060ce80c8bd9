/*
 * Answers package queries from a set kept in memory and opens the desktop's network settings. The
 * queries read the shared state behind S(), which the setters change and Reset clears. To open the
 * settings, the candidates are searched for on PATH in order, the first hit's full path replaces
 * the program name, and SpawnDetached starts it through two forks.
 */
#include "platform/android/android_bridge.h"

#include "engine/core/log.h"
#include "engine/core/scene_instance.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

struct BridgeState {
    std::set<std::string> installed;
    // While this is not empty every query fails with it as the error.
    std::string failure;
};
BridgeState& S() {
    static BridgeState s;
    return s;
}

// Desktop tools that show the network connections, in the order they are tried: program and arguments.
const std::vector<std::vector<std::string>>& Candidates() {
    static const std::vector<std::vector<std::string>> list{
        {"gnome-control-center", "network"},
        {"systemsettings", "kcm_networkmanagement"},
        {"nm-connection-editor"},
        {"xfce4-settings-manager"},
    };
    return list;
}

std::optional<std::string> FindOnPath(const std::string& program, const std::string& pathVariable) {
    size_t start = 0;
    // For "/usr/bin:/bin", 13 characters long, the starts are 0 and 9; the last end is 13, so
    // start becomes 14 and the loop stops.
    while (start <= pathVariable.size()) {
        size_t end = pathVariable.find(':', start);
        if (end == std::string::npos) end = pathVariable.size();
        const std::string folder = pathVariable.substr(start, end - start);
        // Empty and relative entries would pick programs from the current folder: skipped.
        if (!folder.empty() && folder.front() == '/') {
            const std::filesystem::path candidate = std::filesystem::path(folder) / program;
            std::error_code ec;
            // The error_code form does not throw for a missing or unreadable folder; such an entry
            // simply does not match.
            if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0)
                return candidate.string();
        }
        start = end + 1;
    }
    return std::nullopt;
}

// Starts the program detached (the game does not wait for it and leaves no zombie behind).
bool SpawnDetached(const std::vector<std::string>& command, std::string& error) {
    // Built before the fork, because allocating memory in the child is not async-signal-safe. The
    // pointers refer to the strings in `command`, which must stay unchanged until execv.
    std::vector<char*> argv;
    for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        error = fmt::format("fork: {}", std::strerror(errno));
        return false;
    }
    if (child == 0) {
        // Only async-signal-safe calls from here on: the game has other threads.
        ::setsid();
        // The middle process exits at once, so the wait below is short, and the orphaned
        // grandchild is later reaped by the system instead of the game.
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    // A signal can interrupt the wait; without the retry the child would be left unreaped and
    // `status` unset.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The status tells only whether the second fork worked. A failing execv ends the grandchild
    // with 127, which is not seen here.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "the settings program could not be started";
        return false;
    }
    return true;
}

}  // namespace

LaunchIntentQuery AndroidBridge::QueryLaunchIntent(const std::string& packageId, std::string& error) {
    // Tested first, so a set failure hides even an installed package. `error` is written only in
    // this case.
    if (!S().failure.empty()) {
        error = S().failure;
        return LaunchIntentQuery::Failed;
    }
    return S().installed.count(packageId) ? LaunchIntentQuery::Found : LaunchIntentQuery::NotFound;
}

void AndroidBridge::SetPackageInstalled(const std::string& packageId, bool installed) {
    if (installed)
        S().installed.insert(packageId);
    else
        S().installed.erase(packageId);
}

void AndroidBridge::SetQueryFailure(std::string message) { S().failure = std::move(message); }

const std::string& AndroidBridge::PackageName() {
    static const std::string name = "games.twofold.app";
    return name;
}

std::optional<std::vector<std::string>> AndroidBridge::FindNetworkSettingsCommand(const std::string& pathVariable) {
    // The candidate order outranks the folder order: an earlier program in the last folder of PATH
    // wins over a later one in the first.
    for (const auto& candidate : Candidates()) {
        if (auto program = FindOnPath(candidate.front(), pathVariable)) {
            std::vector<std::string> command = candidate;
            // execv does not search PATH, so the name is replaced by the full path; the arguments
            // stay as listed.
            command.front() = *program;
            return command;
        }
    }
    return std::nullopt;
}

bool AndroidBridge::OpenNetworkSettings(std::string& error) {
    const char* path = std::getenv("PATH");
    // getenv returns null when PATH is unset, and a string must not be built from null; the empty
    // text finds no program.
    auto command = FindNetworkSettingsCommand(path ? path : "");
    if (!command) {
        error = "this desktop has no network settings program the game knows";
        return false;
    }
    engine::Log::Info("Opening the network settings with {}", command->front());
    return SpawnDetached(*command, error);
}

void AndroidBridge::Reset() { S() = BridgeState{}; }

namespace {
// Exists for its initializer, which registers Reset with the engine during static initialization.
[[maybe_unused]] const bool kBridgeReset = engine::ResetWithEngine(&AndroidBridge::Reset);
}  // namespace

}  // namespace platform
