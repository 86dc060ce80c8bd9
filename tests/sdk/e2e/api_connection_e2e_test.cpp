// The game's API client against the real platform stand-in, run in-process on 127.0.0.1 with a free port.
// Every call goes through the shared HttpClient and is driven by Poll() the way the frame loop does it.
#include "sdk/api/api_connection.h"

#include "call_once.h"
#include "engine/core/log.h"
#include "platform/http/http_client.h"
#include "sdk/records/envelope_records.h"
#include "sdk/records/game_item_records.h"
#include "sdk/records/nft_records.h"
#include "sdk/records/time_records.h"
#include "sdk/records/user_records.h"
#include "tests/platform/support/poll_until.h"
#include "tests/server/test_server.h"

#include "records.h"
#include "signature.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using platform::HttpClient;
using ZenkoSDK::ApiConnection;

// The server's clock runs two days ahead of this machine's, so a client that took anything from its own clock
// (instead of the server's) would be refused: the join signature window is five minutes.
constexpr std::int64_t kServerClockAhead = 2 * 24 * 3600;
// Thirty-two characters long, the same length that the spawned-server test takes from the
// signing-secret file, so a join signed with it fails on the signature itself.
constexpr const char* kWrongSecret = "ffffffffffffffffffffffffffffffff";
// Start of the line the client logs when the server answers with an error status. Tests append the
// status and " Message: ", for example "401-Unauthorized Message: ", and the server's body
// follows.
const std::string kServerErrorPrefix = "Request finished Successfully, but the server sent an error. Status Code: ";

// True for a record that no server answer has filled in. A refusal from the server carries a
// message and so is not empty, which lets the fault tests tell a lost or unreadable answer from a
// refused one.
bool IsEmpty(const UserResponse& r) { return !r.success && !r.message && !r.user && !r.tokens; }

// Each test gets a new server and a new log capture, but HttpClient and ApiConnection keep their
// settings for the whole process. SetUp therefore configures both again, and TearDown puts the
// HTTP settings back.
class ClientAgainstServer : public ::testing::Test {
protected:
    void SetUp() override {
        // The client is shared by the whole process, so settings from an earlier test, such as the
        // short timeout of the fault tests, must not carry over.
        HttpClient::Instance().Configure(platform::HttpSettings{});
        engine::Log::SetConsoleEnabled(false);
        server = std::make_unique<twofold_server::testing::TestServer>(
            [](twofold_server::ServerOptions& o) { o.clock_offset = kServerClockAhead; });
        // This has to follow the start of the server, because the free port in the URL and the
        // signing secret are both read from the running server.
        ApiConnection::Configure(server->Server().Url(), server->Secret());
        credentials.push_back(server->Secret());
    }

    // The order matters. The log is scanned before CloseIdleConnection adds the lines of its own
    // deliberately cut call, that call needs the server alive, and the server is stopped only
    // after its connection is closed.
    void TearDown() override {
        HttpClient::Instance().Shutdown();
        for (const auto& line : log.Lines()) {
            for (const auto& credential : credentials) {
                // EXPECT rather than ASSERT, so that a leak does not leave TearDown early: the
                // remaining lines are still checked and the server is still stopped.
                EXPECT_EQ(line.text.find(credential), std::string::npos) << "a credential reached the log: " << line.text;
            }
        }
        CloseIdleConnection();
        server.reset();
        HttpClient::Instance().Configure(platform::HttpSettings{});
    }

    // The client keeps its connection to the server alive after a call, and stopping the server waits for an idle
    // connection to time out on its side (five seconds). One last call that the server cuts closes it at once.
    void CloseIdleConnection() {
        server->Server().DevFaults().Set(twofold_server::FaultRule{0, twofold_server::FaultAction::Cut, "", 0});
        int calls = 0;
        // The answer is ignored because the call is cut on purpose. A cut call still runs its
        // callback, so the counter shows when it is over, and polling here keeps the captured
        // counter alive until then.
        ApiConnection::GetCurrentTime<TimeResponse>([&](TimeResponse) { ++calls; });
        EXPECT_TRUE(testsupport::PollUntil(HttpClient::Instance(), [&] { return calls > 0; }));
    }

    // The folder that the admin functions SetMaintenance and SetVersion work on. They take this
    // path rather than the server object.
    std::filesystem::path DataDir() const { return server->Server().Dir().root; }

    // Creates the player on the server without a client call, and registers the token so that
    // TearDown looks for it in the log. The coins are the starting balance.
    std::string AddPlayer(const std::string& name, std::int64_t coins) {
        std::string token = server->AddPlayer(name, coins);
        credentials.push_back(token);
        return token;
    }

    // T has to be named by the caller, since it cannot be deduced from a lambda taking `auto cb`.
    // CallOnce polls until nothing is in flight, so the code after a Call sees the finished result
    // and the log lines written on the way.
    template <typename T>
    T Call(const std::function<void(ApiConnection::Callback<T>)>& start) {
        return e2e::CallOnce<T>(start);
    }

    // Signs in and also registers the refresh token for the log check. A refused call has no
    // tokens, so nothing is added then and the caller gets the refusal to inspect.
    UserResponse Me(const std::string& token) {
        UserResponse me = Call<UserResponse>([&](auto cb) { ApiConnection::GetMe<UserResponse>(token, cb); });
        if (me.tokens && me.tokens->refresh_token) credentials.push_back(*me.tokens->refresh_token);
        return me;
    }

    // `::JoinGame` is the request record, while ApiConnection::JoinGame is the call. One join
    // makes two requests: the client first asks the server for its time, then sends the body
    // signed with that time. A fault rule can hit either of them.
    Response<UserGameResponse> Join(const ::JoinGame& body, const std::string& token) {
        return Call<Response<UserGameResponse>>(
            [&](auto cb) { ApiConnection::JoinGame<Response<UserGameResponse>>(body, "twofold", token, cb); });
    }

    // Sets the server's development faults through POST /dev/faults, as a tester would on a running server.
    void SetFaults(const json& rule) {
        auto answer = server->Send("POST", "/dev/faults", rule.dump());
        // ASSERT needs a function returning void. When it fails it leaves this helper only, and
        // the calling test carries on with the failure recorded.
        ASSERT_EQ(answer.status, 200) << answer.text;
    }

    // Copies the lines above Info level in the order they were logged. The result is a snapshot,
    // so a later call such as Me does not change a list already taken.
    std::vector<engine::LogLine> WarningsAndErrors() const {
        std::vector<engine::LogLine> out;
        for (const auto& line : log.Lines()) {
            if (line.level != engine::LogLevel::Info) out.push_back(line);
        }
        return out;
    }

    // Held by pointer so that TearDown can stop the server at a chosen moment, after the client's
    // connection to it has been closed.
    std::unique_ptr<twofold_server::testing::TestServer> server;
    std::vector<std::string> credentials;  // tokens and secrets of this test; none may reach the log
    // As a member it is built before SetUp runs and destroyed after TearDown, which still reads
    // its lines.
    engine::LogCapture log;
};

TEST_F(ClientAgainstServer, GetMeWithATokenFromAddPlayerAnswersTheUserAndItsTokens) {
    const std::string token = AddPlayer("ada", 250);
    const UserResponse me = Me(token);

    EXPECT_TRUE(me.success);
    EXPECT_EQ(me.message, "ok");
    ASSERT_TRUE(me.user);
    EXPECT_GT(me.user->id, 0);
    EXPECT_EQ(me.user->username, "ada");
    // The balance arrives as a string in the user record, so it is compared with "250" and not
    // with a number.
    EXPECT_EQ(me.user->coin, "250");
    EXPECT_FALSE(me.user->under_construction);
    // A player without games gets a list that is present but empty, not a missing one. The ASSERT
    // guards the dereference on the next check.
    ASSERT_TRUE(me.user->games);
    EXPECT_TRUE(me.user->games->empty());
    ASSERT_TRUE(me.tokens);
    EXPECT_EQ(me.tokens->access_token, token);
    ASSERT_TRUE(me.tokens->refresh_token);
    // rfind with position 0 can match only at the start of the text, so this is a "starts with"
    // check. The log checks below use the same form.
    EXPECT_EQ(me.tokens->refresh_token->rfind("tfr_", 0), 0u);
    EXPECT_TRUE(WarningsAndErrors().empty());
}

// The server's clock is read just before and just after the call, and the answer must lie between
// the two. A local timestamp would be 172800 seconds too low and fail the lower bound. The bounds
// are inclusive because all three readings may fall in the same second.
TEST_F(ClientAgainstServer, GetCurrentTimeReadsTheServerClockNotTheLocalOne) {
    const std::int64_t before = server->Server().Db().Now();
    const TimeResponse time = Call<TimeResponse>([](auto cb) { ApiConnection::GetCurrentTime<TimeResponse>(cb); });
    const std::int64_t after = server->Server().Db().Now();

    EXPECT_TRUE(time.success);
    EXPECT_GE(time.timestamp, before);
    EXPECT_LE(time.timestamp, after);
    EXPECT_EQ(time.date, twofold_server::FormatDate(time.timestamp));
}

TEST_F(ClientAgainstServer, RefreshHandsOutAWorkingPairOnceAndRefusesTheSameTokenAgain) {
    const std::string token = AddPlayer("ada", 10);
    const std::string refresh = *Me(token).tokens->refresh_token;

    const UserResponse fresh = Call<UserResponse>([&](auto cb) { ApiConnection::Refresh<UserResponse>(refresh, cb); });
    ASSERT_TRUE(fresh.success) << fresh.message.value_or("");
    EXPECT_EQ(fresh.message, "tokens refreshed");
    ASSERT_TRUE(fresh.tokens && fresh.tokens->access_token && fresh.tokens->refresh_token);
    // Refresh goes through Call and not through Me, so the new pair has to be registered for the
    // log check by hand.
    credentials.push_back(*fresh.tokens->access_token);
    credentials.push_back(*fresh.tokens->refresh_token);
    EXPECT_NE(fresh.tokens->access_token, token);
    EXPECT_NE(fresh.tokens->refresh_token, refresh);
    // Shows that the new access token really signs in, and to the same player, rather than merely
    // differing from the old one.
    EXPECT_EQ(Me(*fresh.tokens->access_token).user->username, "ada");

    // Sends the first refresh token again. It was used up by the call above, so the server answers
    // 401 and hands out no tokens.
    const UserResponse again = Call<UserResponse>([&](auto cb) { ApiConnection::Refresh<UserResponse>(refresh, cb); });
    EXPECT_FALSE(again.success);
    EXPECT_EQ(again.message, "refresh token has already been used");
    EXPECT_FALSE(again.tokens);
    // The count covers the whole test, so it also shows that the earlier successful calls logged
    // no warning or error.
    ASSERT_EQ(WarningsAndErrors().size(), 1u);
    EXPECT_EQ(WarningsAndErrors()[0].text.rfind(kServerErrorPrefix + "401-Unauthorized Message: ", 0), 0u);
}

TEST_F(ClientAgainstServer, JoinGameIsAcceptedAndStoresTheCoinAndTheConfigReadBackByGetMe) {
    const std::string token = AddPlayer("ada", 250);
    // Mixes nesting, a negative number, a boolean and non-ASCII text to exercise the round trip.
    // The results are compared as parsed JSON, so spacing and key order do not matter.
    const std::string config = R"({"level":7,"cubes":[2,4,8,-16],"settings":{"sound":false,"name":"été"}})";
    const std::int64_t before = server->Server().Db().Now();

    // The coin in a join is the new balance, not an amount to add: the player starts with 250 and
    // has 120 afterwards.
    const auto joined = Join(::JoinGame(120, config), token);
    const std::int64_t after = server->Server().Db().Now();

    ASSERT_TRUE(joined.success) << joined.message.value_or("");
    EXPECT_EQ(joined.message, "joined");
    ASSERT_TRUE(joined.result);
    EXPECT_EQ(joined.result->game_slug, "twofold");
    EXPECT_EQ(joined.result->game_name, "Twofold");
    EXPECT_EQ(joined.result->coin, "120");
    EXPECT_EQ(joined.result->config, json::parse(config));

    // The signed timestamp is the server's own clock, which is far from this machine's.
    const auto stamp = std::find_if(log.Lines().begin(), log.Lines().end(),
                                    [](const engine::LogLine& l) { return l.text.rfind("TimeStamp: ", 0) == 0; });
    // Must hold before the iterator is dereferenced below.
    ASSERT_NE(stamp, log.Lines().end());
    // "TimeStamp: " is 11 characters long, so the number starts at index 11.
    const std::int64_t signedTime = std::stoll(stamp->text.substr(11));
    EXPECT_GE(signedTime, before);
    EXPECT_LE(signedTime, after);
    // A join logs its timestamp and body as warnings even when it succeeds. Tests that count
    // warnings after a join have to allow for these lines.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "JoinGame Data: " + ToJsonBody(::JoinGame(120, config))));

    const UserResponse me = Me(token);
    ASSERT_TRUE(me.user && me.user->games);
    EXPECT_EQ(me.user->coin, "120");
    ASSERT_EQ(me.user->games->size(), 1u);
    const Game& game = me.user->games->front();
    EXPECT_EQ(game.game_slug, "twofold");
    EXPECT_EQ(game.game__name, "Twofold");
    // Until an admin sets a version for the game, GetMe reports the server's own application
    // version.
    EXPECT_EQ(game.version, twofold_server::AppVersion());
    // The coin of a game entry is a number, unlike the string in the user record.
    EXPECT_EQ(game.coin, 120.0);
    EXPECT_EQ(game.config, json::parse(config));
}

TEST_F(ClientAgainstServer, JoinSignedWithTheWrongSecretIsRefusedAndStoresNothing) {
    const std::string token = AddPlayer("ada", 250);
    // Keeps the URL and changes only the secret, so the player's token stays valid and the
    // signature is the one thing wrong with the join.
    ApiConnection::Configure(server->Server().Url(), kWrongSecret);
    credentials.push_back(kWrongSecret);

    // Both values differ from the stored state, so a join that was wrongly accepted would show up
    // in the balance and in the games list.
    const auto refused = Join(::JoinGame(999, R"({"level":99})"), token);

    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.message, twofold_server::Describe(twofold_server::SignatureCheck::BadSignature));
    EXPECT_FALSE(refused.result);
    // Searches the list instead of counting it, because the join logs warnings of its own beside
    // the server's refusal.
    const auto warnings = WarningsAndErrors();
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const engine::LogLine& l) {
        return l.text.rfind(kServerErrorPrefix + "403-Forbidden Message: ", 0) == 0;
    }));

    // GetMe still works with the wrong secret configured, so it can be used to look at what the
    // server stored.
    const UserResponse me = Me(token);
    ASSERT_TRUE(me.user && me.user->games);
    EXPECT_EQ(me.user->coin, "250");
    EXPECT_TRUE(me.user->games->empty());
}

TEST_F(ClientAgainstServer, JoinAfterAFailedTimeLookupSignsZeroAndIsRefusedWithNothingStored) {
    const std::string token = AddPlayer("ada", 250);
    twofold_server::FaultRule notJson;
    notJson.action = twofold_server::FaultAction::NotJson;
    notJson.path_prefix = "/health";
    // Only the join's own time lookup gets the unreadable answer; the rule is used up after that.
    notJson.count = 1;
    server->Server().DevFaults().Set(notJson);

    // With no readable time the client signs with 0. That is far outside the five-minute window,
    // so the server refuses the join for its timestamp and not for its signature.
    const auto refused = Join(::JoinGame(120, "{}"), token);

    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "TimeStamp: 0"));
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.message, twofold_server::Describe(twofold_server::SignatureCheck::StaleTimestamp));
    const UserResponse me = Me(token);
    ASSERT_TRUE(me.user && me.user->games);
    EXPECT_TRUE(me.user->games->empty());
    EXPECT_EQ(me.user->coin, "250");
}

TEST_F(ClientAgainstServer, UnknownTokenAnswers401WithTheServerMessageAndLogsTheBodyAsItCame) {
    // Has the shape of a real access token, "tfa_" and 64 hex digits, so the refusal is about the
    // token being unknown and not about its form.
    const std::string unknown = "tfa_" + std::string(64, '0');
    const UserResponse me = Me(unknown);

    EXPECT_FALSE(me.success);
    EXPECT_EQ(me.message, "unknown access token");
    EXPECT_FALSE(me.user || me.tokens);
    // Fetches the same refusal through the test server's helper to get the body as raw text. The
    // client must log that whole body, not only the message taken from it.
    const std::string rawBody = server->Get("/authenticate/me", unknown).text;
    ASSERT_EQ(WarningsAndErrors().size(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, kServerErrorPrefix + "401-Unauthorized Message: " + rawBody));
}

// One row of the transaction table: the request, the expected answer, the balance stored
// afterwards and the status expected in the log.
struct TransactionCase {
    const char* name;
    bool joinedFirst;
    Transaction transaction;  // on a balance of 100
    bool success;
    const char* answer;  // the new balance on success, the server's message otherwise
    const char* balanceAfter;
    const char* status;  // of the logged warning; null: nothing logged
};

// GoogleTest finds this by argument type and prints the case name in its output instead of the raw
// bytes of the struct.
void PrintTo(const TransactionCase& c, std::ostream* os) { *os << c.name; }

class ClientTransactions : public ClientAgainstServer, public ::testing::WithParamInterface<TransactionCase> {};

TEST_P(ClientTransactions, UpdateTransactionMovesTheBalanceOrIsRefusedWithoutChange) {
    const TransactionCase& c = GetParam();
    const std::string token = AddPlayer("ada", 100);
    if (c.joinedFirst) {
        // Joining sets the balance to the coin sent, so 100 is sent here to leave the starting
        // balance as it was.
        ASSERT_TRUE(Join(::JoinGame(100, "{}"), token).success);
    }
    // Drops the warnings the join has just logged. Without this, the count below would include
    // them and fail in the cases that join first.
    log.Clear();

    const auto updated = Call<Response<UserGameResponse>>(
        [&](auto cb) { ApiConnection::UpdateTransaction<Response<UserGameResponse>>(c.transaction, "twofold", token, cb); });

    EXPECT_EQ(updated.success, c.success);
    if (c.success) {
        ASSERT_TRUE(updated.result);
        EXPECT_EQ(updated.result->coin, c.answer);
    } else {
        EXPECT_EQ(updated.message, c.answer);
        EXPECT_FALSE(updated.result);
    }
    const auto logged = WarningsAndErrors();
    // A refusal logs exactly one line and a success none, so a null status also checks that the
    // client stays quiet.
    if (c.status) {
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].text.rfind(kServerErrorPrefix + c.status + " Message: ", 0), 0u) << logged[0].text;
    } else {
        EXPECT_TRUE(logged.empty());
    }
    // Reads the balance back in a separate call, so a refused transaction is shown to have changed
    // nothing on the server, whatever its own answer said.
    EXPECT_EQ(Me(token).user->coin, c.balanceAfter);
}

// All cases start from 100: a credit of 5 gives 105, a debit of 30 gives 70, and a debit of 101
// exceeds the balance by one and is refused. A credit of -5 is refused as out of range and is not
// treated as a debit. The lambda at the end supplies the test names, which must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, ClientTransactions,
                         ::testing::Values(TransactionCase{"Credit", true, Transaction(5, 1), true, "105", "105", nullptr},
                                           TransactionCase{"Debit", true, Transaction(30, 2), true, "70", "70", nullptr},
                                           TransactionCase{"DebitBeyondTheBalance", true, Transaction(101, 2), false,
                                                           "insufficient balance", "100", "409-Conflict"},
                                           TransactionCase{"NegativeCoin", true, Transaction(-5, 1), false,
                                                           "\"coin\" must be from 0 to 2147483647", "100", "400-Bad Request"},
                                           TransactionCase{"UnknownType", true, Transaction(5, 3), false,
                                                           "\"type\" must be 1 (credit) or 2 (debit)", "100", "400-Bad Request"},
                                           TransactionCase{"GameNotJoined", false, Transaction(5, 1), false,
                                                           "the player has not joined \"twofold\"", "100", "404-Not Found"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClientAgainstServer, GameItemsAreListedFoundAndBoughtAgainstTheBalance) {
    const std::string token = AddPlayer("ada", 20);

    // Asks for page 1 with two items per page, by descending id. Three items match, so the page
    // holds ids 3 and 2, while total_count still reports all 3.
    const auto page = Call<ListResponse<GameItem>>([&](auto cb) {
        ApiConnection::GameItemList<ListResponse<GameItem>>(ListRequest(1, 2, "id", "desc", R"({"game_slug":"twofold"})"), token,
                                                            cb);
    });
    ASSERT_TRUE(page.success) << page.message.value_or("");
    EXPECT_EQ(page.total_count, 3);
    ASSERT_TRUE(page.result);
    ASSERT_EQ(page.result->size(), 2u);
    EXPECT_EQ((*page.result)[0].id, 3);
    EXPECT_EQ((*page.result)[0].name, "100 XP");
    EXPECT_EQ((*page.result)[0].amount, "5");
    EXPECT_EQ((*page.result)[0].value, 100);
    EXPECT_TRUE((*page.result)[0].active);
    EXPECT_EQ((*page.result)[1].id, 2);

    const auto found = Call<Response<GameItem>>([&](auto cb) { ApiConnection::FindGameItem<Response<GameItem>>(2, token, cb); });
    ASSERT_TRUE(found.success && found.result);
    EXPECT_EQ(found.result->name, "x2 Thunder");
    EXPECT_EQ(found.result->amount, "15");
    EXPECT_EQ(found.result->slug, "x2-thunder");

    // Item 2 costs 15, so the balance of 20 drops to 5.
    const auto bought = Call<Response<GameItem>>([&](auto cb) { ApiConnection::BuyGameItem<Response<GameItem>>(2, token, cb); });
    ASSERT_TRUE(bought.success) << bought.message.value_or("");
    EXPECT_EQ(bought.message, "purchased");
    EXPECT_EQ(bought.result->id, 2);
    EXPECT_EQ(Me(token).user->coin, "5");

    // The same item again costs 15 against the remaining 5. The purchase is refused and the
    // balance stays at 5, with nothing partly taken.
    const auto tooDear = Call<Response<GameItem>>([&](auto cb) { ApiConnection::BuyGameItem<Response<GameItem>>(2, token, cb); });
    EXPECT_FALSE(tooDear.success);
    EXPECT_EQ(tooDear.message, "insufficient balance");
    EXPECT_EQ(Me(token).user->coin, "5");

    const auto missing =
        Call<Response<GameItem>>([&](auto cb) { ApiConnection::FindGameItem<Response<GameItem>>(99, token, cb); });
    EXPECT_FALSE(missing.success);
    EXPECT_EQ(missing.message, "unknown game item");
}

// No match is still a success: the count is 0 and the result is present but empty, so a caller
// need not treat it as an error.
TEST_F(ClientAgainstServer, ListNFTsAnswersAnEmptyPage) {
    const std::string token = AddPlayer("ada", 20);
    const auto page = Call<ListResponse<NFT>>([&](auto cb) {
        ApiConnection::ListNFTs<ListResponse<NFT>>(ListRequest(1, 10, "id", "asc", R"({"type":"skin"})"), token, cb);
    });
    EXPECT_TRUE(page.success) << page.message.value_or("");
    EXPECT_EQ(page.total_count, 0);
    ASSERT_TRUE(page.result);
    EXPECT_TRUE(page.result->empty());
}

TEST_F(ClientAgainstServer, MaintenanceAndTheRequiredVersionSetByTheAdminCommandsShowInGetMe) {
    const std::string token = AddPlayer("ada", 20);
    // The required version is reported inside a game entry, so the player must have joined for
    // GetMe to show it.
    ASSERT_TRUE(Join(::JoinGame(20, "{}"), token).success);

    // Both settings are written to the data folder while the server is running, and the next GetMe
    // must already show them without a restart.
    twofold_server::SetMaintenance(DataDir(), true);
    twofold_server::SetVersion(DataDir(), "twofold", "9.9.9");
    UserResponse me = Me(token);
    ASSERT_TRUE(me.user && me.user->games && me.user->games->size() == 1u);
    EXPECT_TRUE(me.user->under_construction);
    EXPECT_EQ(me.user->games->front().version, "9.9.9");

    // Switches maintenance off again to show that the flag follows the setting both ways.
    twofold_server::SetMaintenance(DataDir(), false);
    me = Me(token);
    ASSERT_TRUE(me.user);
    EXPECT_FALSE(me.user->under_construction);
}

TEST_F(ClientAgainstServer, AJoinDroppedOnAReusedConnectionIsNotSentAgain) {
    const std::string token = AddPlayer("ada", 250);
    // The join goes out on the keep-alive connection its time lookup has just used; only that first join is cut,
    // so a copy sent again behind the caller's back would be stored.
    SetFaults(json{{"action", "cut"}, {"path_prefix", "/game/join/"}, {"count", 1}});

    const auto dropped = Join(::JoinGame(120, R"({"level":7})"), token);

    // The caller gets an empty record: no message, since the server never answered.
    EXPECT_FALSE(dropped.success || dropped.message || dropped.result);
    // The join's own warnings are in this list too, so the dropped connection is looked up by its
    // Error level.
    const auto logged = WarningsAndErrors();
    const auto error =
        std::find_if(logged.begin(), logged.end(), [](const engine::LogLine& l) { return l.level == engine::LogLevel::Error; });
    ASSERT_NE(error, logged.end());
    EXPECT_EQ(error->text, "Request Finished with Error! Server returned nothing (no headers, no data)\nEmpty reply from server");
    // The rule was used up by the first join, so a repeated one would have gone through and left
    // one game and a balance of 120. An empty list and 250 show that nothing was sent twice.
    const UserResponse me = Me(token);
    ASSERT_TRUE(me.user && me.user->games);
    EXPECT_TRUE(me.user->games->empty());
    EXPECT_EQ(me.user->coin, "250");
}

// One row of the fault table: the rule given to the server, the record the callback should receive
// and the line the client should log. When `logged` is null, `level` and `prefixOnly` are not
// looked at.
struct FaultCase {
    const char* name;
    json rule;  // body of POST /dev/faults
    bool success;
    const char* message;  // the record's message; null: the empty record
    engine::LogLevel level;
    const char* logged;  // the one warning or error line; null: none at all
    bool prefixOnly;     // `logged` is the start of the line (the rest is the server's body)
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class ClientFaults : public ClientAgainstServer, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ClientFaults, AFaultyAnswerReachesTheCallbackOnceAndIsLoggedAsTheClientSays) {
    const FaultCase& c = GetParam();
    platform::HttpSettings settings;
    // Short enough that the 1500 ms delay in the AnswerTooLate case runs into it. The default
    // settings return in TearDown.
    settings.totalTimeout = 300ms;  // the delay fault holds its answer far longer
    HttpClient::Instance().Configure(settings);
    const std::string token = AddPlayer("ada", 20);
    SetFaults(c.rule);

    // CallOnce inside Me checks that the callback ran exactly once, including when the connection
    // is cut or times out.
    const UserResponse me = Me(token);

    EXPECT_EQ(me.success, c.success);
    if (c.message) {
        EXPECT_EQ(me.message, c.message);
    } else {
        EXPECT_TRUE(IsEmpty(me));
    }
    const auto logged = WarningsAndErrors();
    if (!c.logged) {
        // The streamed text is evaluated only when the expectation fails, which means the list is
        // not empty, so front() is valid here.
        EXPECT_TRUE(logged.empty()) << logged.front().text;
        return;
    }
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].level, c.level);
    // The injected server error ends with the server's body, so only the start of that line is
    // compared. The transport errors are fixed texts and are compared whole.
    if (c.prefixOnly) {
        EXPECT_EQ(logged[0].text.rfind(c.logged, 0), 0u) << logged[0].text;
    } else {
        EXPECT_EQ(logged[0].text, c.logged);
    }
}

// The first three cases end in the empty record and differ in the log: an unreadable body logs no
// warning or error, while a cut connection and a timeout each log one error. An injected 500 does
// reach the caller as a server message and is logged as a warning.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClientFaults,
    ::testing::Values(
        FaultCase{"BodyNotJson", json{{"action", "not_json"}, {"path_prefix", "/authenticate/me"}}, false, nullptr,
                  engine::LogLevel::Info, nullptr, false},
        FaultCase{"ConnectionDropped", json{{"action", "cut"}, {"path_prefix", "/authenticate/me"}}, false, nullptr,
                  engine::LogLevel::Error,
                  "Request Finished with Error! Server returned nothing (no headers, no data)\nEmpty reply from server", false},
        FaultCase{"AnswerTooLate", json{{"delay_ms", 1500}, {"path_prefix", "/authenticate/me"}, {"count", 1}}, false, nullptr,
                  engine::LogLevel::Error, "Processing the request Timed Out!", false},
        FaultCase{"ServerError", json{{"action", "error"}, {"path_prefix", "/authenticate/me"}}, false, "injected server error",
                  engine::LogLevel::Warning,
                  "Request finished Successfully, but the server sent an error. Status Code: 500-Internal Server Error Message: ",
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
