/*
 * Exercises the hand-over of a deep link from a second launch to the running game over a Unix
 * socket. Listen opens the socket in a folder, TryHandOver sends a link from another thread, and
 * Poll on the main thread receives it and raises it through Application. The sender waits for an
 * answer, so the tests must keep polling, or running engine frames, while its future is pending.
 * The other tests cover who may own the socket path and which links are refused.
 */
#include "platform/deeplink/deep_link_relay.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/testing/test_harness.h"
#include "tests/server/test_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <future>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using platform::DeepLinkRelay;

class DeepLinkRelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsoleEnabled(false);
        engine::Application::Reset("0.1.0", true);
        // `received` has no lock. That holds because the link is raised inside Poll on the test's
        // own thread, not on the sender's.
        engine::Application::DeepLinkActivated().Add(engine::Callback<std::string>::Make(
            static_cast<engine::Object*>(nullptr), "record", [this](std::string url) { received.push_back(url); }));
        dir = twofold_server::testing::MakeTempDir();
    }
    void TearDown() override {
        // The error_code overload does not throw on a file system error, so a failed cleanup
        // cannot fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Polls `relay` on this (main) thread while another process stand-in hands `url` over.
    bool HandOverWhilePolling(DeepLinkRelay& relay, const std::string& url) {
        // The sender needs its own thread: it blocks until the relay answers, and the relay
        // answers only when this thread polls.
        auto handOver = std::async(std::launch::async, [&] { return DeepLinkRelay::TryHandOver(dir, url); });
        // Ends the polling after ten seconds if no answer comes, so a broken relay cannot keep
        // this loop going.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (handOver.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
               std::chrono::steady_clock::now() < deadline)
            relay.Poll();
        return handOver.get();
    }
    std::filesystem::path dir;
    std::vector<std::string> received;
};

TEST_F(DeepLinkRelayTest, ALinkHandedOverIsRaisedAsADeepLinkOnThePollingThread) {
    std::string error;
    auto relay = DeepLinkRelay::Listen(dir, error);
    ASSERT_TRUE(relay) << error;
    const std::string url = "twofold://open?access_token=tfa_relay_token";
    // Created before the hand-over so that it sees what the relay logs meanwhile; the loop below
    // then checks that the access token is in none of those lines.
    engine::LogCapture log;
    EXPECT_TRUE(HandOverWhilePolling(*relay, url));
    ASSERT_EQ(received, std::vector<std::string>{url});
    EXPECT_EQ(engine::Application::AbsoluteURL(), url);
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("tfa_relay_token"), std::string::npos) << line.text;
}

TEST(DeepLinkRelayModule, LooksAtTheSocketAFewTimesASecondAndStillDeliversALink) {
    engine::testing::Harness h;  // 1/60 s frames
    const std::filesystem::path dir = twofold_server::testing::MakeTempDir();
    std::vector<std::string> received;
    engine::Application::DeepLinkActivated().Add(engine::Callback<std::string>::Make(
        static_cast<engine::Object*>(nullptr), "record", [&](std::string url) { received.push_back(url); }));
    std::string error;
    auto listening = DeepLinkRelay::Listen(dir, error);
    ASSERT_TRUE(listening) << error;
    // Ownership moves to the engine, which polls the relay as part of its frames. The raw pointer
    // is kept just to read the counter.
    DeepLinkRelay* relay = h.GetEngine().AddModule(std::move(listening));

    h.Frames(60);  // one second with nothing arriving
    // Four or five looks in 60 frames fit an interval of a quarter second; one look a frame would
    // count 60.
    EXPECT_LE(relay->ListenChecks(), 5) << "the socket was asked every frame";
    EXPECT_GE(relay->ListenChecks(), 4);

    const std::string url = "twofold://open?access_token=tfa_module";
    auto handOver = std::async(std::launch::async, [&] { return DeepLinkRelay::TryHandOver(dir, url); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The inner loop runs frames until engine time has passed one poll interval, so a pass
    // includes a look at the socket; the 1e-6 absorbs rounding. Once the link has arrived no more
    // frames run, and the outer loop just waits for the sender to finish.
    while (handOver.wait_for(std::chrono::seconds(0)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < deadline) {
        // Frames run much faster than the sender: at most a quarter second of them between two looks.
        const double before = engine::Time::RealNow();
        while (received.empty() && engine::Time::RealNow() - before < DeepLinkRelay::kPollInterval + 1e-6) h.Frame();
    }
    EXPECT_TRUE(handOver.get());
    EXPECT_EQ(received, std::vector<std::string>{url});
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

TEST_F(DeepLinkRelayTest, TheSocketAndItsFolderAreTheOwnersAlone) {
    std::string error;
    auto relay = DeepLinkRelay::Listen(dir, error);
    ASSERT_TRUE(relay) << error;
    // The word struct is needed because stat also names a function. The variable `socket` hides
    // the function of that name inside this test.
    struct stat folder {
    }, socket{};
    ASSERT_EQ(::stat(DeepLinkRelay::SocketPath(dir).parent_path().c_str(), &folder), 0);
    ASSERT_EQ(::stat(DeepLinkRelay::SocketPath(dir).c_str(), &socket), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions: 0700 lets only the
    // owner enter the folder, 0600 lets only the owner use the socket.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(socket.st_mode & 0777, 0600u);
    // Destroying the relay must also delete the socket file, so that a later launch finds nothing
    // to connect to.
    relay.reset();
    EXPECT_FALSE(std::filesystem::exists(DeepLinkRelay::SocketPath(dir)));
}

TEST_F(DeepLinkRelayTest, WithNoGameRunningTheHandOverFailsSoTheLaunchStartsTheGame) {
    EXPECT_FALSE(DeepLinkRelay::TryHandOver(dir, "twofold://open?access_token=x"));
}

TEST_F(DeepLinkRelayTest, ASecondListenerIsRefusedWhileTheFirstRuns) {
    std::string error;
    auto first = DeepLinkRelay::Listen(dir, error);
    ASSERT_TRUE(first) << error;
    // `first` is still alive here, and that is what causes the refusal; the error text must say
    // that someone is listening already.
    EXPECT_FALSE(DeepLinkRelay::Listen(dir, error));
    EXPECT_NE(error.find("already"), std::string::npos);
}

TEST_F(DeepLinkRelayTest, ASocketLeftBehindByAGameThatDiedIsTakenOver) {
    // bind creates the socket file but not its folder, so the folder has to exist first.
    std::filesystem::create_directories(DeepLinkRelay::SocketPath(dir).parent_path());
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, DeepLinkRelay::SocketPath(dir).c_str());
    // Closing the descriptor does not remove the file that bind made. The path stays on disk with
    // nobody behind it, and Listen must tell this from a running game.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);  // bound, never listening: what a crash leaves
    std::string error;
    auto relay = DeepLinkRelay::Listen(dir, error);
    ASSERT_TRUE(relay) << error;
    EXPECT_TRUE(HandOverWhilePolling(*relay, "twofold://open?access_token=y"));
}

TEST_F(DeepLinkRelayTest, AFileThatIsNotASocketIsNeverRemoved) {
    std::filesystem::create_directories(DeepLinkRelay::SocketPath(dir).parent_path());
    { std::ofstream(DeepLinkRelay::SocketPath(dir)) << "keep"; }
    std::string error;
    // An ordinary file at the socket path is not a leftover to clear away: Listen fails and the
    // file stays.
    EXPECT_FALSE(DeepLinkRelay::Listen(dir, error));
    EXPECT_TRUE(std::filesystem::exists(DeepLinkRelay::SocketPath(dir)));
}

TEST_F(DeepLinkRelayTest, TooLongOrUnprintableLinksAreRefusedOnBothSides) {
    // One byte over the limit is refused, and exactly the limit is accepted below. The line break
    // and the empty string are refused whatever their length.
    EXPECT_FALSE(platform::IsRelayableLink(std::string(DeepLinkRelay::kMaxLinkBytes + 1, 'a')));
    EXPECT_FALSE(platform::IsRelayableLink("twofold://open?a=1\nX-Injected: 1"));
    EXPECT_FALSE(platform::IsRelayableLink(""));
    EXPECT_TRUE(platform::IsRelayableLink(std::string(DeepLinkRelay::kMaxLinkBytes, 'a')));

    // A sender that does not follow the rules (raw bytes straight into the socket) gets a refusal.
    std::string error;
    auto relay = DeepLinkRelay::Listen(dir, error);
    ASSERT_TRUE(relay) << error;
    // Goes around TryHandOver, which could refuse the link before sending it, so that the check on
    // the receiving side is what gets tested. The thread blocks in recv until the relay is polled.
    auto raw = std::async(std::launch::async, [&] {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, DeepLinkRelay::SocketPath(dir).c_str());
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) return std::string("no connect");
        // The control character 0x01 makes the link unprintable. Shutting down the write side
        // afterwards marks the end of the link while the reply can still be read.
        const std::string bad = "twofold://open?x=\x01";
        ::send(fd, bad.data(), bad.size(), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
        char reply[8] = {};
        const ssize_t n = ::recv(fd, reply, sizeof(reply), 0);
        ::close(fd);
        // recv returns 0 on a closed connection and -1 on an error; both become an empty string,
        // which fails the comparison with "NO\n" below.
        return std::string(reply, n > 0 ? static_cast<size_t>(n) : 0);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (raw.wait_for(std::chrono::seconds(0)) != std::future_status::ready && std::chrono::steady_clock::now() < deadline)
        relay->Poll();
    EXPECT_EQ(raw.get(), "NO\n");
    EXPECT_TRUE(received.empty());
    // The refusal is counted once, and no deep link was raised for it.
    EXPECT_EQ(relay->RefusedCount(), 1);
}

}  // namespace
