/*
 * Feeds JSON bodies to ParseRecord and checks what lands in the response records, then goes the
 * other way and checks the text and form fields that request records produce. Reading has two
 * levels of failure that the tests keep apart. A body that cannot be parsed, nests too deeply or
 * holds a member of the wrong JSON type gives a wholly empty record, while a null, an unknown
 * member or an unfit number affects just itself. Table-driven suites pair a body with a lambda or
 * an expected text, so one test body serves several record types.
 */
#include "sdk/records/envelope_records.h"
#include "sdk/records/game_item_records.h"
#include "sdk/records/nft_records.h"
#include "sdk/records/record_reader.h"
#include "sdk/records/request_records.h"
#include "sdk/records/time_records.h"
#include "sdk/records/user_records.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>

namespace {

using json = engine::Json;
using ::testing::ElementsAre;
using ::testing::Pair;

// Absent members fall into groups: message, tokens, coin and roles have no value, plain numbers
// are 0, and config is a JSON null. The ASSERT lines guard the dereferences after them, because a
// failed EXPECT would let the test run on into an empty optional.
TEST(Records, UserResponseWithFewMembersLeavesTheRestAtTheirDefaults) {
    const auto r = ParseRecord<UserResponse>(
        R"({"success":true,"user":{"username":"ada","games":[{"game_slug":"twofold","version":"1.2.0"}]}})");
    EXPECT_TRUE(r.success);
    EXPECT_FALSE(r.message.has_value());
    EXPECT_FALSE(r.tokens.has_value());
    ASSERT_TRUE(r.user.has_value());
    EXPECT_EQ(r.user->username, "ada");
    EXPECT_FALSE(r.user->coin.has_value());
    EXPECT_FALSE(r.user->roles.has_value());
    ASSERT_TRUE(r.user->games.has_value());
    ASSERT_EQ(r.user->games->size(), 1u);
    const Game& g = r.user->games->front();
    EXPECT_EQ(g.game_slug, "twofold");
    EXPECT_EQ(g.version, "1.2.0");
    EXPECT_EQ(g.game__name, "");  // an empty text, not null
    EXPECT_EQ(g.game_id, 0);
    EXPECT_TRUE(g.config.is_null());
}

// Game entries inside a user take their name from game__name alone. UserGameResponse, tested
// further down, reads game_name instead, so the two spellings must not be merged. With both
// present, "Wrong" is ignored and "Twofold" is kept.
TEST(Records, GameEntryReadsOnlyTheDoubleUnderscoreName) {
    const auto single = ParseRecord<UserResponse>(R"({"user":{"games":[{"game_name":"Twofold"}]}})");
    EXPECT_EQ(single.user->games->front().game__name, "");
    const auto both = ParseRecord<UserResponse>(R"({"user":{"games":[{"game_name":"Wrong","game__name":"Twofold"}]}})");
    EXPECT_EQ(both.user->games->front().game__name, "Twofold");
}

// One body with flags, integers, texts, a double, nested records, lists and a free-form JSON
// value, so a member that is not wired to its key shows up as a default here.
TEST(Records, FullUserResponseFillsEveryKindOfField) {
    const auto r = ParseRecord<UserResponse>(R"({
        "success": true, "message": "ok",
        "user": {"id": 7, "active": true, "is_new": false, "email": "a@b.c", "coin": "250",
                 "under_construction": true, "roles": [{"name": "player", "id": 2, "active": true}],
                 "games": [{"coin": 12.5, "game_slug": "twofold", "game_id": 3, "game__name": "Twofold",
                            "config": {"Collection": {"PlayerData": {"coins": 9}}}}]},
        "tokens": {"access_token": "at", "refresh_token": "rt"}})");
    ASSERT_TRUE(r.user && r.tokens);
    EXPECT_EQ(r.message, "ok");
    EXPECT_EQ(r.user->id, 7);
    EXPECT_TRUE(r.user->active);
    EXPECT_TRUE(r.user->under_construction);
    EXPECT_EQ(r.user->coin, "250");
    ASSERT_EQ(r.user->roles->size(), 1u);
    EXPECT_EQ(r.user->roles->front().name, "player");
    EXPECT_EQ(r.user->roles->front().id, 2);
    const Game& g = r.user->games->front();
    // The coin of a game entry is a number, whereas the coin of the user two levels up is a text
    // ("250"). The same key therefore follows different rules in the two records.
    EXPECT_DOUBLE_EQ(g.coin, 12.5);
    EXPECT_EQ(g.game_id, 3);
    EXPECT_EQ(g.config, json::parse(R"({"Collection":{"PlayerData":{"coins":9}}})"));
    EXPECT_EQ(r.tokens->access_token, "at");
    EXPECT_EQ(r.tokens->refresh_token, "rt");
}

// One reading to try: `read` both parses `body` and picks the member to look at. This lets records
// of different types share the same parameterised test.
struct TextCase {
    const char* name;
    const char* body;
    std::function<std::optional<std::string>(std::string_view)> read;
    std::optional<std::string> expected;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter. Without
// it a failure would show the raw bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class RecordTextFields : public ::testing::TestWithParam<TextCase> {};

TEST_P(RecordTextFields, TakeStringsAndNumbers) { EXPECT_EQ(GetParam().read(GetParam().body), GetParam().expected); }

// Amounts arrive either as JSON numbers or as strings, and both end up as text: 120 gives "120",
// 12.5 gives "12.5", and "120.75" is taken unchanged. Null gives no value rather than "null" or
// "0". The last lambda turns the case name into the test name, so names must be unique and use
// just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Amounts, RecordTextFields,
    ::testing::Values(TextCase{"UserCoinInteger", R"({"user":{"coin":120}})",
                               [](std::string_view b) { return ParseRecord<UserResponse>(b).user->coin; }, "120"},
                      TextCase{"UserCoinNegative", R"({"user":{"coin":-3}})",
                               [](std::string_view b) { return ParseRecord<UserResponse>(b).user->coin; }, "-3"},
                      TextCase{"UserCoinString", R"({"user":{"coin":"120.75"}})",
                               [](std::string_view b) { return ParseRecord<UserResponse>(b).user->coin; }, "120.75"},
                      TextCase{"UserCoinNull", R"({"user":{"coin":null}})",
                               [](std::string_view b) { return ParseRecord<UserResponse>(b).user->coin; }, std::nullopt},
                      TextCase{"GameResponseCoinFraction", R"({"result":{"coin":12.5}})",
                               [](std::string_view b) { return ParseRecord<Response<UserGameResponse>>(b).result->coin; },
                               "12.5"},
                      TextCase{"GameItemAmount", R"({"result":[{"amount":40}]})",
                               [](std::string_view b) { return ParseRecord<ListResponse<GameItem>>(b).result->front().amount; },
                               "40"},
                      TextCase{"CollectionFloorPrice", R"({"collection":{"floor_price":0.25}})",
                               [](std::string_view b) { return ParseRecord<NFT>(b).collection->floor_price; }, "0.25"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Records, UnknownMembersAreIgnored) {
    // The unknown member comes first and holds nested arrays, an object and a null, so the reader
    // has to get past a whole structure and still find the members after it.
    const auto r = ParseRecord<TimeResponse>(
        R"({"extra":{"deep":[1,2,{"x":null}]},"success":true,"timestamp":1700000000,"date":"2023-11-14","zone":"UTC"})");
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.timestamp, 1700000000);
    EXPECT_EQ(r.date, "2023-11-14");
}

TEST(Records, JsonValuesAreKeptAsTheyCame) {
    const json attributes = json::parse(R"([{"trait":"colour","value":"red"},3,null,"x",true])");
    // A JSON document that is just a string. The config must stay that string and must not be
    // parsed a second time or refused for not being an object.
    const json ownerConfig = json::parse(R"("plain text config")");
    json body = {{"attributes", attributes}, {"owner", {{"config", ownerConfig}}}};
    const auto nft = ParseRecord<NFT>(body.dump());
    EXPECT_EQ(nft.attributes, attributes);
    ASSERT_TRUE(nft.owner.has_value());
    EXPECT_EQ(nft.owner->config, ownerConfig);
}

// A body that must not yield any data. By default it is read as two record types, so it has to be
// unusable for both.
struct UnusableCase {
    const char* name;
    const char* body;
    bool timeAlsoUnusable = true;  // false: only the user members are of the wrong type
};

void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }

class RecordUnusableBody : public ::testing::TestWithParam<UnusableCase> {};

// One mistyped member empties the whole record, including members that were fine: in
// {"success":true,"user":[]...} even success comes back false. Callers can therefore treat success
// as proof that the rest was readable.
TEST_P(RecordUnusableBody, GivesTheEmptyRecord) {
    const auto user = ParseRecord<UserResponse>(GetParam().body);
    EXPECT_FALSE(user.success);
    EXPECT_FALSE(user.message || user.user || user.tokens);
    // TimeResponse has no user or tokens, so to it they are unknown members and are skipped. Such
    // a body would read as a good time answer with success true, and the checks below would fail.
    if (!GetParam().timeAlsoUnusable) return;
    const auto time = ParseRecord<TimeResponse>(GetParam().body);
    EXPECT_FALSE(time.success);
    EXPECT_EQ(time.timestamp, 0);
    EXPECT_FALSE(time.date);
}

// The cases run from text that is not JSON, through valid JSON whose root is not an object, to
// objects with a member of the wrong type. IntegerAsText and TextAsObject put a bad member in
// reach of both records (timestamp and user.id, date and message), which is why they keep the
// default flag.
INSTANTIATE_TEST_SUITE_P(Bodies, RecordUnusableBody,
                         ::testing::Values(UnusableCase{"Empty", ""}, UnusableCase{"WhiteSpace", "  \n"},
                                           UnusableCase{"HtmlErrorPage", "<html><body>502 Bad Gateway</body></html>"},
                                           UnusableCase{"Truncated", R"({"success":true,"timestamp":17)"},
                                           UnusableCase{"Array", R"([{"success":true}])"}, UnusableCase{"Number", "42"},
                                           UnusableCase{"String", R"("success")"}, UnusableCase{"Null", "null"},
                                           UnusableCase{"FlagAsText", R"({"success":"true","timestamp":1,"user":{}})"},
                                           UnusableCase{"NestedRecordAsArray", R"({"success":true,"user":[],"tokens":[]})",
                                                        false},
                                           UnusableCase{"ListAsObject", R"({"success":true,"user":{"games":{}}})", false},
                                           UnusableCase{"IntegerAsText", R"({"success":true,"timestamp":"1","user":{"id":"1"}})"},
                                           UnusableCase{"TextAsObject", R"({"success":true,"date":{},"message":{}})"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Null is not a type error, unlike the text or object values above. A flag or number keeps its
// default, while a text loses its value: a null game_slug has none, but an absent game__name was
// an empty text.
TEST(Records, NullMembersLeaveFlagsAndNumbersAtDefaultsAndClearTexts) {
    const auto r =
        ParseRecord<UserResponse>(R"({"success":null,"message":null,"user":{"id":null,"games":[{"game_slug":null}]}})");
    EXPECT_FALSE(r.success);
    EXPECT_FALSE(r.message.has_value());
    EXPECT_EQ(r.user->id, 0);
    EXPECT_FALSE(r.user->games->front().game_slug.has_value());
}

TEST(Records, WholeNumbersOutOfRangeOrWithAFractionKeepTheirDefaultAndTheRestIsRead) {
    // Just past either end of the 32-bit range, far past it, and with a fraction. Cutting
    // 3000000000 down to 32 bits would give -1294967296, and rounding 1.5 toward zero would give
    // 1, so comparing with 0 tells a refused number from a mangled one.
    for (const char* number : {"1.5", "-0.25", "4294967296", "2147483648", "-2147483649", "1e100", "-1e100", "3000000000"}) {
        const auto r =
            ParseRecord<UserResponse>(fmt::format(R"({{"success":true,"user":{{"id":{},"username":"ada"}}}})", number));
        EXPECT_TRUE(r.success) << number;
        ASSERT_TRUE(r.user.has_value()) << number;
        EXPECT_EQ(r.user->id, 0) << number;
        EXPECT_EQ(r.user->username, "ada") << number;
    }
    // The two ends of the range are still accepted, which pins the limit exactly between
    // 2147483647 and 2147483648, and likewise at the negative end.
    EXPECT_EQ(ParseRecord<UserResponse>(R"({"user":{"id":2147483647}})").user->id, 2147483647);
    EXPECT_EQ(ParseRecord<UserResponse>(R"({"user":{"id":-2147483648}})").user->id, -2147483648LL);
}

TEST(Records, BodiesNestedDeeperThanADocumentInItsEnvelopeAreUnreadable) {
    // Builds a body whose config is `levels` arrays inside each other: nested(2) gives
    // "config":[[]]. Brackets are balanced, so depth is the sole reason to refuse it.
    const auto nested = [](int levels) {
        return R"({"success":true,"user":{"games":[{"config":)" + std::string(static_cast<size_t>(levels), '[') +
               std::string(static_cast<size_t>(levels), ']') + "}]}}";
    };
    // The body has four levels around the config.
    const int deepest = records::kMaxBodyDepth - 4;
    // The four outer levels are the root object, user, the games array and the game entry. A total
    // of exactly kMaxBodyDepth is read, and one more level empties the record.
    EXPECT_TRUE(ParseRecord<UserResponse>(nested(deepest)).success);
    EXPECT_FALSE(ParseRecord<UserResponse>(nested(deepest + 1)).success);
    // At this depth a recursive parser without a limit could run out of stack, so the test also
    // shows that the limit takes effect in time.
    const auto deep = ParseRecord<UserResponse>(nested(60000));
    EXPECT_FALSE(deep.success);
    EXPECT_FALSE(deep.user.has_value());
}

// Compares dumped text, since that is where order is visible. Sorted keys would put CurrentSkinID
// before SkinIDs and "a" before "z", so a JSON type that sorts its members fails both halves,
// reading and writing.
TEST(Records, JsonValuesKeepTheirMemberOrder) {
    const auto r =
        ParseRecord<UserGameResponse>(R"({"config":{"Collection":{"PlayerData":{"SkinIDs":[0],"CurrentSkinID":0,"Exp":4}}}})");
    EXPECT_EQ(r.config.dump(), R"({"Collection":{"PlayerData":{"SkinIDs":[0],"CurrentSkinID":0,"Exp":4}}})");
    const JoinGame join(1, R"({"z":1,"a":2})");
    EXPECT_EQ(ToJsonBody(join), R"({"coin":1,"config":{"z":1,"a":2}})");
}

// The value decides, not the spelling: 1700000000.0 has no fractional part and is accepted, while
// 1.5 above leaves the default.
TEST(Records, IntegralNumberWrittenWithAFractionPartIsAnInteger) {
    EXPECT_EQ(ParseRecord<TimeResponse>(R"({"timestamp":1700000000.0})").timestamp, 1700000000);
}

// The envelope is a template around the result record, and the same conversion rules apply inside
// it. Here the coin is a text, and the name comes from game_name.
TEST(Records, ResponseEnvelopeCarriesItsResult) {
    const auto r = ParseRecord<Response<UserGameResponse>>(
        R"({"success":true,"message":"joined","result":{"game_id":3,"game_name":"Twofold","game_slug":"twofold","coin":"55","version":"1.0","config":{"a":1}}})");
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.message, "joined");
    ASSERT_TRUE(r.result.has_value());
    EXPECT_EQ(r.result->game_id, 3);
    EXPECT_EQ(r.result->game_name, "Twofold");
    EXPECT_EQ(r.result->coin, "55");
    EXPECT_EQ(r.result->config, json::parse(R"({"a":1})"));
}

TEST(Records, JoinAnswerReadAsLoginEnvelopeKeepsSuccessAndMessage) {
    // The login flow reads the join answer through this envelope and looks only at success and message.
    const auto r = ParseRecord<Response<UserLogin>>(R"({"success":false,"message":"Invalid signature","result":{"game_id":3}})");
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.message, "Invalid signature");
    // The result object is present but shares no member with UserLogin, so it becomes a record of
    // defaults instead of making the envelope unreadable.
    ASSERT_TRUE(r.result.has_value());
    EXPECT_EQ(r.result->email, "");
}

// total_count is independent of the page: 12 are reported while the page holds 2. The null entry
// keeps its place in the list, so positions still match those in the answer.
TEST(Records, ListEnvelopeCarriesItsPage) {
    const auto r = ParseRecord<ListResponse<GameItem>>(
        R"({"success":true,"total_count":12,"result":[{"id":4,"name":"Bomb","value":2,"active":true},null]})");
    EXPECT_EQ(r.total_count, 12);
    ASSERT_TRUE(r.result.has_value());
    ASSERT_EQ(r.result->size(), 2u);
    EXPECT_EQ(r.result->at(0).id, 4);
    EXPECT_EQ(r.result->at(0).name, "Bomb");
    EXPECT_TRUE(r.result->at(0).active);
    EXPECT_EQ(r.result->at(1).id, 0);  // a null entry reads as an empty item
}

// Owner and collection are records of their own inside the NFT, and GameItemImage shows that a
// record can also be the root of a body without an envelope.
TEST(Records, NftCarriesOwnerAndCollection) {
    const auto nft = ParseRecord<NFT>(
        R"({"id":1,"is_listed":true,"type":"skin","collection_id":9,"owner":{"username":"ada"},"collection":{"id":9,"launched":true,"listed":4}})");
    EXPECT_TRUE(nft.is_listed);
    EXPECT_EQ(nft.type, "skin");
    EXPECT_EQ(nft.owner->username, "ada");
    EXPECT_EQ(nft.collection->id, 9);
    EXPECT_TRUE(nft.collection->launched);
    EXPECT_EQ(nft.collection->listed, 4);
    EXPECT_EQ(ParseRecord<GameItemImage>(R"({"path":"items/bomb.png"})").path, "items/bomb.png");
}

// The config is passed in as text but held as JSON. If it were written as a text, the body would
// contain a quoted, escaped string instead of an object.
TEST(RequestRecords, JoinGameHoldsTheParsedConfigAndWritesItBack) {
    const JoinGame join(120, R"({"a":1})");
    EXPECT_EQ(join.config, json::parse(R"({"a":1})"));
    EXPECT_EQ(ToJsonBody(join), R"({"coin":120,"config":{"a":1}})");
}

// `write` builds the request and serialises it when the test runs, not when the table is set up,
// so a failure there belongs to its own case.
struct BodyCase {
    const char* name;
    std::function<std::string()> write;
    const char* expected;
};

void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

class RequestBodies : public ::testing::TestWithParam<BodyCase> {};

TEST_P(RequestBodies, AreCompactWithMembersInOrder) { EXPECT_EQ(GetParam().write(), GetParam().expected); }

// Text that is not JSON, "{broken" or an empty filter, becomes null, so the body as a whole stays
// valid JSON. Spaces in a supplied document disappear because it is parsed and written anew, and
// quotes, backslashes and newlines in plain texts are escaped.
INSTANTIATE_TEST_SUITE_P(
    Records, RequestBodies,
    ::testing::Values(
        BodyCase{"JoinNegativeCoin", [] { return ToJsonBody(JoinGame(-15, R"({"b":[1,2]})")); },
                 R"({"coin":-15,"config":{"b":[1,2]}})"},
        BodyCase{"JoinConfigThatIsNotJson", [] { return ToJsonBody(JoinGame(1, "{broken")); }, R"({"coin":1,"config":null})"},
        BodyCase{"JoinNestedDocument",
                 [] { return ToJsonBody(JoinGame(3, R"({ "Collection" : { "PlayerData" : { "coin" : 3 } } })")); },
                 R"({"coin":3,"config":{"Collection":{"PlayerData":{"coin":3}}}})"},
        BodyCase{"Transaction", [] { return ToJsonBody(Transaction(5, 1)); }, R"({"coin":5,"type":1})"},
        BodyCase{"TransactionNegative", [] { return ToJsonBody(Transaction(-5, 0)); }, R"({"coin":-5,"type":0})"},
        BodyCase{"ListRequestEscapesTexts",
                 [] { return ToJsonBody(ListRequest(2, 25, "na\"me", "de\\sc\n", R"({"active":true})")); },
                 R"({"pageNumber":2,"pageSize":25,"sortField":"na\"me","sortOrder":"de\\sc\n","filter":{"active":true}})"},
        BodyCase{"ListRequestEmptyFilter", [] { return ToJsonBody(ListRequest(0, 10, "id", "asc", "")); },
                 R"({"pageNumber":0,"pageSize":10,"sortField":"id","sortOrder":"asc","filter":null})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RequestRecords, FormFieldsComeInDeclarationOrder) {
    // ElementsAre checks order and count as well as contents.
    EXPECT_THAT(UserLogin("e@x.y", "pw").GetDatas(), ElementsAre(Pair("email", "e@x.y"), Pair("password", "pw")));
    // Five different values make two swapped constructor arguments or fields show up.
    EXPECT_THAT(UserRegister("1", "2", "3", "4", "5").GetDatas(),
                ElementsAre(Pair("email", "1"), Pair("password", "2"), Pair("username", "3"), Pair("first_name", "4"),
                            Pair("last_name", "5")));
}

}  // namespace
