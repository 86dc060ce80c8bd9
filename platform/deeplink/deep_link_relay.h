#pragma once
// Hands a deep link from a second launch of the game to the copy that is already running.
//
// On a phone the system delivers a link to the running app. On the desktop a link opens a new process
// (`twofold --deep-link URL`), so that process offers the link to the running game through a Unix domain
// socket in the data folder and exits; the running game reads it on the main thread and raises
// engine::Application::ActivateDeepLink, exactly as if the system had delivered it.
//
//   // second launch, before any engine exists:
//   if (!url.empty() && platform::DeepLinkRelay::TryHandOver(dataDir, url)) return 0;
//   // the game itself, once the engine exists:
//   std::string error;
//   if (auto relay = platform::DeepLinkRelay::Listen(dataDir, error)) engine.AddModule(std::move(relay));
//   else engine::Log::Warning("Links opened later will start a new game: {}", error);
//
// Safety: the socket lives in "<dataDir>/ipc", a folder only its owner may enter (0700), and is itself
// 0600; every connection's peer must run as the same user (SO_PEERCRED); a link is at most
// kMaxLinkBytes of printable ASCII. Links carry access tokens, so none of this ever logs a link.
#include "engine/core/engine.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class DeepLinkRelay : public engine::EngineModule {
public:
    engine::ModulePhase Phase() const override { return engine::ModulePhase::DeepLinkRelay; }
    static constexpr std::size_t kMaxLinkBytes = 4096;
    static constexpr std::size_t kMaxPendingConnections = 8;
    // A connection that has not sent its whole link within this much real time is dropped.
    static constexpr std::chrono::milliseconds kConnectionDeadline{3000};

    // Second launch: offers `url` to a game running on `dataDir`. True once the running game has
    // confirmed that it took the link; false (nothing running, a refusal, no answer within about 3 s)
    // means this process should start the game itself. Never throws; blocks at most about 3 s.
    static bool TryHandOver(const std::filesystem::path& dataDir, const std::string& url);

    // Starts listening on `dataDir` (the folder is created when missing). Null with `error` set when
    // the socket cannot be made or another running game already listens there.
    static std::unique_ptr<DeepLinkRelay> Listen(const std::filesystem::path& dataDir, std::string& error);

    // The socket's path for a data folder.
    static std::filesystem::path SocketPath(const std::filesystem::path& dataDir);

    ~DeepLinkRelay() override;  // closes and removes the socket
    DeepLinkRelay(const DeepLinkRelay&) = delete;
    DeepLinkRelay& operator=(const DeepLinkRelay&) = delete;

    // Accepts waiting connections and reads what has arrived, without blocking. Every complete, valid
    // link is confirmed to its sender and then raised with engine::Application::ActivateDeepLink, on
    // the calling (main) thread. Called by BeginFrame when the relay is an engine module.
    void Poll();

    // How many links were refused so far (too long, not printable, wrong user, too slow).
    int RefusedCount() const { return refused; }
    // How many times the listening socket was asked for new connections (one system call each).
    int ListenChecks() const { return listenChecks; }

    // Seconds of real time (Time::RealNow) between two looks at the socket while nothing is arriving: a
    // link waits at most this long, and the game makes no system call for it in most frames.
    static constexpr double kPollInterval = 0.25;
    // Polls every kPollInterval, and every frame while a sender is half-way through its link.
    void BeginFrame() override;

private:
    struct Connection {
        int fd = -1;
        std::string received;
        std::chrono::steady_clock::time_point deadline;
    };
    DeepLinkRelay(int listenFd, std::filesystem::path socketPath);
    void Accept();
    // True when the connection is finished (closed, delivered or refused) and can be dropped.
    bool Read(Connection& connection, std::vector<std::string>& delivered);
    void Refuse(Connection& connection, const char* why);

    int listenFd = -1;
    std::filesystem::path socketPath;
    std::vector<Connection> connections;
    int refused = 0;
    int listenChecks = 0;
    double lastPoll = -1e9;  // Time::RealNow of the last poll
};

// True when `url` is something the relay passes on: 1 to kMaxLinkBytes characters of printable ASCII.
bool IsRelayableLink(const std::string& url);

}  // namespace platform
