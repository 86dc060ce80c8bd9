// The game's API client against twofold-platform started the way a setup script does it: the real executable,
// spawned without a shell, its URL read from the "listening on" line and its tokens from the admin commands.
#include "sdk/api/api_connection.h"

#include "call_once.h"
#include "engine/core/log.h"
#include "platform/http/http_client.h"
#include "sdk/records/envelope_records.h"
#include "sdk/records/user_records.h"
#include "tests/platform/support/poll_until.h"
#include "tests/server/test_server.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

using platform::HttpClient;
using ZenkoSDK::ApiConnection;

// The rest of `line` after `prefix`, or empty when the line does not start with it.
std::string After(const std::string& line, std::string_view prefix) {
    return line.starts_with(prefix) ? line.substr(prefix.size()) : std::string();
}

// One run of twofold-platform: stdout on a pipe, stderr (its log) in a file. A child still running when this
// goes away gets SIGTERM and is waited for, so a failed assertion leaves no server behind.
class Platform {
public:
    Platform(const std::vector<std::string>& args, const std::filesystem::path& stderrFile) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        std::string exe = TWOFOLD_PLATFORM_EXE;
        std::vector<std::string> owned = args;
        std::vector<char*> argv{exe.data()};
        for (auto& a : owned) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = ::posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            ::close(fds[0]);
            throw std::runtime_error("posix_spawn failed");
        }
        out = fds[0];
    }
    ~Platform() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            Wait();
        }
        if (out >= 0) ::close(out);
    }
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // One line of stdout without its newline; empty when none came within `limit` (a bound, not a pause).
    std::string ReadLine(int limitMs = 10'000) {
        std::string line;
        char c = 0;
        while (true) {
            pollfd p{out, POLLIN, 0};
            if (::poll(&p, 1, limitMs) <= 0) break;
            if (::read(out, &c, 1) != 1 || c == '\n') break;
            line.push_back(c);
        }
        return line;
    }

    // Every line of stdout until the child closes it.
    std::vector<std::string> ReadAllLines() {
        std::vector<std::string> lines;
        std::string text;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(out, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);) lines.push_back(line);
        return lines;
    }

    // Exit status, or -1 when the child did not exit normally.
    int Wait() {
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void Terminate() { ::kill(pid, SIGTERM); }

private:
    pid_t pid = -1;
    int out = -1;
};

struct CommandResult {
    int status = -1;
    std::vector<std::string> lines;
};

class ScriptedPlatform : public ::testing::Test {
protected:
    void SetUp() override {
        HttpClient::Instance().Configure(platform::HttpSettings{});
        engine::Log::SetConsoleEnabled(false);
        root = twofold_server::testing::MakeTempDir();
        dataDir = (root / "data").string();
    }
    void TearDown() override {
        HttpClient::Instance().Shutdown();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    CommandResult Run(const std::vector<std::string>& args) {
        Platform command(args, root / "commands.log");
        CommandResult result;
        result.lines = command.ReadAllLines();
        result.status = command.Wait();
        return result;
    }

    std::string ReadFile(const std::filesystem::path& path) const {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    template <typename T>
    T Call(const std::function<void(ApiConnection::Callback<T>)>& start) {
        return e2e::CallOnce<T>(start);
    }

    UserResponse Me(const std::string& token) {
        return Call<UserResponse>([&](auto cb) { ApiConnection::GetMe<UserResponse>(token, cb); });
    }

    std::filesystem::path root;
    std::string dataDir;
    engine::LogCapture log;
};

TEST_F(ScriptedPlatform, TokensFromTheAdminCommandsSignTheClientInToTheSpawnedServer) {
    Platform serve({"serve", "--data-dir", dataDir, "--listen", "127.0.0.1:0"}, root / "serve.log");
    const std::string listening = serve.ReadLine();
    const std::string port = After(listening, "listening on http://127.0.0.1:");
    ASSERT_TRUE(!port.empty() && port[0] != '0' && port.find_first_not_of("0123456789") == std::string::npos) << listening;
    const std::string url = "http://127.0.0.1:" + port;

    // The admin commands work on the folder while serve runs on it.
    const CommandResult added = Run({"add-player", "ada", "--coins", "75", "--data-dir", dataDir});
    ASSERT_EQ(added.status, 0);
    ASSERT_FALSE(added.lines.empty());
    const std::string token = added.lines.back();
    const std::string tokenHex = After(token, "tfa_");
    ASSERT_TRUE(tokenHex.size() == 64 && tokenHex.find_first_not_of("0123456789abcdef") == std::string::npos)
        << "add-player did not end with a token";

    const CommandResult linked = Run({"deep-link", "ada", "--data-dir", dataDir});
    ASSERT_EQ(linked.status, 0);
    ASSERT_FALSE(linked.lines.empty());
    const std::string linkToken = After(linked.lines.back(), "twofold://open?access_token=");
    ASSERT_TRUE(!linkToken.empty() && linkToken.find('&') == std::string::npos) << "deep-link did not end with a link";
    EXPECT_NE(linkToken, token);

    // The game holds the signing secret as a setting; a script copies it from the data folder.
    const std::string secret = ReadFile(std::filesystem::path(dataDir) / "signing-secret").substr(0, 32);
    ApiConnection::Configure(url, secret);

    const UserResponse byAddPlayer = Me(token);
    ASSERT_TRUE(byAddPlayer.success) << byAddPlayer.message.value_or("");
    ASSERT_TRUE(byAddPlayer.user);
    EXPECT_EQ(byAddPlayer.user->username, "ada");
    EXPECT_EQ(byAddPlayer.user->coin, "75");
    const UserResponse byLink = Me(linkToken);
    ASSERT_TRUE(byLink.success && byLink.user && byLink.tokens);
    EXPECT_EQ(byLink.user->id, byAddPlayer.user->id);
    EXPECT_EQ(byLink.tokens->access_token, linkToken);

    const auto joined = Call<Response<UserGameResponse>>([&](auto cb) {
        ApiConnection::JoinGame<Response<UserGameResponse>>(::JoinGame(60, R"({"level":3})"), "twofold", linkToken, cb);
    });
    ASSERT_TRUE(joined.success) << joined.message.value_or("");

    ASSERT_EQ(Run({"set-version", "twofold", "3.1.4", "--data-dir", dataDir}).status, 0);
    ASSERT_EQ(Run({"maintenance", "on", "--data-dir", dataDir}).status, 0);
    const UserResponse after = Me(token);
    ASSERT_TRUE(after.user && after.user->games && after.user->games->size() == 1u);
    EXPECT_EQ(after.user->coin, "60");
    EXPECT_EQ(after.user->games->front().config, nlohmann::json::parse(R"({"level":3})"));
    EXPECT_EQ(after.user->games->front().version, "3.1.4");
    EXPECT_TRUE(after.user->under_construction);

    serve.Terminate();
    EXPECT_EQ(serve.Wait(), 0);

    // Neither the game's log nor the server's log carries a credential.
    std::vector<std::string> credentials{token, linkToken, secret};
    if (byAddPlayer.tokens && byAddPlayer.tokens->refresh_token) credentials.push_back(*byAddPlayer.tokens->refresh_token);
    const std::string serverLog = ReadFile(root / "serve.log") + ReadFile(root / "commands.log");
    EXPECT_NE(serverLog.find("GET /authenticate/me"), std::string::npos) << "the server log was not captured";
    for (const auto& credential : credentials) {
        EXPECT_EQ(serverLog.find(credential), std::string::npos) << "a credential reached the server's log";
        for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(credential), std::string::npos) << line.text;
    }
}

}  // namespace
