/*
 * Passes one link per connection over a Unix socket. The sender writes the link, closes its
 * writing side and waits for a short reply; the listener collects bytes across polls until that
 * end mark, checks them, answers and closes. Listen must succeed before there is anything to poll,
 * and BeginFrame then drives Poll, which accepts, reads and finally raises the links. Listening
 * and reading use non-blocking sockets because they run inside the game's frames, while the sender
 * blocks with a timeout.
 */
#include "platform/deeplink/deep_link_relay.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr const char* kAccepted = "OK\n";
constexpr const char* kRefused = "NO\n";
constexpr int kClientTimeoutSeconds = 3;

// Fails for an empty path or one that does not fit with its terminating zero: where sun_path has
// 108 bytes, 107 characters is the longest accepted. Copying a cut-off path would name a different
// socket.
bool FillAddress(const std::filesystem::path& path, sockaddr_un& address) {
    const std::string text = path.string();
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    if (text.empty() || text.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// True when the other end of a connected Unix socket runs as this process's user.
bool PeerIsSameUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    // When the credentials cannot be read, the peer counts as another user.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
    return credentials.uid == ::geteuid();
}

// Makes "<dataDir>/ipc" a folder of this user that nobody else may enter.
bool PrepareFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = fmt::format("cannot create {}: {}", folder.string(), ec.message());
        return false;
    }
    struct stat info {};
    // lstat does not follow a symbolic link, so a link standing in the folder's place is rejected
    // even if it leads to a real folder.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = fmt::format("{} is not a folder", folder.string());
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        error = fmt::format("{} belongs to another user", folder.string());
        return false;
    }
    // Needed on every start: create_directories leaves an existing folder's mode alone, and the
    // mode of a new one depends on the umask.
    if (::chmod(folder.c_str(), S_IRWXU) != 0) {
        error = fmt::format("cannot restrict {}: {}", folder.string(), std::strerror(errno));
        return false;
    }
    return true;
}

// Resetting to -1 makes a repeated call harmless, so the descriptor is never closed twice.
void CloseQuietly(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

bool IsRelayableLink(const std::string& url) {
    if (url.empty() || url.size() > DeepLinkRelay::kMaxLinkBytes) return false;
    // Space (0x20) to tilde (0x7e) pass; a newline, DEL (0x7f) and bytes of non-ASCII text fail.
    for (unsigned char c : url)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

std::filesystem::path DeepLinkRelay::SocketPath(const std::filesystem::path& dataDir) {
    return dataDir / "ipc" / "deeplink.sock";
}

bool DeepLinkRelay::TryHandOver(const std::filesystem::path& dataDir, const std::string& url) {
    if (!IsRelayableLink(url)) return false;
    sockaddr_un address{};
    if (!FillAddress(SocketPath(dataDir), address)) return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A connection can complete from the backlog before the game accepts it, so without timeouts a
    // stalled game would hold this launch indefinitely.
    timeval timeout{kClientTimeoutSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    bool accepted = false;
    // The link carries the player's token: it goes only to a listener of this same user.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 && PeerIsSameUser(fd)) {
        size_t sent = 0;
        // A stream socket may take only part of the data per call, so sending resumes at the first
        // unsent byte.
        while (sent < url.size()) {
            const ssize_t n = ::send(fd, url.data() + sent, url.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        // Closing only the writing side is what tells Read that the link is complete; the reading
        // side stays open for the reply.
        if (sent == url.size() && ::shutdown(fd, SHUT_WR) == 0) {
            std::string reply;
            char buffer[8];
            for (;;) {
                const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
                // The reply ends when the game closes the connection. The size check stops a peer
                // that keeps talking.
                if (n <= 0 || reply.size() > 8) break;
                reply.append(buffer, static_cast<size_t>(n));
            }
            // Only the exact accepting reply counts; a refusal, a timeout or a close without an
            // answer all leave this false.
            accepted = reply == kAccepted;
        }
    }
    ::close(fd);
    return accepted;
}

std::unique_ptr<DeepLinkRelay> DeepLinkRelay::Listen(const std::filesystem::path& dataDir, std::string& error) {
    const std::filesystem::path path = SocketPath(dataDir);
    sockaddr_un address{};
    if (!FillAddress(path, address)) {
        error = fmt::format("the socket path under {} is too long", dataDir.string());
        return nullptr;
    }
    if (!PrepareFolder(path.parent_path(), error)) return nullptr;

    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) {
            error = fmt::format("{} exists and is not a socket", path.string());
            return nullptr;
        }
        // A socket left behind by a game that ended without cleaning up refuses connections; a live one
        // answers, and then this game must not take over the other's links.
        int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The probe sends nothing, so a live game reads an empty link and counts it as one
        // refusal.
        const bool live = probe >= 0 && ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        CloseQuietly(probe);
        if (live) {
            error = "another running game already receives the links";
            return nullptr;
        }
        ::unlink(path.c_str());
    }

    // Non-blocking, so that Accept can empty the queue and return instead of halting the frame.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = fmt::format("socket: {}", std::strerror(errno));
        return nullptr;
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        error = fmt::format("bind {}: {}", path.string(), std::strerror(errno));
        ::close(fd);
        return nullptr;
    }
    // The mode is narrowed before listen, and until listen is called connection attempts are
    // refused, so nobody gets in under the wider mode.
    if (::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, static_cast<int>(kMaxPendingConnections)) != 0) {
        error = fmt::format("listen {}: {}", path.string(), std::strerror(errno));
        ::close(fd);
        ::unlink(path.c_str());
        return nullptr;
    }
    return std::unique_ptr<DeepLinkRelay>(new DeepLinkRelay(fd, path));
}

DeepLinkRelay::DeepLinkRelay(int fd, std::filesystem::path path) : listenFd(fd), socketPath(std::move(path)) {}

DeepLinkRelay::~DeepLinkRelay() {
    for (auto& c : connections) CloseQuietly(c.fd);
    CloseQuietly(listenFd);
    ::unlink(socketPath.c_str());
}

void DeepLinkRelay::Poll() {
    Accept();
    std::vector<std::string> delivered;
    // Read returns true for a finished connection, which is then dropped; an unfinished one stays
    // with its partial text for the next poll.
    std::erase_if(connections, [&](Connection& c) { return Read(c, delivered); });
    // Raised after the connections are settled, so a handler that takes long delays no sender.
    for (const std::string& url : delivered) {
        engine::Log::Info("A deep link arrived from another launch of the game");
        engine::Application::ActivateDeepLink(url);
    }
}

void DeepLinkRelay::BeginFrame() {
    const double now = engine::Time::RealNow();
    // After an idle poll at 10.0 s, frames before 10.25 s return here. The very low starting value
    // of lastPoll lets the first frame poll.
    if (connections.empty() && now - lastPoll < kPollInterval) return;
    lastPoll = now;
    Poll();
}

void DeepLinkRelay::Accept() {
    if (listenFd < 0) return;
    for (;;) {
        ++listenChecks;
        int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;  // EAGAIN: nobody else waiting (other errors: try again next frame)
        Connection c{fd, {}, std::chrono::steady_clock::now() + kConnectionDeadline};
        if (!PeerIsSameUser(fd)) {
            // Refused connections are never stored. With eight already in progress, the ninth is
            // turned away here.
            Refuse(c, "its sender runs as another user");
        } else if (connections.size() >= kMaxPendingConnections) {
            Refuse(c, "too many links are arriving at once");
        } else {
            connections.push_back(std::move(c));
        }
    }
}

bool DeepLinkRelay::Read(Connection& c, std::vector<std::string>& delivered) {
    char buffer[1024];
    for (;;) {
        const ssize_t n = ::recv(c.fd, buffer, sizeof(buffer), 0);
        if (n > 0) {
            c.received.append(buffer, static_cast<size_t>(n));
            // Checked after each chunk of at most 1024 bytes, so the stored text cannot pass 5120
            // bytes even if the sender never stops.
            if (c.received.size() > kMaxLinkBytes) {
                Refuse(c, "it is too long");
                return true;
            }
            continue;
        }
        if (n == 0) break;  // the sender has sent everything
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // The deadline is compared only when nothing is waiting, so bytes that have already
            // arrived are still read after it.
            if (std::chrono::steady_clock::now() > c.deadline) {
                Refuse(c, "its sender was too slow");
                return true;
            }
            return false;
        }
        if (errno == EINTR) continue;
        CloseQuietly(c.fd);  // the sender went away
        return true;
    }
    if (!IsRelayableLink(c.received)) {
        Refuse(c, "it is not a printable link");
        return true;
    }
    ::send(c.fd, kAccepted, std::strlen(kAccepted), MSG_NOSIGNAL | MSG_DONTWAIT);
    CloseQuietly(c.fd);
    delivered.push_back(std::move(c.received));
    return true;
}

// Finishes the connection: Read's callers see true afterwards, and the reason is logged without
// the link. MSG_NOSIGNAL keeps a departed sender from raising SIGPIPE, and MSG_DONTWAIT keeps a
// full buffer from stalling the frame.
void DeepLinkRelay::Refuse(Connection& c, const char* why) {
    ++refused;
    engine::Log::Warning("A deep link from another launch was refused: {}", why);
    ::send(c.fd, kRefused, std::strlen(kRefused), MSG_NOSIGNAL | MSG_DONTWAIT);
    CloseQuietly(c.fd);
}

}  // namespace platform
