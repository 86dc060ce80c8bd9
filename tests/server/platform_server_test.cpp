// The platform stand-in over real HTTP on loopback: every endpoint's happy path, the refusals a real platform
// makes (and that they change nothing stored), admin commands seen by a running server, and the dev switches.
#include "platform_server.h"

#include "admin.h"
#include "crypto.h"
#include "records.h"
#include "test_server.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>

namespace twofold_server {
namespace {

using nlohmann::json;
using testing::Answer;
using testing::TestServer;

// The compiler joins the two raw literals before parsing, so neither half has to be valid JSON by
// itself.
const json kConfig =
    json::parse(R"({"Collection":{"PlayerData":{"SkinIDs":[0],"CurrentSkinID":0,"Exp":40,)"
                R"("BoosterDatas":[{"BoosterType":0,"BoosterAmount":2}],"GameConfigs":[{"Key":"currentEnergy","Value":3}]}}})");

// The defaults given to value() are the wrong answers, true and an empty text, so a missing member
// fails the check just as a wrong one does. The ASSERT guards value(), which throws on anything
// but an object, and it ends only this helper, not the test.
void ExpectRefusal(const Answer& answer, int status, const std::string& message_part, const std::string& what = "") {
    EXPECT_EQ(answer.status, status) << what << ": " << answer.text;
    ASSERT_TRUE(answer.body.is_object()) << what << ": " << answer.text;
    EXPECT_EQ(answer.body.value("success", true), false) << what;
    EXPECT_NE(answer.body.value("message", std::string()).find(message_part), std::string::npos)
        << what << ": message was " << answer.body.value("message", std::string());
}

// Reads back what the server has stored for the token's player, for checks after a change. ASSERT
// cannot be used in a function that returns a value, so after a failed status the caller still
// gets the body, and at("user") on a refusal then throws and ends the test.
json Me(const TestServer& server, const std::string& token) {
    Answer me = server.Get("/authenticate/me?123", token);
    EXPECT_EQ(me.status, 200) << me.text;
    return me.body;
}

TEST(server_api, HealthAnswersServerTimeAndItsDate) {
    TestServer server;
    Answer health = server.Get("/health?4711");
    ASSERT_EQ(health.status, 200);
    EXPECT_EQ(health.body.at("success"), true);
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::int64_t timestamp = health.body.at("timestamp").get<std::int64_t>();
    // The two clocks are read at different moments and cut to whole seconds, hence the tolerance.
    EXPECT_NEAR(static_cast<double>(timestamp), static_cast<double>(now), 5.0);
    // The date has to be the formatted timestamp of the same answer; a second reading of the clock
    // could differ by a second.
    EXPECT_EQ(health.body.at("date").get<std::string>(), FormatDate(timestamp));
    EXPECT_TRUE(
        std::regex_match(health.body.at("date").get<std::string>(), std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z)")));
    // A fixed pair checks FormatDate itself, since the comparison above uses it on the expected
    // side.
    EXPECT_EQ(FormatDate(1700000000), "2023-11-14T22:13:20Z");
}

TEST(server_api, MeAnswersTheUserAndTokensOfAValidToken) {
    TestServer server;
    const std::string token = server.AddPlayer("ada", 100);
    json me = Me(server, token);
    EXPECT_EQ(me.at("success"), true);
    const json& user = me.at("user");
    EXPECT_EQ(user.at("username"), "ada");
    // The user's balance travels as decimal text, not as a JSON number.
    EXPECT_EQ(user.at("coin"), "100");
    EXPECT_EQ(user.at("under_construction"), false);
    EXPECT_EQ(user.at("is_new"), true);
    EXPECT_TRUE(user.at("games").is_array());
    EXPECT_TRUE(user.at("games").empty());
    EXPECT_EQ(me.at("tokens").at("access_token"), token);
    const std::string refresh = me.at("tokens").at("refresh_token");
    EXPECT_EQ(refresh.rfind("tfr_", 0), 0u);
    EXPECT_EQ(Me(server, token).at("tokens").at("refresh_token"), refresh);  // stable for one access token
}

TEST(server_api, TokensHaveNoCharactersTheDeepLinkParserSplitsAt) {
    TestServer server;
    const std::string token = server.AddPlayer("ada");
    // DeepLink puts the token directly after its prefix, so a separator inside the token would cut
    // it short when the link is parsed.
    EXPECT_EQ(token.find_first_of("=&?#% "), std::string::npos);
}

TEST(server_api, TokensAreStoredOnlyAsHashes) {
    TestServer server;
    const std::string token = server.AddPlayer("ada");
    const std::string refresh = Me(server, token).at("tokens").at("refresh_token");
    // The search takes in every file of the folder, not just the database, because SQLite can keep
    // recently written pages in a file beside it.
    for (const auto& entry : std::filesystem::directory_iterator(server.DataDirPath() / "data")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // Dropping the four characters of the tfa_ or tfr_ prefix also finds a token that was
        // stored without it.
        EXPECT_EQ(bytes.str().find(token.substr(4)), std::string::npos) << entry.path();
        EXPECT_EQ(bytes.str().find(refresh.substr(4)), std::string::npos) << entry.path();
    }
}

TEST(server_api, BadTokensAreRefused) {
    TestServer server;
    const std::string token = server.AddPlayer("ada");
    const std::string refresh = Me(server, token).at("tokens").at("refresh_token");
    struct Case {
        const char* name;
        httplib::Headers headers;
        const char* message;
    } cases[] = {
        {"no header", {}, "missing bearer token"},
        {"other scheme", {{"Authorization", "Basic " + token}}, "missing bearer token"},
        {"empty bearer", {{"Authorization", "Bearer "}}, "missing bearer token"},
        {"unknown token", {{"Authorization", "Bearer tfa_" + std::string(64, '0')}}, "unknown access token"},
        {"refresh token as access token", {{"Authorization", "Bearer " + refresh}}, "unknown access token"},
        {"very long token", {{"Authorization", "Bearer " + std::string(4000, 'a')}}, "unknown access token"},
    };
    // Calling the client directly sends the Authorization header just as the case spells it,
    // including the other scheme and the empty bearer.
    for (const auto& c : cases) {
        auto client = server.Client();
        ExpectRefusal(testing::ToAnswer(client.Get("/authenticate/me?1", c.headers)), 401, c.message, c.name);
    }
}

TEST(server_api, ExpiredTokenIsRefused) {
    TestServer server;
    const std::string token = server.AddPlayer("ada");
    // The token is refused at an age of exactly 604,800 seconds (7 * 86,400), so the end of the
    // lifetime no longer belongs to it.
    Answer advanced = server.Send("POST", "/dev/clock", R"({"advance":604800})");  // exactly the 7-day lifetime
    ASSERT_EQ(advanced.status, 200) << advanced.text;
    ExpectRefusal(server.Get("/authenticate/me?1", token), 401, "access token has expired");
}

TEST(server_api, JoinStoresCoinAndConfigAndAnswersThem) {
    TestServer server;
    const std::string token = server.AddPlayer("ada", 100);
    // The join sets the balance rather than adding to it: the player starts with 100, sends 120
    // and ends with 120, not 220.
    Answer join = server.Join(token, json{{"coin", 120}, {"config", kConfig}});
    ASSERT_EQ(join.status, 200) << join.text;
    EXPECT_EQ(join.body.at("success"), true);
    const json& result = join.body.at("result");
    EXPECT_EQ(result.at("config"), kConfig);
    EXPECT_EQ(result.at("coin"), "120");
    EXPECT_EQ(result.at("game_slug"), "twofold");
    EXPECT_EQ(result.at("game_name"), "Twofold");
    EXPECT_EQ(result.at("game_id"), 1);
    EXPECT_EQ(result.at("version"), AppVersion());

    // Reading the state back through another endpoint shows that it was stored, since the join's
    // answer could merely repeat the request.
    json me = Me(server, token);
    EXPECT_EQ(me.at("user").at("coin"), "120");
    EXPECT_EQ(me.at("user").at("is_new"), false);
    ASSERT_EQ(me.at("user").at("games").size(), 1u);
    const json& game = me.at("user").at("games").at(0);
    EXPECT_EQ(game.at("game_slug"), "twofold");
    EXPECT_EQ(game.at("game__name"), "Twofold");
    EXPECT_EQ(game.at("version"), AppVersion());
    EXPECT_EQ(game.at("config"), kConfig);
    // The same balance that the user object gives as text is a number in the games list.
    EXPECT_EQ(game.at("coin"), 120.0);
}

TEST(server_api, TheStoredConfigKeepsTheMemberOrderTheGameWrote) {
    TestServer server;
    const std::string token = server.AddPlayer("ada", 100);
    const std::string config =
        R"({"Collection":{"PlayerData":{"SkinIDs":[0],"CurrentSkinID":0,"Exp":40,"BoosterDatas":[],"GameConfigs":[]}}})";
    const std::string timestamp = std::to_string(server.ServerTime());
    // The body is put together as text because nlohmann::json sorts object members by key, which
    // would lose the order under test before it was even sent.
    const Answer join = server.Send("POST", "/game/join/twofold", R"({"coin":5,"config":)" + config + "}", token,
                                    server.SignatureHeaders(timestamp));
    ASSERT_EQ(join.status, 200) << join.text;
    sqlite3* db = nullptr;
    // Reads the column directly from the file, because a config taken from a parsed answer would
    // be sorted again and hide a changed order.
    ASSERT_EQ(sqlite3_open_v2(server.Server().Dir().DatabasePath().string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT config FROM player_games", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // The text belongs to the statement and is gone after sqlite3_finalize, so it is copied into a
    // string first.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))), config);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST(server_api, LaterJoinReplacesTheConfig) {
    TestServer server;
    const std::string token = server.AddPlayer("ada", 100);
    ASSERT_EQ(server.Join(token, json{{"coin", 1}, {"config", kConfig}}).status, 200);
    Answer second = server.Join(token, json{{"coin", 2}, {"config", json{{"a", 1}}}});
    ASSERT_EQ(second.status, 200);
    // The new document replaces the old one as a whole, with no member of kConfig left over. The
    // outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(second.body.at("result").at("config"), (json{{"a", 1}}));
    EXPECT_EQ(Me(server, token).at("user").at("games").at(0).at("config"), (json{{"a", 1}}));
}

// The game sends a null config when it has no readable document; a replayed join signed like the game's must not
// wipe the stored one with that, nor with any other value that is not a document. The balance is still taken.
TEST(server_api, JoinWithoutADocumentKeepsTheStoredOneAndTakesTheBalance) {
    TestServer server;
    const std::string token = server.AddPlayer("ada", 100);
    ASSERT_EQ(server.Join(token, json{{"coin", 10}, {"config", kConfig}}).status, 200);
    // One value of each JSON kind that is not an object: null, array, string, number and boolean.
    const json not_documents[] = {nullptr, json::array({1, 2}), "text", 7, false};
    std::int64_t coin = 10;
    for (const json& config : not_documents) {
        // Each value comes with a balance of its own, 11 to 15, so the check below proves that
        // this very join was taken and not an earlier one.
        ++coin;
        const std::string body = json{{"coin", coin}, {"config", config}}.dump();
        // Body and signature are made once and sent twice, so the second round is an exact replay.
        // It is accepted with 200 as well, and has to leave the same state.
        const auto headers = server.SignatureHeaders(std::to_string(server.ServerTime()));
        for (int replay = 0; replay < 2; ++replay) {
            Answer join = server.Send("POST", "/game/join/twofold", body, token, headers);
            ASSERT_EQ(join.status, 200) << config.dump() << ": " << join.text;
            EXPECT_EQ(join.body.at("result").at("config"), kConfig) << config.dump();
        }
        json me = Me(server, token);
        EXPECT_EQ(me.at("user").at("games").at(0).at("config"), kConfig) << config.dump();
        EXPECT_EQ(me.at("user").at("coin"), std::to_string(coin)) << config.dump();
    }
}

TEST(server_api, FirstJoinWithoutADocumentStoresNull) {
    TestServer server;
    const std::string token = server.AddPlayer("ada", 100);
    // With no earlier document to keep, the config is stored as null, yet the join counts: the
    // game shows up in the list and the balance drops from 100 to 3.
    ASSERT_EQ(server.Join(token, json{{"coin", 3}, {"config", nullptr}}).status, 200);
    json me = Me(server, token);
    EXPECT_TRUE(me.at("user").at("games").at(0).at("config").is_null());
    EXPECT_EQ(me.at("user").at("coin"), "3");
}

// Every refused join leaves the stored balance and configuration as they were.
TEST(server_api, RefusedJoinsChangeNothing) {
    // Lowered to 64 KiB so that the oversized case needs only a 100 KiB text.
    TestServer server([](ServerOptions& o) { o.http.max_body_bytes = 64 * 1024; });
    const std::string token = server.AddPlayer("ada", 100);
    ASSERT_EQ(server.Join(token, json{{"coin", 100}, {"config", kConfig}}).status, 200);
    // Valid in itself and different from the stored state in both coin and config, so a join that
    // was wrongly accepted would show in the checks at the end.
    const std::string good_body = json{{"coin", 999}, {"config", json{{"hacked", true}}}}.dump();
    const std::int64_t now = server.ServerTime();
    const std::string now_text = std::to_string(now);
    // Time that passes before the request is served only makes this stamp older, so 301 seconds is
    // a stable choice. A future stamp moves closer instead, which is why that case uses a wider
    // margin of 400.
    const std::string stale_text = std::to_string(now - 301);
    auto signed_now = server.SignatureHeaders(now_text);
    // The brackets are balanced, so the text is valid JSON and only its 200 levels are at fault.
    std::string deep(200, '[');
    deep += std::string(200, ']');

    struct Case {
        const char* name;
        std::string token;
        httplib::Headers headers;
        std::string body;
        std::string content_type;
        int status;
        const char* message;
    } cases[] = {
        {"stale timestamp", token, server.SignatureHeaders(stale_text), good_body, "application/json", 403, "too far"},
        {"future timestamp", token, server.SignatureHeaders(std::to_string(now + 400)), good_body, "application/json", 403,
         "too far"},
        {"timestamp 0 after a failed time call", token, server.SignatureHeaders("0"), good_body, "application/json", 403,
         "too far"},
        {"wrong signature",
         token,
         {{"x-zenko-request-timestamp", now_text}, {"x-zenko-signature", HmacSha256Hex("wrong-secret", now_text)}},
         good_body,
         "application/json",
         403,
         "does not match"},
        {"signature of another timestamp",
         token,
         {{"x-zenko-request-timestamp", now_text}, {"x-zenko-signature", HmacSha256Hex(server.Secret(), stale_text)}},
         good_body,
         "application/json",
         403,
         "does not match"},
        {"no signature",
         token,
         {{"x-zenko-request-timestamp", now_text}},
         good_body,
         "application/json",
         403,
         "missing x-zenko-signature"},
        {"no timestamp", token, {}, good_body, "application/json", 403, "missing x-zenko-request-timestamp"},
        {"unknown token", "tfa_" + std::string(64, 'f'), signed_now, good_body, "application/json", 401, "unknown access token"},
        {"malformed JSON", token, signed_now, R"({"coin":999,"config":)", "application/json", 400, "not valid JSON"},
        {"JSON array", token, signed_now, "[1,2]", "application/json", 400, "must be a JSON object"},
        {"too deep", token, signed_now, R"({"coin":1,"config":)" + deep + "}", "application/json", 400, "nests deeper"},
        {"empty body", token, signed_now, "", "application/json", 400, "empty"},
        {"oversized body", token, signed_now, json{{"coin", 999}, {"config", std::string(100 * 1024, 'x')}}.dump(),
         "application/json", 413, "larger than"},
        {"not JSON content type", token, signed_now, good_body, "text/plain", 415, "Content-Type"},
        {"missing coin", token, signed_now, R"({"config":{}})", "application/json", 400, "missing member \"coin\""},
        {"negative coin", token, signed_now, R"({"coin":-5,"config":{}})", "application/json", 400, "\"coin\" must be from"},
        {"coin beyond 32 bits", token, signed_now, R"({"coin":4294967296,"config":{}})", "application/json", 400,
         "\"coin\" must be from"},
        {"fractional coin", token, signed_now, R"({"coin":1.5,"config":{}})", "application/json", 400, "integer"},
        {"coin as text", token, signed_now, R"({"coin":"5","config":{}})", "application/json", 400, "integer"},
        {"missing config", token, signed_now, R"({"coin":5})", "application/json", 400, "missing member \"config\""},
    };
    for (const auto& c : cases) {
        Answer answer = server.Send("POST", "/game/join/twofold", c.body, c.token, c.headers, c.content_type);
        ExpectRefusal(answer, c.status, c.message, c.name);
    }
    // Stands apart from the table because the loop posts each case to the twofold slug.
    ExpectRefusal(server.Send("POST", "/game/join/nosuchgame", good_body, token, signed_now), 404, "unknown game");

    // One look after all the refusals is enough, because the accepted join above is the only one
    // that may have left a trace: coin 100 and kConfig.
    json me = Me(server, token);
    EXPECT_EQ(me.at("user").at("coin"), "100");
    ASSERT_EQ(me.at("user").at("games").size(), 1u);
    EXPECT_EQ(me.at("user").at("games").at(0).at("config"), kConfig);
}

TEST(server_api, RefreshIssuesANewPairOnce) {
    TestServer server;
    const std::string token = server.AddPlayer("ada");
    const std::string refresh = Me(server, token).at("tokens").at("refresh_token");
    // This endpoint expects the refresh token as the bearer, where the others take the access
    // token.
    Answer refreshed = server.Get("/authenticate/refresh", refresh);
    ASSERT_EQ(refreshed.status, 200) << refreshed.text;
    EXPECT_EQ(refreshed.body.at("success"), true);
    EXPECT_EQ(refreshed.body.at("user").at("username"), "ada");
    const std::string new_access = refreshed.body.at("tokens").at("access_token");
    const std::string new_refresh = refreshed.body.at("tokens").at("refresh_token");
    EXPECT_NE(new_access, token);
    EXPECT_NE(new_refresh, refresh);
    // The new access token works and is tied to the refresh token issued along with it.
    EXPECT_EQ(Me(server, new_access).at("tokens").at("refresh_token"), new_refresh);
    // The refresh replaced the pair: the old access token is refused at once, everywhere.
    ExpectRefusal(server.Get("/authenticate/me?1", token), 401, "replaced by a token refresh");
    ExpectRefusal(server.Send("POST", "/game_item", "{}", token), 401, "replaced by a token refresh");
    ExpectRefusal(server.Get("/authenticate/refresh", refresh), 401, "already been used");
    // An access token is reported as unknown here, not as replaced, because this endpoint accepts
    // only refresh tokens.
    ExpectRefusal(server.Get("/authenticate/refresh", token), 401, "unknown refresh token");
    ExpectRefusal(server.Get("/authenticate/refresh"), 401, "missing bearer token");
}

TEST(server_api, UpdateCreditsAndDebitsTheBalance) {
    TestServer server;
    const std::string token = server.AddPlayer("ada", 100);
    // The token is valid, but an update needs a joined game, so the order is join first, then
    // update.
    ExpectRefusal(server.Send("PUT", "/game/update/twofold", R"({"coin":5,"type":1})", token), 404, "has not joined");
    ASSERT_EQ(server.Join(token, json{{"coin", 100}, {"config", kConfig}}).status, 200);

    // Type 1 adds and type 2 takes away: 100 + 5 = 105 here, then 105 - 10 = 95 below.
    Answer credit = server.Send("PUT", "/game/update/twofold", R"({"coin":5,"type":1})", token);
    ASSERT_EQ(credit.status, 200) << credit.text;
    EXPECT_EQ(credit.body.at("result").at("coin"), "105");
    EXPECT_EQ(credit.body.at("result").at("config"), kConfig);
    Answer debit = server.Send("PUT", "/game/update/twofold", R"({"coin":10,"type":2})", token);
    ASSERT_EQ(debit.status, 200);
    EXPECT_EQ(debit.body.at("result").at("coin"), "95");

    // A debit larger than the balance is refused as a whole rather than cut down to what is there,
    // so the balance is still 95 at the end.
    ExpectRefusal(server.Send("PUT", "/game/update/twofold", R"({"coin":1000,"type":2})", token), 409, "insufficient");
    ExpectRefusal(server.Send("PUT", "/game/update/twofold", R"({"coin":5,"type":7})", token), 400, "\"type\"");
    ExpectRefusal(server.Send("PUT", "/game/update/twofold", R"({"coin":5,"type":1})", ""), 401, "missing bearer");
    EXPECT_EQ(Me(server, token).at("user").at("coin"), "95");
}

// Credits need only a bearer token, so each player may be credited at most the daily cap per server day; the
// default leaves room for real play and many of the debug menu's 2000-coin credits.
TEST(server_api, CreditsStopAtTheDailyCapUntilTheNextServerDay) {
    TestServer server([](ServerOptions& o) { o.daily_credit_cap = 2500; });
    const std::string ada = server.AddPlayer("ada", 0), bob = server.AddPlayer("bob", 0);
    ASSERT_EQ(server.Join(ada, json{{"coin", 0}, {"config", kConfig}}).status, 200);
    ASSERT_EQ(server.Join(bob, json{{"coin", 0}, {"config", kConfig}}).status, 200);
    // Sets the shift to zero, so that ServerTime below reads the clock from which the new offset
    // is counted.
    ASSERT_EQ(server.Send("POST", "/dev/clock", R"({"offset":0})").status, 200);
    // Far from midnight so that the requests below fall on one server day.
    const std::int64_t now = server.ServerTime(), noon = now - now % 86400 + 43200;
    // now % 86400 is the time since midnight UTC. At 1700000000, which is 22:13:20, that is 80,000
    // seconds, so noon is 1699963200 and the offset -36,800; before noon the offset is positive.
    ASSERT_EQ(server.Send("POST", "/dev/clock", json{{"offset", noon - now}}.dump()).status, 200);

    auto credit = [&](const std::string& token, int coin) {
        return server.Send("PUT", "/game/update/twofold", json{{"coin", coin}, {"type", 1}}.dump(), token);
    };
    EXPECT_EQ(credit(ada, 2000).status, 200);
    EXPECT_EQ(credit(ada, 500).status, 200);  // exactly the cap
    // The day's credits stand at 2000 + 500 = 2500, so even one more coin is refused, and the
    // message names both the cap and the sum so far.
    ExpectRefusal(credit(ada, 1), 429, "daily credit limit of 2500 coins reached (2500 credited today)");
    EXPECT_EQ(Me(server, ada).at("user").at("coin"), "2500");
    Answer debit = server.Send("PUT", "/game/update/twofold", R"({"coin":100,"type":2})", ada);
    EXPECT_EQ(debit.status, 200) << debit.text;  // debits are not capped and do not give credit room back
    ExpectRefusal(credit(ada, 1), 429, "daily credit limit");
    EXPECT_EQ(credit(bob, 2500).status, 200);  // the cap is per player

    // Moves the clock from noon to noon of the next day, well within the seven days for which the
    // token is valid.
    ASSERT_EQ(server.Send("POST", "/dev/clock", R"({"advance":86400})").status, 200);
    Answer next_day = credit(ada, 2500);
    EXPECT_EQ(next_day.status, 200) << next_day.text;
    // The balance carries over while the day's count starts again: 2500 - 100 + 2500 = 4900.
    EXPECT_EQ(next_day.body.at("result").at("coin"), "4900");
}

TEST(server_api, TheDefaultDailyCapAllowsFiftyDebugCredits) {
    TestServer server;
    const std::string token = server.AddPlayer("ada", 0);
    ASSERT_EQ(server.Join(token, json{{"coin", 0}, {"config", kConfig}}).status, 200);
    // Moves the server to noon of its current day, so that the 51 credits cannot straddle midnight
    // and be counted on two days.
    const std::int64_t now = server.ServerTime(), noon = now - now % 86400 + 43200;
    ASSERT_EQ(server.Send("POST", "/dev/clock", json{{"offset", noon - now}}.dump()).status, 200);
    // 50 * 2000 = 100,000 reaches the default cap exactly, so all of these pass and the next one
    // is refused.
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(server.Send("PUT", "/game/update/twofold", R"({"coin":2000,"type":1})", token).status, 200) << i;
    }
    ExpectRefusal(server.Send("PUT", "/game/update/twofold", R"({"coin":2000,"type":1})", token), 429,
                  "daily credit limit of 100000 coins");
    EXPECT_EQ(Me(server, token).at("user").at("coin"), "100000");
}

TEST(server_api, GameItemsArePagedSortedAndFiltered) {
    TestServer server;
    const std::string token = server.AddPlayer("ada");
    // Amounts are answered as text but have to sort as numbers: in descending text order "5" would
    // come before "15", and x2 Thunder would not be first.
    Answer page = server.Send(
        "POST", "/game_item",
        R"({"pageNumber":1,"pageSize":2,"sortField":"amount","sortOrder":"desc","filter":{"game_slug":"twofold"}})", token);
    ASSERT_EQ(page.status, 200) << page.text;
    // Counts the items that match the filter, not the two on this page, so a client can work out
    // how many pages there are.
    EXPECT_EQ(page.body.at("total_count"), 3);
    ASSERT_EQ(page.body.at("result").size(), 2u);
    EXPECT_EQ(page.body.at("result").at(0).at("name"), "x2 Thunder");
    EXPECT_EQ(page.body.at("result").at(0).at("amount"), "15");

    // Page numbers start at 1: the second page of two skips two of the three items and holds just
    // the last. A null filter is accepted.
    Answer second = server.Send("POST", "/game_item",
                                R"({"pageNumber":2,"pageSize":2,"sortField":"id","sortOrder":"asc","filter":null})", token);
    ASSERT_EQ(second.status, 200);
    ASSERT_EQ(second.body.at("result").size(), 1u);
    EXPECT_EQ(second.body.at("result").at(0).at("id"), 3);

    // A filter that matches nothing gives an empty page, not an error.
    Answer none = server.Send("POST", "/game_item", R"({"filter":{"game_slug":"other"}})", token);
    EXPECT_EQ(none.body.at("total_count"), 0);

    // A column name cannot be bound as an SQL parameter, which is why a text that is no known
    // field has to end in a 400 and not in the query.
    ExpectRefusal(server.Send("POST", "/game_item", R"({"sortField":"id; DROP TABLE players"})", token), 400, "sortField");
    ExpectRefusal(server.Send("POST", "/game_item", R"({"pageSize":0})", token), 400, "pageSize");
    ExpectRefusal(server.Send("POST", "/game_item", R"({"filter":{"owner":1}})", token), 400, "unknown filter member");
}

TEST(server_api, NftListIsAnEmptyPage) {
    TestServer server;
    const std::string token = server.AddPlayer("ada");
    // The filter member x is accepted here, whereas /game_item refuses filter members it does not
    // know.
    Answer list = server.Send("POST", "/nft/list",
                              R"({"pageNumber":1,"pageSize":10,"sortField":"id","sortOrder":"asc","filter":{"x":1}})", token);
    ASSERT_EQ(list.status, 200) << list.text;
    // Comparing the whole body means that an additional member would fail the test too.
    EXPECT_EQ(list.body, json::parse(R"({"success":true,"message":"ok","total_count":0,"result":[]})"));
}

TEST(server_api, FindGameItemAnswersOneItem) {
    TestServer server;
    const std::string token = server.AddPlayer("ada");
    Answer item = server.Get("/game_item/1", token);
    ASSERT_EQ(item.status, 200);
    EXPECT_EQ(
        item.body.at("result"),
        json::parse(
            R"({"name":"x2 Bomb","description":"Two bomb boosters","id":1,"amount":"5","slug":"x2-bomb","value":2,"active":true})"));
    ExpectRefusal(server.Get("/game_item/999", token), 404, "unknown game item");
}

TEST(server_api, BuyGameItemChargesTheBalance) {
    TestServer server;
    const std::string token = server.AddPlayer("ada", 20);
    // The item costs 15, so 20 - 15 = 5 is left. The same purchase again needs 15 and is refused,
    // which leaves the 5 in place.
    Answer bought = server.Get("/game_item/buy/2", token);
    ASSERT_EQ(bought.status, 200) << bought.text;
    EXPECT_EQ(bought.body.at("coin"), "5");
    EXPECT_EQ(bought.body.at("result").at("name"), "x2 Thunder");
    ExpectRefusal(server.Get("/game_item/buy/2", token), 409, "insufficient balance");
    ExpectRefusal(server.Get("/game_item/buy/999", token), 404, "unknown game item");
    EXPECT_EQ(Me(server, token).at("user").at("coin"), "5");
}

TEST(server_api, UnknownEndpointAnswersJson404) {
    TestServer server;
    ExpectRefusal(server.Get("/nothing/here"), 404, "no such endpoint");
}

TEST(server_api, AdminCommandsAreSeenByTheRunningServer) {
    TestServer server;
    const std::filesystem::path dir = server.DataDirPath() / "data";
    const std::string token = server.AddPlayer("ada", 10);
    ASSERT_EQ(server.Join(token, json{{"coin", 10}, {"config", kConfig}}).status, 200);

    // The admin functions get only the folder, not the server object, so the running server can
    // learn of the change only through the stored data and must not go on answering from a value
    // read at its start.
    SetMaintenance(dir, true);
    EXPECT_EQ(Me(server, token).at("user").at("under_construction"), true);
    SetMaintenance(dir, false);
    EXPECT_EQ(Me(server, token).at("user").at("under_construction"), false);

    SetVersion(dir, "twofold", "9.9.9");
    // The version belongs to the game, not to the player's join: a join made before the change
    // shows the new version as well.
    EXPECT_EQ(Me(server, token).at("user").at("games").at(0).at("version"), "9.9.9");
    EXPECT_EQ(server.Join(token, json{{"coin", 10}, {"config", kConfig}}).body.at("result").at("version"), "9.9.9");
    EXPECT_THROW(SetVersion(dir, "nosuchgame", "1.0"), AdminError);

    const std::string link = DeepLink(dir, "ada");
    ASSERT_EQ(link.rfind(kDeepLinkPrefix, 0), 0u);
    // What follows the prefix is the bare access token, ready to be used as a bearer.
    const std::string fresh = link.substr(std::string(kDeepLinkPrefix).size());
    EXPECT_NE(fresh, token);
    EXPECT_EQ(Me(server, fresh).at("user").at("username"), "ada");
    EXPECT_EQ(Me(server, token).at("success"), true);  // older tokens stay valid

    EXPECT_THROW(DeepLink(dir, "nobody"), AdminError);
    // A name already taken, a name with a space and a negative balance are refused in turn, each
    // with an AdminError.
    EXPECT_THROW(AddPlayer(dir, "ada", 5), AdminError);
    EXPECT_THROW(AddPlayer(dir, "bad name", 5), AdminError);
    EXPECT_THROW(AddPlayer(dir, "bob", -1), AdminError);
}

TEST(server_api, ClockOffsetMovesServerTimeAndTheSignatureWindow) {
    TestServer server;
    const std::string token = server.AddPlayer("ada");
    const std::int64_t before = server.ServerTime();
    Answer moved = server.Send("POST", "/dev/clock", R"({"advance":480})");
    ASSERT_EQ(moved.status, 200) << moved.text;
    EXPECT_EQ(moved.body.at("offset"), 480);
    // The difference is the shift of 480 seconds plus the real time spent on the requests, for
    // which up to 5 seconds are allowed.
    const std::int64_t after = server.ServerTime();
    EXPECT_GE(after - before, 480);
    EXPECT_LE(after - before, 485);
    // The game signs the server's time, so a signature over the real clock is now stale.
    const std::string body = json{{"coin", 1}, {"config", kConfig}}.dump();
    // The signature matches its timestamp, so the refusal comes from the age alone, at least 480
    // seconds by the server's clock.
    ExpectRefusal(server.Send("POST", "/game/join/twofold", body, token, server.SignatureHeaders(std::to_string(before))), 403,
                  "too far");
    EXPECT_EQ(server.Join(token, json{{"coin", 1}, {"config", kConfig}}).status, 200);
    // offset sets the shift itself, so 0 brings the real clock back. A request that has both
    // members is refused rather than one of them being ignored.
    EXPECT_EQ(server.Send("POST", "/dev/clock", R"({"offset":0})").body.at("offset"), 0);
    ExpectRefusal(server.Send("POST", "/dev/clock", R"({"advance":1,"offset":2})"), 400, "exactly one");
}

TEST(server_api, ClockOffsetOptionIsAppliedAtStart) {
    TestServer server([](ServerOptions& o) { o.clock_offset = 3600; });
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The bounds allow for the time between the two readings; the shift has to be there without
    // any call to /dev/clock.
    EXPECT_NEAR(static_cast<double>(server.ServerTime() - now), 3600.0, 5.0);
}

TEST(server_api, InjectedFaultsAnswerAsAsked) {
    TestServer server;
    // Each POST replaces the rule before it. It gets its 200 even while a cut rule without a path
    // is in force, so a rule never locks the test out of /dev/faults.
    ASSERT_EQ(server.Send("POST", "/dev/faults", R"({"action":"error"})").status, 200);
    ExpectRefusal(server.Get("/health"), 500, "injected server error");

    ASSERT_EQ(server.Send("POST", "/dev/faults", R"({"action":"not_json"})").status, 200);
    Answer not_json = server.Get("/health");
    EXPECT_EQ(not_json.status, 200);
    // Text that cannot be parsed comes back as a discarded JSON value, not as an exception.
    EXPECT_TRUE(not_json.body.is_discarded());

    ASSERT_EQ(server.Send("POST", "/dev/faults", R"({"action":"cut"})").status, 200);
    EXPECT_EQ(server.Get("/health").status, 0);  // no answer at all
    // This join has neither token nor signature, yet it gets no answer instead of a 401 or 403:
    // the cut comes before a refusal is sent.
    EXPECT_EQ(server.Send("POST", "/game/join/twofold", R"({"coin":1,"config":{}})").status, 0);

    // A delay without an action holds the answer back and then sends it as usual.
    ASSERT_EQ(server.Send("POST", "/dev/faults", R"({"delay_ms":300})").status, 200);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(server.Get("/health").status, 200);
    // Only a lower bound is checked, because a busy machine can make the request slower but not
    // faster than the delay.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));

    ASSERT_EQ(server.Send("DELETE", "/dev/faults", "").status, 200);
    EXPECT_EQ(server.Get("/health").status, 200);
}

TEST(server_api, FaultCountAndPathLimitWhatIsHit) {
    TestServer server;
    // Only requests under the prefix use up the count, so the /health call below is answered and
    // leaves the one hit for /authenticate/me.
    ASSERT_EQ(server.Send("POST", "/dev/faults", R"({"action":"error","path_prefix":"/authenticate","count":1})").status, 200);
    EXPECT_EQ(server.Get("/health").status, 200);           // other path
    EXPECT_EQ(server.Get("/authenticate/me").status, 500);  // the one counted hit
    EXPECT_EQ(server.Get("/authenticate/me").status, 401);  // back to normal
    // Once its count is used up, the rule is reported as the action none, just as if it had not
    // been set.
    EXPECT_EQ(server.Get("/dev/faults").body.at("faults").at("action"), "none");
    ExpectRefusal(server.Send("POST", "/dev/faults", R"({"action":"explode"})"), 400, "action must be");
}

TEST(server_api, FaultOptionsApplyFromStart) {
    // Sets the rule through the options, so it has to hold for the very first request, without a
    // call to /dev/faults.
    TestServer server([](ServerOptions& o) {
        o.faults.action = FaultAction::Error;
        o.faults.path_prefix = "/health";
    });
    EXPECT_EQ(server.Get("/health").status, 500);
}

TEST(server_api, DevEndpointsExistOnlyWithDev) {
    // Without the option, the dev paths answer with the same 404 as a path that does not exist.
    TestServer server([](ServerOptions& o) { o.dev = false; });
    ExpectRefusal(server.Send("POST", "/dev/clock", R"({"advance":480})"), 404, "no such endpoint");
    ExpectRefusal(server.Send("POST", "/dev/faults", R"({"action":"cut"})"), 404, "no such endpoint");
    EXPECT_EQ(server.Get("/health").status, 200);
}

TEST(server_api, AdminCommandsWriteWhileServerIsBusy) {
    TestServer server;
    const std::string token = server.AddPlayer("ada");
    // Written by the test and read by the load thread, hence atomic.
    std::atomic<bool> stop{false};
    // Keeps the server writing to the database. Results are ignored here, as the thread only has
    // to compete for the write lock.
    std::thread load([&] {
        while (!stop) server.Join(token, json{{"coin", 1}, {"config", kConfig}});
    });
    // SQLite lets one connection write at a time, so AddPlayer has to wait for its turn instead of
    // failing while a join holds the lock.
    for (int i = 0; i < 20; ++i) EXPECT_NO_THROW(AddPlayer(server.DataDirPath() / "data", "p" + std::to_string(i), i));
    stop = true;
    // The thread holds references to locals of this test, so it must have ended before they go out
    // of scope.
    load.join();
    // Each join writes a balance of 1, so the result is the same however many of them ran.
    EXPECT_EQ(Me(server, token).at("user").at("coin"), "1");
}

}  // namespace
}  // namespace twofold_server

namespace twofold_server {
namespace {

// A content provider without a length makes the client library send the body in chunks, which an
// ordinary Post with a string would not do.
TEST(server_api, ChunkedBodiesAreRefusedBeforeBeingRead) {
    TestServer server;
    const std::string token = server.AddPlayer("ada", 100);
    auto client = server.Client();
    std::size_t sent = 0;
    auto result = client.Post(
        "/game_item", {{"Authorization", "Bearer " + token}},
        [&](size_t, httplib::DataSink& sink) {
            const std::string chunk(64 * 1024, ' ');
            // Offers up to 4 MiB in 64 calls of 64 KiB, then ends the body, so the upload finishes
            // even if the other side reads everything.
            if (sent < 4 * 1024 * 1024) {
                sink.write(chunk.data(), chunk.size());
                sent += chunk.size();
            } else {
                sink.done();
            }
            // Returning false would make the client cancel the request by itself.
            return true;
        },
        "application/json");
    if (result) ExpectRefusal(testing::ToAnswer(result), 411, "chunked");  // or the connection closed while sending
    // Shows that the server still answers after breaking off the upload, and that the balance is
    // untouched.
    EXPECT_EQ(Me(server, token).at("user").at("coin"), "100");
}

TEST(server_api, DatabaseFilesArePrivate) {
    TestServer server;
    server.AddPlayer("ada");
    // Looks at all the entries the running server keeps in the folder, so files that SQLite
    // creates beside the database must be private as well.
    for (const auto& entry : std::filesystem::directory_iterator(server.DataDirPath() / "data")) {
        // The mask leaves only the permission bits, and the cast gives the octal literal an
        // unsigned value to be compared with.
        EXPECT_EQ(static_cast<unsigned>(entry.status().permissions() & std::filesystem::perms::all), 0600u) << entry.path();
    }
}

}  // namespace
}  // namespace twofold_server
