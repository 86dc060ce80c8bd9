/*
 * Runs HttpClient against small servers on the loopback address and checks what reaches the wire
 * and how a request ends. Send queues a request and returns; its callback runs later from Poll, or
 * from Shutdown or the destructor when the client goes away first. Most tests therefore send, call
 * PollUntil until the Outcome has counted a call, and then look at the recorded response. The end
 * states covered are finished, error, the two kinds of timeout and aborted.
 */
#include "platform/http/http_client.h"

#include "tests/platform/support/loopback_server.h"
#include "tests/platform/support/poll_until.h"
#include "tests/platform/support/self_signed_cert.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <strings.h>

#include <thread>

namespace {

using namespace std::chrono_literals;
using platform::HttpClient;
using platform::HttpHeader;
using platform::HttpMethod;
using platform::HttpRequest;
using platform::HttpResponse;
using platform::HttpSettings;
using platform::HttpState;
using testsupport::LoopbackServer;
using testsupport::PollUntil;
using testsupport::StubReply;
using testsupport::StubRequest;

// `calls` tells a callback that ran twice from one that ran once, which the last response alone
// would not show.
struct Outcome {
    int calls = 0;
    HttpResponse last;
};

// The callback keeps a reference, so `o` has to stay alive until the request has been answered.
platform::HttpCallback Record(Outcome& o) {
    return [&o](const HttpResponse& r) {
        ++o.calls;
        o.last = r;
    };
}

HttpRequest Get(const std::string& url) {
    HttpRequest r;
    r.url = url;
    return r;
}

StubReply Answer(std::string body) {
    StubReply r;
    r.body = std::move(body);
    return r;
}

// Headers the transport adds on its own and the caller never asked for.
std::vector<HttpHeader> CallerHeaders(const StubRequest& req) {
    std::vector<HttpHeader> out;
    for (const auto& h : req.headers) {
        // Header names ignore case, hence strcasecmp. Anything else the transport adds by itself,
        // such as Accept or User-Agent, stays in the list and makes the comparison fail.
        if (::strcasecmp(h.name.c_str(), "Host") != 0 && ::strcasecmp(h.name.c_str(), "Content-Length") != 0) out.push_back(h);
    }
    return out;
}

// `expectedBody` is separate from `body` because a GET is given one that must not be sent.
struct WireCase {
    const char* name;
    HttpMethod method;
    const char* method_text;
    std::string target;
    std::vector<HttpHeader> headers;
    std::string body;
    std::string expectedBody;
};

void PrintTo(const WireCase& c, std::ostream* os) { *os << c.name; }

// Empty on purpose: TEST_P needs a fixture class of its own to attach the parameters to.
class HttpClientWire : public ::testing::TestWithParam<WireCase> {};

TEST_P(HttpClientWire, SendsMethodTargetBodyAndExactlyTheGivenHeadersInOrder) {
    const WireCase& c = GetParam();
    LoopbackServer server([](const StubRequest&) { return Answer("{}"); });
    HttpClient client;
    Outcome o;
    HttpRequest req;
    req.method = c.method;
    req.url = server.BaseUrl() + c.target;
    req.headers = c.headers;
    req.body = c.body;
    client.Send(req, Record(o));
    ASSERT_TRUE(PollUntil(client, [&] { return o.calls > 0; }));

    ASSERT_EQ(o.last.state, HttpState::Finished);
    const auto seen = server.Requests();
    // One request and no more: a silent retry would show up here.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, c.method_text);
    EXPECT_EQ(seen[0].target, c.target);
    // Compares whole lists, so order, spelling and values all count. The empty X-Empty header must
    // arrive and not be dropped.
    EXPECT_EQ(CallerHeaders(seen[0]), c.headers);
    EXPECT_EQ(seen[0].body, c.expectedBody);
}

// The GET target has a query without a name or an equals sign, which must arrive unchanged. The
// unsorted header list shows that nobody reorders it, and the case without headers shows that none
// are added.
INSTANTIATE_TEST_SUITE_P(
    Methods, HttpClientWire,
    ::testing::Values(WireCase{"GetWithQueryAndEmptyHeader",
                               HttpMethod::Get,
                               "GET",
                               "/authenticate/me?4711",
                               {{"accept", "application/json"}, {"Authorization", "Bearer abc"}, {"X-Empty", ""}},
                               "ignored",
                               ""},
                      WireCase{"PostKeepsUnsortedOrder",
                               HttpMethod::Post,
                               "POST",
                               "/game/join/twofold",
                               {{"x-zeta", "1"},
                                {"accept", "application/json"},
                                {"Content-Type", "application/json"},
                                {"Authorization", "Bearer t"}},
                               "{\"coin\":1}",
                               "{\"coin\":1}"},
                      // Larger than the size at which transports like to ask for "100 Continue" first.
                      WireCase{
                          "PutWithLargeBody",
                          HttpMethod::Put,
                          "PUT",
                          "/game/update/twofold",
                          {{"accept", "application/json"}, {"Authorization", "Bearer t"}, {"Content-Type", "application/json"}},
                          std::string(5000, 'x'),
                          std::string(5000, 'x')},
                      WireCase{"PostWithoutHeaders", HttpMethod::Post, "POST", "/nft/list", {}, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HttpClient, FinishedResponseCarriesStatusReasonBodyAndHeaders) {
    LoopbackServer server([](const StubRequest&) {
        StubReply r;
        // An unusual status with its own reason text shows that both are read from the response
        // and not looked up. A status of 418 still counts as Finished, since the state describes
        // the transport and not the answer.
        r.status = 418;
        r.reason = "Short And Stout";
        r.headers = {{"X-Kind", "teapot"}};
        r.body = "brew";
        return r;
    });
    HttpClient client;
    Outcome o;
    client.Send(Get(server.BaseUrl() + "/pot"), Record(o));
    ASSERT_TRUE(PollUntil(client, [&] { return o.calls > 0; }));

    EXPECT_EQ(o.last.state, HttpState::Finished);
    EXPECT_EQ(o.last.statusCode, 418);
    EXPECT_EQ(o.last.reason, "Short And Stout");
    EXPECT_EQ(o.last.body, "brew");
    // Contains, because the server may add headers of its own to the reply.
    EXPECT_THAT(o.last.headers, ::testing::Contains(HttpHeader{"X-Kind", "teapot"}));
}

TEST(HttpClient, CallbackRunsOnlyFromPollAndMaySendTheNextRequest) {
    // Echoes the target as the body, so the order of the bodies shows the order of the answers.
    LoopbackServer server([](const StubRequest& r) { return Answer(r.target); });
    HttpClient client;
    std::vector<std::string> bodies;
    // The second request is sent while the client is still inside Poll, so its bookkeeping must
    // allow a new entry during a callback.
    client.Send(Get(server.BaseUrl() + "/first"), [&](const HttpResponse& r) {
        bodies.push_back(r.body);
        client.Send(Get(server.BaseUrl() + "/second"), [&](const HttpResponse& r2) { bodies.push_back(r2.body); });
    });
    // No Poll has run since Send, so no callback may have run either, however fast the server was.
    EXPECT_TRUE(bodies.empty());
    ASSERT_TRUE(PollUntil(client, [&] { return bodies.size() == 2; }));
    EXPECT_THAT(bodies, ::testing::ElementsAre("/first", "/second"));
    EXPECT_EQ(client.InFlight(), 0u);
}

TEST(HttpClient, HeaderWithLineBreakIsRejectedWithoutReachingTheServer) {
    LoopbackServer server([](const StubRequest&) { return Answer("{}"); });
    HttpClient client;
    Outcome o;
    HttpRequest req = Get(server.BaseUrl() + "/me");
    // Written out as it stands, the value would end its line and start a second header,
    // X-Injected, that the caller never listed.
    req.headers = {{"Authorization", "Bearer abc\r\nX-Injected: 1"}};
    client.Send(req, Record(o));
    EXPECT_EQ(o.calls, 0);  // even a rejected request answers from Poll
    ASSERT_TRUE(PollUntil(client, [&] { return o.calls > 0; }));
    EXPECT_EQ(o.last.state, HttpState::Error);
    EXPECT_TRUE(server.Requests().empty());
}

struct FailureCase {
    const char* name;
    bool refuse;  // no server at all; otherwise the server drops the connection
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class HttpClientTransportFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(HttpClientTransportFailure, EndsOnceWithErrorAndAMessage) {
    // Started in both cases, but the refused case does not use its address.
    LoopbackServer server([](const StubRequest&) {
        StubReply r;
        r.drop = true;
        return r;
    });
    // The refused case aims at a port with no listener, so connecting itself fails. In the other
    // case the connection is made and then dropped without an answer.
    const std::string url = GetParam().refuse
                                ? "http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()) + "/health"
                                : server.BaseUrl() + "/health";
    HttpClient client;
    Outcome o;
    client.Send(Get(url), Record(o));
    ASSERT_TRUE(PollUntil(client, [&] { return o.calls > 0; }));
    EXPECT_EQ(o.calls, 1);
    EXPECT_EQ(o.last.state, HttpState::Error);
    EXPECT_FALSE(o.last.errorMessage.empty());
    // No status line was received, so the code stays 0 and cannot be mistaken for a server's
    // answer.
    EXPECT_EQ(o.last.statusCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HttpClientTransportFailure,
                         ::testing::Values(FailureCase{"ConnectionRefused", true}, FailureCase{"ConnectionDropped", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HttpClient, SlowAnswerAfterConnectingEndsAsTimedOut) {
    LoopbackServer server([](const StubRequest&) {
        StubReply r = Answer("late");
        r.delay = 5s;
        return r;
    });
    HttpSettings settings;
    // 300 ms against an answer delayed by 5 s. The connection is already up by then, so the result
    // is TimedOut and not ConnectionTimedOut.
    settings.totalTimeout = 300ms;
    HttpClient client(settings);
    Outcome o;
    client.Send(Get(server.BaseUrl() + "/health"), Record(o));
    ASSERT_TRUE(PollUntil(client, [&] { return o.calls > 0; }));
    EXPECT_EQ(o.last.state, HttpState::TimedOut);
    EXPECT_TRUE(o.last.body.empty());
}

TEST(HttpClient, HandshakeThatNeverCompletesEndsAsConnectionTimedOut) {
    testsupport::SilentListener silent;
    HttpSettings settings;
    // With https the TLS handshake is part of connecting, so this limit ends the wait even though
    // it is the peer's silence, not an unreachable port, that holds things up.
    settings.connectTimeout = 300ms;
    HttpClient client(settings);
    Outcome o;
    client.Send(Get("https://127.0.0.1:" + std::to_string(silent.Port()) + "/health"), Record(o));
    ASSERT_TRUE(PollUntil(client, [&] { return o.calls > 0; }));
    EXPECT_EQ(o.last.state, HttpState::ConnectionTimedOut);
}

TEST(HttpClient, AbortAnswersOnceWithAbortedOnTheNextPoll) {
    LoopbackServer server([](const StubRequest&) {
        StubReply r = Answer("late");
        r.delay = 5s;
        return r;
    });
    HttpClient client;
    Outcome o;
    const auto id = client.Send(Get(server.BaseUrl() + "/slow"), Record(o));
    // Gives the request a chance to start, so that the abort meets one in progress.
    client.Poll();
    EXPECT_TRUE(client.Abort(id));
    // Abort reports success but does not call back by itself; the answer comes from the next Poll,
    // like other answers.
    EXPECT_EQ(o.calls, 0);
    client.Poll();
    EXPECT_EQ(o.calls, 1);
    EXPECT_EQ(o.last.state, HttpState::Aborted);
    // The id is spent once its callback has run, and an id that was never handed out gets the same
    // false.
    EXPECT_FALSE(client.Abort(id));
    EXPECT_FALSE(client.Abort(id + 100));
    EXPECT_EQ(client.InFlight(), 0u);
}

TEST(HttpClient, ShutdownAnswersEveryRequestInFlightWithAborted) {
    LoopbackServer server([](const StubRequest&) {
        StubReply r = Answer("late");
        r.delay = 5s;
        return r;
    });
    HttpClient client;
    Outcome first, second, followUp;
    client.Send(Get(server.BaseUrl() + "/a"), Record(first));
    // Record(second) builds the usual callback and the second pair of brackets calls it at once;
    // this wrapper then sends a third request from inside the shutdown.
    client.Send(Get(server.BaseUrl() + "/b"), [&](const HttpResponse& r) {
        Record(second)(r);
        client.Send(Get(server.BaseUrl() + "/c"), Record(followUp));  // sent while shutting down
    });
    client.Poll();
    client.Shutdown();

    // There is no Poll after Shutdown, so the three callbacks must have run before it returned,
    // including that of the request sent meanwhile.
    for (const Outcome* o : {&first, &second, &followUp}) {
        EXPECT_EQ(o->calls, 1);
        EXPECT_EQ(o->last.state, HttpState::Aborted);
    }
    EXPECT_EQ(client.InFlight(), 0u);
}

TEST(HttpClient, DestroyingTheClientAbortsWhatIsInFlight) {
    LoopbackServer server([](const StubRequest&) {
        StubReply r = Answer("late");
        r.delay = 5s;
        return r;
    });
    // Declared outside the inner block because the client's destructor still writes to it.
    Outcome o;
    {
        HttpClient client;
        client.Send(Get(server.BaseUrl() + "/a"), Record(o));
        client.Poll();
    }
    EXPECT_EQ(o.calls, 1);
    EXPECT_EQ(o.last.state, HttpState::Aborted);
}

struct ReuseCase {
    const char* name;
    // With no value the client's default applies, which the first case expects to be the same as
    // true.
    std::optional<bool> keepAlive;
    int expectedConnections;
};

void PrintTo(const ReuseCase& c, std::ostream* os) { *os << c.name; }

class HttpClientKeepAlive : public ::testing::TestWithParam<ReuseCase> {};

TEST_P(HttpClientKeepAlive, ReusesTheConnectionOnlyWhenKeptAlive) {
    LoopbackServer server([](const StubRequest&) { return Answer("{}"); });
    HttpClient client;
    // The second request goes out after the first has finished. Two at the same time could need
    // two connections even with keep-alive on.
    for (int i = 0; i < 2; ++i) {
        Outcome o;
        HttpRequest req = Get(server.BaseUrl() + "/health");
        req.keepAlive = GetParam().keepAlive;
        client.Send(req, Record(o));
        ASSERT_TRUE(PollUntil(client, [&] { return o.calls > 0; }));
        ASSERT_EQ(o.last.state, HttpState::Finished);
    }
    // Two requests over one kept connection count 1; with keep-alive off each opens its own, which
    // counts 2.
    EXPECT_EQ(server.Connections(), GetParam().expectedConnections);
}

INSTANTIATE_TEST_SUITE_P(Flags, HttpClientKeepAlive,
                         ::testing::Values(ReuseCase{"Default", std::nullopt, 1}, ReuseCase{"Explicit", true, 1},
                                           ReuseCase{"Off", false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HttpClient, BodyLargerThanTheLimitEndsWithError) {
    LoopbackServer server([](const StubRequest&) { return Answer(std::string(64, 'x')); });
    HttpSettings settings;
    // The body has 64 bytes, four times the limit. The request must end as an error, and the part
    // already read must not be handed out as if it were the answer.
    settings.maxResponseBytes = 16;
    HttpClient client(settings);
    Outcome o;
    client.Send(Get(server.BaseUrl() + "/big"), Record(o));
    ASSERT_TRUE(PollUntil(client, [&] { return o.calls > 0; }));
    EXPECT_EQ(o.last.state, HttpState::Error);
    EXPECT_TRUE(o.last.body.empty());
}

struct TlsCase {
    const char* name;
    const char* certifiedAddress;  // the only subjectAltName of the server's certificate
    bool trustCertificate;         // pass it as the CA file; otherwise only the system store is trusted
    HttpState expected;
};

void PrintTo(const TlsCase& c, std::ostream* os) { *os << c.name; }

class HttpClientTls : public ::testing::TestWithParam<TlsCase> {};

TEST_P(HttpClientTls, VerifiesThePeerAndTheHost) {
    const TlsCase& c = GetParam();
    testsupport::TempFolder folder;
    const auto files = testsupport::MakeSelfSignedCert(folder.Path(), "server", c.certifiedAddress);
    httplib::SSLServer server(files.certificate.c_str(), files.privateKey.c_str());
    // False if the certificate or key could not be loaded, which would otherwise look like a
    // failed verification.
    ASSERT_TRUE(server.is_valid());
    server.Get("/health", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"success\":true}", "application/json");
    });
    // Binding before the thread starts makes the port known here, where the URL needs it.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });

    HttpSettings settings;
    if (c.trustCertificate) settings.caFile = files.certificate.string();
    HttpClient client(settings);
    Outcome o;
    HttpRequest req = Get("https://127.0.0.1:" + std::to_string(port) + "/health");
    req.keepAlive = false;  // an idle kept-alive connection would hold the server's stop() for seconds
    client.Send(req, Record(o));
    // Kept in a variable and asserted after join: a fatal assertion here would return with the
    // thread still joinable, and its destructor would end the whole program.
    const bool answered = PollUntil(client, [&] { return o.calls > 0; });
    // A rejected certificate can end the request before the server thread has entered its loop.
    // Calling stop() that early has no effect, and join() would then wait forever.
    PollUntil(client, [&] { return server.is_running(); });
    server.stop();
    serving.join();

    ASSERT_TRUE(answered);
    EXPECT_EQ(o.last.state, c.expected) << o.last.errorMessage << " / " << o.last.errorDetail;
    if (c.expected == HttpState::Finished) {
        EXPECT_EQ(o.last.body, "{\"success\":true}");
    }
}

INSTANTIATE_TEST_SUITE_P(Certificates, HttpClientTls,
                         ::testing::Values(TlsCase{"TrustedThroughCaFile", "127.0.0.1", true, HttpState::Finished},
                                           TlsCase{"SelfSignedNotTrusted", "127.0.0.1", false, HttpState::Error},
                                           TlsCase{"TrustedButForAnotherAddress", "127.0.0.2", true, HttpState::Error}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
