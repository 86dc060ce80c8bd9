// The transport's limits against hostile peers, over raw sockets: header size and count, deadlines for idle,
// slow-header and slow-body connections, the connection cap, and that slow peers never shut /health out.
#include "http_server.h"

#include "test_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace twofold_server {
namespace {

using namespace std::chrono_literals;
using testing::Answer;
using testing::RawConnection;
using testing::RawExchange;
using testing::TestServer;

void ExpectErrorForm(const Answer& answer, int status, const std::string& message_part, const std::string& what) {
    EXPECT_EQ(answer.status, status) << what << ": " << answer.text;
    ASSERT_TRUE(answer.body.is_object()) << what << ": " << answer.text;
    EXPECT_EQ(answer.body.value("success", true), false) << what;
    EXPECT_NE(answer.body.value("message", std::string()).find(message_part), std::string::npos) << what << ": " << answer.text;
}

std::string HeaderLines(std::size_t count, std::size_t value_length) {
    std::string lines;
    for (std::size_t i = 0; i < count; ++i)
        lines += "X-Filler-" + std::to_string(i) + ": " + std::string(value_length, 'v') + "\r\n";
    return lines;
}

TEST(server_http, HeadersBeyondTheirBoundsAre431AndTheServerGoesOn) {
    TestServer server([](ServerOptions& o) {
        o.http.max_header_bytes = 8 * 1024;
        o.http.max_header_lines = 50;
    });
    struct Case {
        const char* name;
        std::string headers;
        const char* message;
    } cases[] = {
        {"more lines than allowed", HeaderLines(51, 4), "more than 50 header lines"},
        {"one header larger than allowed", "X-Big: " + std::string(9000, 'b') + "\r\n", "larger than 8192 bytes"},
        {"a flood of 100,000 lines", HeaderLines(100000, 1), "larger than 8192 bytes"},
    };
    for (const auto& c : cases) {
        ExpectErrorForm(RawExchange(server.Port(), "GET /health HTTP/1.1\r\nHost: x\r\n" + c.headers + "\r\n"), 431, c.message,
                        c.name);
    }
    EXPECT_EQ(RawExchange(server.Port(), "GET /health HTTP/1.1\r\nHost: x\r\n" + HeaderLines(40, 4) + "\r\n").status, 200);
}

TEST(server_http, MalformedRequestsAre400InTheErrorForm) {
    TestServer server;
    const std::string cases[] = {
        "NOT A REQUEST\r\n\r\n",
        "GET /health HTTP/9.9\r\n\r\n",
        "POST /game_item HTTP/1.1\r\nHost: x\r\nContent-Length: 12abc\r\n\r\n",
        "POST /game_item HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n",
        "GET /health HTTP/1.1\r\nBad Header Name: x\r\n\r\n",
    };
    for (const auto& request : cases) ExpectErrorForm(RawExchange(server.Port(), request), 400, "malformed", request);
}

TEST(server_http, ABodyDeclaredLargerThanTheLimitIsRefusedBeforeItIsSent) {
    TestServer server([](ServerOptions& o) { o.http.max_body_bytes = 1000; });
    ExpectErrorForm(RawExchange(server.Port(), "POST /game_item HTTP/1.1\r\nHost: x\r\nContent-Length: 1001\r\n\r\n"), 413,
                    "larger than 1000 bytes", "declared length");
}

TEST(server_http, ExpectContinueGetsTheGoAheadBeforeTheBody) {
    TestServer server;
    RawConnection connection(server.Port());
    connection.Send(
        "POST /game_item HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
        "Expect: 100-continue\r\n\r\n");
    EXPECT_EQ(connection.ReadAnswer(5s).rfind("HTTP/1.1 100 Continue\r\n", 0), 0u);
    connection.Send("{}");
    EXPECT_EQ(testing::ParseRawAnswer(connection.ReadAnswer()).status, 401);  // the body arrived and was answered
}

// Each kind of slow peer is cut at its deadline; the deadlines here are short so the test stays quick.
TEST(server_http, SlowAndIdleConnectionsAreClosedAtTheirDeadlines) {
    TestServer server([](ServerOptions& o) {
        o.http.idle_timeout = 300ms;
        o.http.header_timeout = 300ms;
        o.http.body_timeout = 300ms;
    });
    struct Case {
        const char* name;
        std::string sent;
    } cases[] = {
        {"idle after connecting", ""},
        {"headers never finished", "GET /health HTTP/1.1\r\nHost: x\r\n"},
        {"body never finished", "POST /game_item HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"pageSize\""},
    };
    for (const auto& c : cases) {
        RawConnection connection(server.Port());
        connection.Send(c.sent);
        EXPECT_TRUE(connection.ClosedWithin(5s)) << c.name;
    }
    // A keep-alive connection is closed once it has been idle after an answer.
    RawConnection keep_alive(server.Port());
    keep_alive.Send("GET /health HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(testing::ParseRawAnswer(keep_alive.ReadAnswer()).status, 200);
    EXPECT_TRUE(keep_alive.ClosedWithin(5s));
}

TEST(server_http, ConnectionsBeyondTheCapAreClosedAndTheOthersServed) {
    TestServer server([](ServerOptions& o) { o.http.max_connections = 4; });
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 4; ++i) held.push_back(std::make_unique<RawConnection>(server.Port()));
    RawConnection extra(server.Port());
    EXPECT_TRUE(extra.ClosedWithin(5s));
    held.front()->Send("GET /health HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(testing::ParseRawAnswer(held.front()->ReadAnswer()).status, 200);
}

// 200 peers that hold connections open in the three slow ways (idle keep-alive, headers byte by byte, a body
// that never ends) with the default deadlines; /health must still answer. The bound is generous: it only fails
// when the peers shut the server out, not when the machine is slow.
TEST(server_http, HealthAnswersWhileTwoHundredSlowPeersHoldConnections) {
    TestServer server;
    std::vector<std::unique_ptr<RawConnection>> peers;
    for (int i = 0; i < 200; ++i) {
        auto peer = std::make_unique<RawConnection>(server.Port());
        switch (i % 3) {
            case 0:
                peer->Send("GET /health HTTP/1.1\r\nHost: x\r\n\r\n");  // then stays idle, kept alive
                break;
            case 1:
                peer->Send("GET /health HTTP/1.1\r\nHo");
                break;
            case 2:
                peer->Send(
                    "POST /game_item HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: 900\r\n\r\n{");
                break;
        }
        peers.push_back(std::move(peer));
    }
    for (int round = 0; round < 3; ++round) {
        for (int i = 1; i < 200; i += 3) peers[static_cast<std::size_t>(i)]->Send("s");  // one more header byte
        auto client = server.Client();
        client.set_read_timeout(5);
        auto health = client.Get("/health");
        ASSERT_TRUE(health) << "round " << round;
        EXPECT_EQ(health->status, 200);
    }
}

// The command line's signal thread stops the server and the server is destroyed as soon as Run returns, while
// that thread may still be inside Stop.
TEST(server_http, TheServerMayBeDestroyedAsSoonAsRunReturns) {
    for (int i = 0; i < 20; ++i) {
        auto server = std::make_unique<HttpServer>(
            HttpLimits{}, nullptr, [](const HttpRequest&, HttpResponse&) {}, [](const std::string& m) { return m; }, nullptr);
        server->Bind("127.0.0.1", 0);
        std::thread runner([&] { server->Run(); });
        std::thread stopper([raw = server.get()] { raw->Stop(); });
        runner.join();
        server.reset();
        stopper.join();
    }
}

}  // namespace
}  // namespace twofold_server
