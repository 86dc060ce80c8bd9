// The table of attacks on the platform stand-in, sent as raw HTTP so that nothing is tidied by a client library:
// each one gets its refusal in the platform's error form, and afterwards everything stored is exactly as before.
#include "crypto.h"
#include "test_server.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <vector>

namespace twofold_server {
namespace {

using nlohmann::json;
using testing::Answer;
using testing::TestServer;

// Every row of every table that a request could change, as text.
std::string StoredState(const std::filesystem::path& database) {
    sqlite3* db = nullptr;
    // A read-only connection of its own, beside the running server's, sees what the server has
    // committed and cannot change it.
    EXPECT_EQ(sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::string state;
    // SQL promises no row order without ORDER BY, and two snapshots are compared as plain strings,
    // so each query sorts by its key.
    for (const char* sql :
         {"SELECT * FROM players ORDER BY id", "SELECT * FROM player_games ORDER BY player_id, game_id",
          "SELECT * FROM tokens ORDER BY id", "SELECT * FROM daily_credits ORDER BY player_id, day",
          "SELECT * FROM games ORDER BY id", "SELECT * FROM game_items ORDER BY id", "SELECT * FROM settings ORDER BY key"}) {
        state += std::string(sql) + "\n";
        // sqlite3_exec calls the lambda once per row. The lambda captures nothing, so it converts
        // to a C function pointer, and the string it fills travels through the void pointer.
        sqlite3_exec(
            db, sql,
            [](void* out, int columns, char** values, char**) {
                auto& text = *static_cast<std::string*>(out);
                // SQLite hands over a NULL column as a null pointer, from which a std::string must
                // not be built.
                for (int i = 0; i < columns; ++i) text += std::string(values[i] ? values[i] : "NULL") + "|";
                text += "\n";
                // A nonzero return would abort the query after this row.
                return 0;
            },
            &state, nullptr);
    }
    sqlite3_close(db);
    return state;
}

// One request as it goes over the wire. Text adds only the Host header and the framing, so
// whatever a case leaves out or malforms stays that way.
struct Request {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool chunked = false;  // send the body chunked instead of with a Content-Length
    // Goes into the header block as it stands, so each line in it must bring its own CRLF.
    std::string extra_header_text;

    std::string Text() const {
        std::string text = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        for (const auto& [name, value] : headers) text += name + ": " + value + "\r\n";
        text += extra_header_text;
        // One chunk with its size in hex, then the zero-size chunk that ends the body. The 22
        // bytes of {"coin":1000,"type":1} are announced as 16.
        if (chunked) {
            char size[32];
            std::snprintf(size, sizeof size, "%zx", body.size());
            return text + "Transfer-Encoding: chunked\r\n\r\n" + size + "\r\n" + body + "\r\n0\r\n\r\n";
        }
        // An empty body gets no Content-Length, so the malformed one of the bad_length case is the
        // only one in its request.
        if (!body.empty()) text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        return text + "\r\n" + body;
    }
};

// Starts a server for each test with three players: ada has a valid token and has joined the game,
// bob has a revoked access token and a used refresh token, and carl has an expired token. The
// builders only assemble requests; the test sends them.
class AttackTable : public ::testing::Test {
protected:
    void SetUp() override {
        ada_ = server_.AddPlayer("ada", 100);
        // With ada joined, a credit with her token has a game to go to, and there are a balance
        // and a config that a wrongly accepted request would alter.
        ASSERT_EQ(server_.Join(ada_, json{{"coin", 100}, {"config", json{{"Collection", json{{"Exp", 40}}}}}}).status, 200);
        bob_ = server_.AddPlayer("bob", 50);
        Answer me = server_.Get("/authenticate/me", bob_);
        bob_refresh_ = me.body.at("tokens").at("refresh_token");
        // The same call uses up bob_refresh_, which the case that presents it a second time relies
        // on.
        ASSERT_EQ(server_.Get("/authenticate/refresh", bob_refresh_).status, 200);  // bob's first token is now revoked
        // A token issued eight days ago on the server clock has expired.
        server_.Server().Db().SetClockOffset(-8 * 24 * 3600);
        carl_ = server_.AddPlayer("carl", 10);
        // The cases sign against the current server time, so the clock goes back. Carl's token,
        // with its lifetime of seven days, is now about a day past its end.
        server_.Server().Db().SetClockOffset(0);
    }

    // The HMAC covers only the decimal text of the timestamp, not the body, so one signature fits
    // different bodies. An empty secret stands for the server's own.
    std::map<std::string, std::string> Signed(std::int64_t timestamp, const std::string& secret = "") const {
        const std::string text = std::to_string(timestamp);
        return {{"x-zenko-request-timestamp", text},
                {"x-zenko-signature", HmacSha256Hex(secret.empty() ? server_.Secret() : secret, text)}};
    }

    // Copies the signature map as given, so a case can leave out either of the two headers.
    Request Join(const std::string& token, const std::map<std::string, std::string>& signature, std::string body,
                 std::string type = "application/json") const {
        Request r{"POST", "/game/join/twofold", {{"Authorization", "Bearer " + token}}, std::move(body)};
        for (const auto& header : signature) r.headers.emplace_back(header);
        if (!type.empty()) r.headers.emplace_back("Content-Type", type);
        return r;
    }

    // An empty token or type leaves its header out, which is how the cases for a missing token and
    // a missing content type are built.
    Request Update(const std::string& token, std::string body, std::string type = "application/json",
                   std::string slug = "twofold") const {
        Request r{"PUT", "/game/update/" + slug, {}, std::move(body)};
        if (!token.empty()) r.headers.emplace_back("Authorization", "Bearer " + token);
        if (!type.empty()) r.headers.emplace_back("Content-Type", type);
        return r;
    }

    // The path enters the request line untouched, percent escapes included.
    Request Get(const std::string& token, std::string path) const {
        Request r{"GET", std::move(path), {}, ""};
        if (!token.empty()) r.headers.emplace_back("Authorization", "Bearer " + token);
        return r;
    }

    // Limits low enough for small cases to pass them: a config text of 20,000 bytes exceeds
    // 16,384, and a header of 9,000 bytes exceeds 8,192.
    TestServer server_{[](ServerOptions& o) {
        o.http.max_body_bytes = 16 * 1024;
        o.http.max_header_bytes = 8 * 1024;
    }};
    std::string ada_, bob_, bob_refresh_, carl_;
};

TEST_F(AttackTable, EveryAttackIsRefusedAndChangesNothingStored) {
    const std::int64_t now = server_.ServerTime();
    // The valid signature, for joins that have to be refused for something other than their
    // signature.
    const auto good = Signed(now);
    const std::string steal = R"({"coin":999999,"config":{"hacked":true}})";
    const std::string credit = R"({"coin":1000,"type":1})";
    // Balanced and therefore valid JSON, so the depth is the one reason to refuse it.
    std::string deep = std::string(100, '[') + std::string(100, ']');
    std::string many_lines;
    // These 200 lines come to 2,890 bytes, well below the limit of 8,192, so it is the number of
    // lines that gets the request refused.
    for (int i = 0; i < 200; ++i) many_lines += "X-Line-" + std::to_string(i) + ": 1\r\n";
    Request missing_signature = Join(ada_, {{"x-zenko-request-timestamp", std::to_string(now)}}, steal);
    Request missing_timestamp = Join(ada_, {{"x-zenko-signature", good.at("x-zenko-signature")}}, steal);
    Request chunked = Update(ada_, credit);
    chunked.chunked = true;
    Request oversized_headers = Update(ada_, credit);
    oversized_headers.extra_header_text = "X-Padding: " + std::string(9000, 'p') + "\r\n";
    Request too_many_lines = Update(ada_, credit);
    too_many_lines.extra_header_text = many_lines;
    Request bad_length = Update(ada_, "");
    bad_length.extra_header_text = "Content-Length: 5x\r\n";

    struct Case {
        const char* name;
        Request request;
        int status;
        const char* message;
    } cases[] = {
        {"forged signature", Join(ada_, Signed(now, "guessed-secret"), steal), 403, "does not match"},
        {"stale timestamp", Join(ada_, Signed(now - 301), steal), 403, "too far"},
        // The server's clock can tick between reading it and this request, so the future stamp sits
        // well past the window; the exact edge is covered by the signature check's own tests.
        {"future timestamp", Join(ada_, Signed(now + 400), steal), 403, "too far"},
        {"missing signature header", missing_signature, 403, "missing x-zenko-signature"},
        {"missing timestamp header", missing_timestamp, 403, "missing x-zenko-request-timestamp"},
        {"missing token", Update("", credit), 401, "missing bearer token"},
        {"unknown token", Update("tfa_" + std::string(64, 'a'), credit), 401, "unknown access token"},
        {"expired token", Update(carl_, credit), 401, "access token has expired"},
        {"other player's revoked token", Get(bob_, "/game_item/buy/1"), 401, "replaced by a token refresh"},
        {"other player's refresh token as access token", Update(bob_refresh_, credit), 401, "unknown access token"},
        {"used refresh token again", Get(bob_refresh_, "/authenticate/refresh"), 401, "already been used"},
        {"access token as refresh token", Get(ada_, "/authenticate/refresh"), 401, "unknown refresh token"},
        {"oversized body", Join(ada_, good, R"({"coin":1,"config":")" + std::string(20000, 'x') + "\"}"), 413, "larger than"},
        {"oversized headers", oversized_headers, 431, "larger than 8192 bytes"},
        {"too many header lines", too_many_lines, 431, "more than 100 header lines"},
        {"chunked body", chunked, 411, "chunked"},
        {"malformed JSON", Join(ada_, good, R"({"coin":1,"config":)"), 400, "not valid JSON"},
        {"malformed request line", Request{"GET", "/health extra", {}, ""}, 400, "malformed"},
        {"malformed Content-Length", bad_length, 400, "malformed"},
        {"deep JSON", Join(ada_, good, R"({"coin":1,"config":)" + deep + "}"), 400, "nests deeper"},
        {"invalid UTF-8", Join(ada_, good, "{\"coin\":1,\"config\":{\"name\":\"\xC3\x28\xFF\"}}"), 400, "not valid UTF-8"},
        {"text/plain", Update(ada_, credit, "text/plain"), 415, "Content-Type"},
        {"application/jsonx", Update(ada_, credit, "application/jsonx"), 415, "Content-Type"},
        {"application/json-patch+json", Update(ada_, credit, "application/json-patch+json"), 415, "Content-Type"},
        {"no content type", Update(ada_, credit, ""), 415, "Content-Type"},
        {"SQL in the slug", Update(ada_, credit, "application/json", "twofold'--"), 404, "unknown game"},
        {"SQL in the item id", Get(ada_, "/game_item/buy/1%20OR%201=1"), 404, "no such endpoint"},
        {"SQL in the sort field",
         Request{"POST",
                 "/game_item",
                 {{"Authorization", "Bearer " + ada_}, {"Content-Type", "application/json"}},
                 R"({"sortField":"id; DELETE FROM players"})"},
         400, "sortField"},
        {"SQL in the coin", Update(ada_, R"({"coin":"1; UPDATE players SET coin=9","type":1})"), 400, "integer"},
        {"negative credit", Update(ada_, R"({"coin":-1000,"type":1})"), 400, "\"coin\" must be from"},
        {"debit beyond the balance", Update(ada_, R"({"coin":1000,"type":2})"), 409, "insufficient"},
    };

    const std::filesystem::path database = server_.Server().Dir().DatabasePath();
    // Taken once the players are set up, so the comparisons below cover their balances, tokens and
    // joined game.
    const std::string before = StoredState(database);
    for (const auto& c : cases) {
        Answer answer = testing::RawExchange(server_.Port(), c.request.Text());
        EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.text;
        // This has to be fatal, because value() throws on JSON that is not an object.
        ASSERT_TRUE(answer.body.is_object()) << c.name << ": " << answer.text;
        EXPECT_EQ(answer.body.value("success", true), false) << c.name;
        EXPECT_NE(answer.body.value("message", std::string()).find(c.message), std::string::npos)
            << c.name << ": " << answer.text;
        // Comparing after each case, not once at the end, names the request that changed
        // something.
        EXPECT_EQ(StoredState(database), before) << c.name << " changed what is stored";
    }
    // SQL in a filter value is only a name that matches nothing.
    Answer listing =
        testing::RawExchange(server_.Port(), Request{"POST",
                                                     "/game_item",
                                                     {{"Authorization", "Bearer " + ada_}, {"Content-Type", "application/json"}},
                                                     R"({"filter":{"game_slug":"x' OR '1'='1"}})"}
                                                 .Text());
    EXPECT_EQ(listing.status, 200) << listing.text;
    // The default of -1 keeps a missing member from passing as the expected 0.
    EXPECT_EQ(listing.body.value("total_count", -1), 0);
    EXPECT_EQ(StoredState(database), before);
    EXPECT_EQ(server_.Get("/health").status, 200);
}

}  // namespace
}  // namespace twofold_server
