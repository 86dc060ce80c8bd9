// End-to-end test of the twofold-platform command line, started with posix_spawn (no shell).
#include "test_server.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this; it hands the test's own environment to the
// child.
extern char** environ;

namespace twofold_server {
namespace {

// A started process. Whoever holds it must close `out` and wait for `pid`, since there is no
// destructor to do so.
struct Child {
    pid_t pid = -1;
    int out = -1;  // read end of its stdout
};

Child Spawn(const std::vector<std::string>& args) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These run in the child, in this order: the write end becomes stdout first, and then both
    // original descriptors are closed. Closing first would leave nothing to duplicate.
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
    std::vector<char*> argv;
    // argv needs writable char pointers, so the program name and arguments are copied into locals
    // that stay alive and unchanged until posix_spawn returns.
    std::string exe = TWOFOLD_PLATFORM_EXE;
    argv.push_back(exe.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    Child child;
    int rc = posix_spawn(&child.pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent closes its write end next. While that stayed open, a read from the pipe would
    // never reach end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (rc != 0) throw std::runtime_error("posix_spawn failed");
    child.out = pipe_fds[0];
    return child;
}

// Reads one line (without its newline), waiting up to `timeout_ms`.
std::string ReadLine(int fd, int timeout_ms = 10000) {
    std::string line;
    char c = 0;
    while (true) {
        pollfd p{fd, POLLIN, 0};
        // The wait starts anew for each byte. A timeout, an error or end of file returns what has
        // been read so far.
        if (::poll(&p, 1, timeout_ms) <= 0) break;
        // Reading single bytes leaves what follows the newline in the pipe.
        if (::read(fd, &c, 1) != 1 || c == '\n') break;
        line.push_back(c);
    }
    return line;
}

struct Result {
    int status = -1;
    std::vector<std::string> lines;
};

// Runs a command to its end and collects its stdout. The output is drained before waiting, because
// a child blocked on a full pipe would never exit.
Result RunCli(const std::vector<std::string>& args) {
    Child child = Spawn(args);
    Result result;
    std::string all;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(child.out, buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<std::size_t>(n));
    ::close(child.out);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    // -1 stands for a child that did not exit normally, such as one ended by a signal.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::size_t start = 0;
    // Empty lines inside are kept, but a final newline adds none: "a\n\nb\n" gives "a", "" and
    // "b".
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        result.lines.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

// The commands are separate processes that share just the data folder with the server, so the test
// shows that a running server picks up their changes without a restart.
TEST(server_cli, CommandsWorkAgainstARunningServe) {
    auto tmp = testing::MakeTempDir();
    const std::string dir = (tmp / "data").string();

    Result added = RunCli({"add-player", "ada", "--coins", "50", "--data-dir", dir});
    ASSERT_EQ(added.status, 0);
    ASSERT_FALSE(added.lines.empty());
    // The token is the last line printed.
    const std::string token = added.lines.back();
    EXPECT_TRUE(std::regex_match(token, std::regex("tfa_[0-9a-f]{64}")));

    struct stat st {};
    ASSERT_EQ(::stat((tmp / "data" / "signing-secret").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((tmp / "data").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Port 0 lets the system choose a free port, so the real one has to be read from the first
    // line of output. That line also tells the test the server is listening.
    Child serve = Spawn({"serve", "--data-dir", dir, "--listen", "127.0.0.1:0"});
    const std::string first = ReadLine(serve.out);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(first, match, std::regex(R"(listening on http://127\.0\.0\.1:(\d+))"))) << first;
    const int port = std::stoi(match[1]);

    httplib::Client client("127.0.0.1", port);
    // Gives a null JSON value when the request fails, and the `false` keeps parse from throwing on
    // a body that is not JSON.
    auto me = [&](const std::string& t) {
        auto res = client.Get("/authenticate/me?7", {{"Authorization", "Bearer " + t}});
        return res ? nlohmann::json::parse(res->body, nullptr, false) : nlohmann::json();
    };
    EXPECT_EQ(me(token)["user"]["coin"], "50");

    EXPECT_EQ(RunCli({"maintenance", "on", "--data-dir", dir}).status, 0);
    EXPECT_EQ(me(token)["user"]["under_construction"], true);
    EXPECT_EQ(RunCli({"maintenance", "off", "--data-dir", dir}).status, 0);
    EXPECT_EQ(me(token)["user"]["under_construction"], false);

    Result link = RunCli({"deep-link", "ada", "--data-dir", dir});
    ASSERT_EQ(link.status, 0);
    ASSERT_FALSE(link.lines.empty());
    const std::string prefix = "twofold://open?access_token=";
    // rfind with position 0 can match just at the start, so this is a "starts with" check.
    ASSERT_EQ(link.lines.back().rfind(prefix, 0), 0u) << link.lines.back();
    EXPECT_EQ(me(link.lines.back().substr(prefix.size()))["user"]["username"], "ada");

    EXPECT_EQ(RunCli({"set-version", "twofold", "2.0.0", "--data-dir", dir}).status, 0);
    // An unknown game and, below, a name already taken both exit with 1. For the bad maintenance
    // word any nonzero status will do.
    EXPECT_EQ(RunCli({"set-version", "nosuch", "2.0.0", "--data-dir", dir}).status, 1);
    EXPECT_EQ(RunCli({"add-player", "ada", "--coins", "1", "--data-dir", dir}).status, 1);
    EXPECT_NE(RunCli({"maintenance", "maybe", "--data-dir", dir}).status, 0);

    ::kill(serve.pid, SIGTERM);
    int status = 0;
    ::waitpid(serve.pid, &status, 0);
    ::close(serve.out);
    // A process killed by SIGTERM's default action would fail WIFEXITED, so this demands that the
    // server ends in an orderly way by itself.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::filesystem::remove_all(tmp);
}

}  // namespace
}  // namespace twofold_server
