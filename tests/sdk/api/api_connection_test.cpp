/*
 * Runs ApiConnection against a loopback HTTP server and checks three things: the request that went
 * out, the record the callback received and the lines that were logged. A typical test sets the
 * server's answers, starts a call, polls the shared HttpClient until the callback has counted
 * itself, and then reads the recorded requests and the captured log. The client and the
 * ApiConnection configuration are process-wide, so the fixture resets client settings before a
 * test and shuts the client down after it. Parameterised tables cover the request shapes, the
 * failed answers and the hex conversion.
 */
#include "sdk/api/api_connection.h"

#include "engine/core/log.h"
#include "platform/http/http_client.h"
#include "sdk/records/envelope_records.h"
#include "sdk/records/game_item_records.h"
#include "sdk/records/time_records.h"
#include "sdk/records/user_records.h"
#include "tests/platform/support/loopback_server.h"
#include "tests/platform/support/poll_until.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <strings.h>

#include <regex>

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using platform::HttpClient;
using platform::HttpHeader;
using testsupport::LoopbackServer;
using testsupport::StubReply;
using testsupport::StubRequest;
using ZenkoSDK::ApiConnection;

// The signatures written out in the tests belong to this key and the timestamp 1700000000, so
// changing either one means working out new literals.
constexpr const char* kSecret = "0123456789abcdef0123456789abcdef";
constexpr const char* kToken = "tok-7f3a9c";
constexpr const char* kRefreshToken = "ref-1b2c3d";
const std::vector<HttpHeader> kJsonAccept{{"accept", "application/json"}};

StubReply Json(std::string body, int status = 200, std::string reason = "OK") {
    StubReply r;
    r.status = status;
    r.reason = std::move(reason);
    r.headers = {{"Content-Type", "application/json"}};
    r.body = std::move(body);
    return r;
}

// The number and the date text name the same instant in UTC. JoinGame is expected to sign this
// number as text, so it is tied to the signature literals too.
StubReply HealthAnswer() { return Json(R"({"success":true,"timestamp":1700000000,"date":"2023-11-14 22:13:20"})"); }

// Tests for a prefix, since the health request carries a query: "/health?417" must match as well
// as "/health".
bool IsHealth(const StubRequest& r) { return r.target.rfind("/health", 0) == 0; }

// Leaves out Host and Content-Length, which follow from the server's port and the body rather than
// from the caller. Names are matched without regard to case, as HTTP requires; the rest keep their
// order because the tests compare whole lists.
std::vector<HttpHeader> CallerHeaders(const StubRequest& req) {
    std::vector<HttpHeader> out;
    for (const auto& h : req.headers) {
        if (::strcasecmp(h.name.c_str(), "Host") != 0 && ::strcasecmp(h.name.c_str(), "Content-Length") != 0) out.push_back(h);
    }
    return out;
}

// Runs the frame loop until `calls` reaches `expected`; fails the test when it never does.
void PollFor(const int& calls, int expected = 1) {
    // Polling is what lets the callbacks run. A failed ASSERT returns only from this helper, so
    // the calling test carries on with its own checks. The condition also accepts more calls than
    // expected, which is why tests that need exactly one check the count again.
    ASSERT_TRUE(testsupport::PollUntil(HttpClient::Instance(), [&] { return calls >= expected; }))
        << "callback did not run in time";
}

class ApiConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Puts default settings back, since some tests shorten the timeouts of this shared client.
        HttpClient::Instance().Configure(platform::HttpSettings{});
        engine::Log::SetConsoleEnabled(false);
    }
    void TearDown() override {
        // The client is stopped while the server still exists, so no request is in flight when the
        // server goes away.
        HttpClient::Instance().Shutdown();
        // The check is static and one test installs a lambda that refers to its own local list; it
        // must not stay in place for the next test.
        ApiConnection::SetConnectivityCheck({});
        server.reset();
    }
    // Answers health with the fixed timestamp and everything else with `answer`.
    void Serve(std::function<StubReply(const StubRequest&)> answer) {
        server = std::make_unique<LoopbackServer>(
            [answer = std::move(answer)](const StubRequest& r) { return IsHealth(r) ? HealthAnswer() : answer(r); });
        // The added slash checks that a base address may end in one: the expected targets start
        // with a single slash, as in "/game/join/twofold", not with two.
        // JoinGameSignsZeroWhenTheTimeLookupFails configures the address without it.
        ApiConnection::Configure(server->BaseUrl() + "/", kSecret);
    }
    // Needs a server, so Serve must have run first. Leaving health out lets a test count the
    // operation's own requests.
    std::vector<StubRequest> NonHealthRequests() const {
        std::vector<StubRequest> out;
        for (auto& r : server->Requests()) {
            if (!IsHealth(r)) out.push_back(r);
        }
        return out;
    }

    // Null until a test creates it; the connection timeout test does without one.
    std::unique_ptr<LoopbackServer> server;
    // GoogleTest builds a new fixture object for each test, so the capture starts afresh with it.
    engine::LogCapture log;
};

struct OperationCase {
    const char* name;
    // Holds the operation with its arguments already bound; the test supplies only the callback.
    std::function<void(ApiConnection::Callback<UserResponse>)> call;
    const char* method;
    const char* targetPattern;  // regular expression over path and query
    // Compared as an ordered list, so a row must give the headers in sending order:
    // UpdateTransaction has Authorization before Content-Type, kAuthorisedJson has them the other
    // way round.
    std::vector<HttpHeader> headers;
    // Compared as exact text, so key order and spacing count.
    const char* body;
};

// GoogleTest finds this by name when it prints a parameter; without it a failure would show the
// raw bytes of the struct.
void PrintTo(const OperationCase& c, std::ostream* os) { *os << c.name; }

class ApiConnectionOperations : public ApiConnectionTest, public ::testing::WithParamInterface<OperationCase> {};

// Gives every row the same successful answer, so what differs is the request alone. The count is
// checked after polling to catch a callback that ran twice.
TEST_P(ApiConnectionOperations, SendTheDocumentedRequest) {
    const OperationCase& c = GetParam();
    Serve([](const StubRequest&) { return Json(R"({"success":true})"); });
    int calls = 0;
    UserResponse got;
    c.call([&](UserResponse r) {
        ++calls;
        got = std::move(r);
    });
    PollFor(calls);

    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(got.success);
    const auto seen = NonHealthRequests();
    // Must be an ASSERT, because the lines below index the first request.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, c.method);
    // regex_match has to cover the whole target, so extra text before or after the pattern fails.
    EXPECT_TRUE(std::regex_match(seen[0].target, std::regex(c.targetPattern))) << seen[0].target;
    EXPECT_EQ(CallerHeaders(seen[0]), c.headers);
    EXPECT_EQ(seen[0].body, c.body);
}

// FindGameItem and BuyGameItem use this list as well: they are GET requests with an empty body and
// are still expected to send Content-Type.
const std::vector<HttpHeader> kAuthorisedJson{
    {"accept", "application/json"}, {"Content-Type", "application/json"}, {"Authorization", std::string("Bearer ") + kToken}};

// The query pattern for GetMe accepts 0 to 99999 without leading zeros: 7 and 4170 match, 007 does
// not. Ids go into the path as signed decimal text, so -7 ends in "/buy/-7".
INSTANTIATE_TEST_SUITE_P(
    All, ApiConnectionOperations,
    ::testing::Values(
        OperationCase{"GetMe",
                      [](auto cb) { ApiConnection::GetMe<UserResponse>(kToken, cb); },
                      "GET",
                      R"(/authenticate/me\?(\d|[1-9]\d{1,4}))",
                      {{"accept", "application/json"}, {"Authorization", std::string("Bearer ") + kToken}},
                      ""},
        OperationCase{"Refresh",
                      [](auto cb) { ApiConnection::Refresh<UserResponse>(kRefreshToken, cb); },
                      "GET",
                      R"(/authenticate/refresh)",
                      {{"accept", "application/json"}, {"Authorization", std::string("Bearer ") + kRefreshToken}},
                      ""},
        OperationCase{"ListNFTs",
                      [](auto cb) {
                          // The filter is handed over as JSON text and must arrive as a nested
                          // object, not as a quoted string.
                          ApiConnection::ListNFTs<UserResponse>(ListRequest(1, 20, "rank", "desc", R"({"type":"skin"})"), kToken,
                                                                cb);
                      },
                      "POST", R"(/nft/list)", kAuthorisedJson,
                      R"({"pageNumber":1,"pageSize":20,"sortField":"rank","sortOrder":"desc","filter":{"type":"skin"}})"},
        OperationCase{"UpdateTransaction",
                      [](auto cb) { ApiConnection::UpdateTransaction<UserResponse>(Transaction(5, 1), "twofold", kToken, cb); },
                      "PUT",
                      R"(/game/update/twofold)",
                      {{"accept", "application/json"},
                       {"Authorization", std::string("Bearer ") + kToken},
                       {"Content-Type", "application/json"}},
                      R"({"coin":5,"type":1})"},
        OperationCase{
            "GameItemList",
            [](auto cb) { ApiConnection::GameItemList<UserResponse>(ListRequest(0, 5, "id", "asc", "{}"), kToken, cb); }, "POST",
            R"(/game_item)", kAuthorisedJson, R"({"pageNumber":0,"pageSize":5,"sortField":"id","sortOrder":"asc","filter":{}})"},
        OperationCase{"FindGameItem", [](auto cb) { ApiConnection::FindGameItem<UserResponse>(42, kToken, cb); }, "GET",
                      R"(/game_item/42)", kAuthorisedJson, ""},
        OperationCase{"BuyGameItem", [](auto cb) { ApiConnection::BuyGameItem<UserResponse>(-7, kToken, cb); }, "GET",
                      R"(/game_item/buy/-7)", kAuthorisedJson, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApiConnectionTest, GetCurrentTimeAsksHealthWithACacheBusterAndReadsTheClock) {
    Serve([](const StubRequest&) { return Json("{}"); });
    int calls = 0;
    TimeResponse got;
    ApiConnection::GetCurrentTime<TimeResponse>([&](TimeResponse r) {
        ++calls;
        got = std::move(r);
    });
    PollFor(calls);
    // Reads the unfiltered list, since the health request is itself the one under test.
    const auto seen = server->Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_TRUE(std::regex_match(seen[0].target, std::regex(R"(/health\?(\d|[1-9]\d{1,4}))"))) << seen[0].target;
    // Skips the eight characters of "/health?" to get the number. The pattern above would still
    // let 99999 through; this line sets the upper limit at 99998.
    EXPECT_LE(std::stoi(seen[0].target.substr(8)), 99998);
    EXPECT_EQ(CallerHeaders(seen[0]), kJsonAccept);
    EXPECT_TRUE(got.success);
    EXPECT_EQ(got.timestamp, 1700000000);
    EXPECT_EQ(got.date, "2023-11-14 22:13:20");
}

// JoinGame makes two requests: it asks health for the time, then posts the join with that
// timestamp and a signature of it. The single callback belongs to the join answer, so by the time
// polling ends both requests have been recorded.
TEST_F(ApiConnectionTest, JoinGameSignsTheServerTimestampAndPostsTheBodyAfterTheTimeAnswer) {
    Serve([](const StubRequest&) { return Json(R"({"success":true,"message":"joined","result":{"game_id":3,"coin":"120"}})"); });
    int calls = 0;
    Response<UserGameResponse> got;
    ApiConnection::JoinGame<Response<UserGameResponse>>(JoinGame(120, R"({"a":1})"), "twofold", kToken, [&](auto r) {
        ++calls;
        got = std::move(r);
    });
    PollFor(calls);

    const auto seen = server->Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(IsHealth(seen[0]));
    const StubRequest& join = seen[1];
    EXPECT_EQ(join.method, "POST");
    EXPECT_EQ(join.target, "/game/join/twofold");
    EXPECT_EQ(CallerHeaders(join), (std::vector<HttpHeader>{
                                       {"accept", "application/json"},
                                       {"Content-Type", "application/json"},
                                       {"Authorization", std::string("Bearer ") + kToken},
                                       {"x-zenko-request-timestamp", "1700000000"},
                                       {"x-zenko-signature", "6458320a3e327061ab7bfe28ace9cb02bb2b840c75b483a0c002831176bd6256"},
                                   }));
    // Parsed before comparing, so key order does not matter here, but the config given as text
    // must have become an object. The exact text is covered by the log check below.
    EXPECT_EQ(json::parse(join.body), json::parse(R"({"coin":120,"config":{"a":1}})"));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(got.success);
    // The answer carries the coin as a string and the record keeps it as one.
    EXPECT_EQ(got.result->coin, "120");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, R"(JoinGame Data: {"coin":120,"config":{"a":1}})"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "TimeStamp: 1700000000"));
}

TEST_F(ApiConnectionTest, JoinGameSignsZeroWhenTheTimeLookupFails) {
    // Builds the server directly because Serve would answer health with the fixed timestamp.
    server = std::make_unique<LoopbackServer>([](const StubRequest& r) {
        return IsHealth(r) ? Json("<html>maintenance</html>", 503, "Service Unavailable") : Json(R"({"success":false})");
    });
    ApiConnection::Configure(server->BaseUrl(), kSecret);
    int calls = 0;
    ApiConnection::JoinGame<Response<UserLogin>>(JoinGame(1, "{}"), "twofold", kToken, [&](auto) { ++calls; });
    PollFor(calls);

    const auto seen = server->Requests();
    // The failed lookup does not cancel the join: it is still sent, with "0" as its timestamp.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].Header("x-zenko-request-timestamp"), "0");
    // Uses the class's own HMAC, so this checks which text is signed; the literal in
    // ApiConnectionSignature covers the calculation.
    EXPECT_EQ(seen[1].Header("x-zenko-signature"), ApiConnection::HmacSHA256(kSecret, "0"));
    EXPECT_TRUE(log.Contains("TimeStamp: 0"));
}

// An HTTP error status does not discard the body: the caller gets the parsed record with the
// server's message, and the status, reason and body go to the log as a warning.
TEST_F(ApiConnectionTest, ErrorStatusWithJsonBodyReachesTheCallerParsedAndIsLogged) {
    const std::string body = R"({"success":false,"message":"Token expired"})";
    Serve([&](const StubRequest&) { return Json(body, 401, "Unauthorized"); });
    int calls = 0;
    UserResponse got;
    ApiConnection::GetMe<UserResponse>(kToken, [&](UserResponse r) {
        ++calls;
        got = std::move(r);
    });
    PollFor(calls);
    EXPECT_FALSE(got.success);
    EXPECT_EQ(got.message, "Token expired");
    EXPECT_TRUE(log.Contains(
        engine::LogLevel::Warning,
        "Request finished Successfully, but the server sent an error. Status Code: 401-Unauthorized Message: " + body));
}

// A 304 has an empty body and is outside the 2xx range, yet the callback must still run and the
// error-status line must not appear.
TEST_F(ApiConnectionTest, NotModifiedIsNotLoggedAsAnError) {
    Serve([](const StubRequest&) { return Json("", 304, "Not Modified"); });
    int calls = 0;
    ApiConnection::GetMe<UserResponse>(kToken, [&](UserResponse) { ++calls; });
    PollFor(calls);
    EXPECT_FALSE(log.ContainsSubstring("the server sent an error"));
}

struct FailureCase {
    const char* name;
    StubReply reply;  // what the server does with the "me" request
    engine::LogLevel level;
    // Only the start is compared, so a row need not fix the detail that may follow it.
    const char* logged;  // start of the expected log line; null: no warning or error at all
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ApiConnectionFailures : public ApiConnectionTest, public ::testing::WithParamInterface<FailureCase> {};

// Whatever goes wrong, the caller must be answered once with a default record; the reason is found
// only in the log.
TEST_P(ApiConnectionFailures, AnswerOnceWithTheEmptyRecordAndLogWhy) {
    const FailureCase& c = GetParam();
    platform::HttpSettings settings;
    // Far below the five-second delay of Late, so that row runs into the total timeout without
    // slowing the suite.
    settings.totalTimeout = 300ms;
    HttpClient::Instance().Configure(settings);
    Serve([&](const StubRequest&) { return c.reply; });
    int calls = 0;
    UserResponse got;
    // Starts as true so that the later false can only come from the record handed to the callback.
    got.success = true;
    ApiConnection::GetMe<UserResponse>(kToken, [&](UserResponse r) {
        ++calls;
        got = std::move(r);
    });
    PollFor(calls);

    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(got.success);
    EXPECT_FALSE(got.user || got.tokens || got.message);
    // Rows without a log text require silence: a single line above Info fails them.
    if (!c.logged) {
        for (const auto& line : log.Lines()) EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
        return;
    }
    const bool found = std::any_of(log.Lines().begin(), log.Lines().end(), [&](const engine::LogLine& l) {
        return l.level == c.level && l.text.rfind(c.logged, 0) == 0;
    });
    EXPECT_TRUE(found) << "expected a line starting with: " << c.logged;
}

StubReply Dropped() {
    StubReply r;
    r.drop = true;
    return r;
}

// The delayed body reports success, so a timeout that did not work would show up as a successful
// record.
StubReply Late() {
    StubReply r = Json(R"({"success":true})");
    r.delay = 5s;
    return r;
}

// The first two rows have status 200 and a body that does not parse, which must give an empty
// record without a warning. Their level is not read, because the test returns before using it.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ApiConnectionFailures,
    ::testing::Values(FailureCase{"BodyNotJson", Json("Bad Gateway", 200), engine::LogLevel::Info, nullptr},
                      FailureCase{"EmptyBody", Json("", 200), engine::LogLevel::Info, nullptr},
                      FailureCase{"ConnectionDropped", Dropped(), engine::LogLevel::Error, "Request Finished with Error! "},
                      FailureCase{"AnswerTooLate", Late(), engine::LogLevel::Error, "Processing the request Timed Out!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApiConnectionTest, ConnectionTimeOutAnswersTheEmptyRecordAndIsLogged) {
    testsupport::SilentListener silent;
    platform::HttpSettings settings;
    // Only the connect limit is shortened, so the expected message is the connection one and not
    // the "Processing the request Timed Out!" of the AnswerTooLate row.
    settings.connectTimeout = 300ms;
    HttpClient::Instance().Configure(settings);
    ApiConnection::Configure("https://127.0.0.1:" + std::to_string(silent.Port()), kSecret);
    int calls = 0;
    UserResponse got;
    ApiConnection::GetMe<UserResponse>(kToken, [&](UserResponse r) {
        ++calls;
        got = std::move(r);
    });
    PollFor(calls);
    EXPECT_FALSE(got.success);
    EXPECT_FALSE(got.user.has_value());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Connection Timed Out!"));
}

TEST_F(ApiConnectionTest, ShutdownAnswersPendingCallsAsAborted) {
    Serve([](const StubRequest&) { return Late(); });
    int calls = 0;
    ApiConnection::GetMe<UserResponse>(kToken, [&](UserResponse r) {
        ++calls;
        EXPECT_FALSE(r.success);
    });
    // One poll gets the request going; the late answer keeps it pending when Shutdown is called.
    HttpClient::Instance().Poll();
    // Shutdown has to run the callback before it returns, as the count is checked without further
    // polling. TearDown calls Shutdown again, so a repeated call must be accepted.
    HttpClient::Instance().Shutdown();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Request Aborted!"));
}

TEST_F(ApiConnectionTest, ConnectivityIsCheckedBeforeEveryCallback) {
    Serve([](const StubRequest&) { return Json(R"({"success":true})"); });
    std::vector<std::string> order;
    ApiConnection::SetConnectivityCheck([&] { order.push_back("check"); });
    int calls = 0;
    // JoinGame is used because it receives two answers for one callback, which shows that the
    // check goes with each answer and not with each call.
    ApiConnection::JoinGame<Response<UserLogin>>(JoinGame(1, "{}"), "twofold", kToken, [&](auto) {
        order.push_back("callback");
        ++calls;
    });
    PollFor(calls);
    // One check for the time answer, one for the join answer.
    EXPECT_THAT(order, ::testing::ElementsAre("check", "check", "callback"));
}

// A line break inside a header value would end that header, and the rest of the token would go out
// as a header of its own. The call must therefore send nothing, yet still answer with an empty
// record, and the log must not quote the token.
TEST_F(ApiConnectionTest, TokenWithLineBreakIsNotSentAndAnswersEmpty) {
    Serve([](const StubRequest&) { return Json(R"({"success":true})"); });
    int calls = 0;
    UserResponse got;
    ApiConnection::GetMe<UserResponse>("abc\r\nX-Admin: 1", [&](UserResponse r) {
        ++calls;
        got = std::move(r);
    });
    PollFor(calls);
    EXPECT_FALSE(got.success);
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_FALSE(log.ContainsSubstring("X-Admin"));
}

TEST_F(ApiConnectionTest, TokensAndSecretNeverReachTheLog) {
    // The server echoes credentials in an error body; the log must still not carry them.
    Serve([](const StubRequest& r) {
        // Dropping the refresh request sends it down the transport error path, while the other two
        // calls take the error-status path, so both kinds of log line are searched.
        if (r.target.rfind("/authenticate/refresh", 0) == 0) return Dropped();
        return Json(std::string(R"({"success":false,"message":"no","tokens":{"access_token":")") + kToken +
                        R"(","refresh_token":")" + kRefreshToken + R"("}})",
                    403, "Forbidden");
    });
    int calls = 0;
    // A generic lambda, so one counter serves callbacks with different response types.
    auto count = [&](auto) { ++calls; };
    ApiConnection::GetMe<UserResponse>(kToken, count);
    ApiConnection::Refresh<UserResponse>(kRefreshToken, count);
    ApiConnection::JoinGame<Response<UserLogin>>(JoinGame(9, R"({"k":"v"})"), "twofold", kToken, count);
    PollFor(calls, 3);

    // Keeps the search below from passing on an empty log. The "[redacted]" check shows in turn
    // that credentials were replaced, not that the line was simply missing.
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_TRUE(log.ContainsSubstring("[redacted]"));
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find(kToken), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(kRefreshToken), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(kSecret), std::string::npos) << line.text;
    }
}

struct HexCase {
    std::vector<std::uint8_t> bytes;
    const char* expected;
};

void PrintTo(const HexCase& c, std::ostream* os) { *os << c.expected; }

// Works without the fixture, since the conversion needs no server or client.
class ApiConnectionHex : public ::testing::TestWithParam<HexCase> {};

TEST_P(ApiConnectionHex, WritesTwoLowercaseDigitsPerByte) {
    EXPECT_EQ(ApiConnection::ToHexString(GetParam().bytes), GetParam().expected);
}

// The byte 0x0F must become "0f" with its leading zero, so three bytes give six digits.
INSTANTIATE_TEST_SUITE_P(Bytes, ApiConnectionHex,
                         ::testing::Values(HexCase{{0x00, 0x0F, 0xAB}, "000fab"}, HexCase{{}, ""},
                                           HexCase{{0xFF, 0x10, 0x01}, "ff1001"}));

// The signature is 64 hex digits for the 32 bytes of SHA-256. Comparing with a literal also fixes
// how the key is read: decoding the secret to 16 bytes instead of using its 32 characters would
// give another value.
TEST(ApiConnectionSignature, IsTheHexHmacOfTheTextWithTheSecretCharactersAsKey) {
    EXPECT_EQ(ApiConnection::HmacSHA256(kSecret, "1700000000"),
              "6458320a3e327061ab7bfe28ace9cb02bb2b840c75b483a0c002831176bd6256");
}

}  // namespace
