// The plain request readers: UTF-8, the JSON media type and the body reader's refusals.
#include "request_reader.h"

#include <gtest/gtest.h>

namespace twofold_server {
namespace {

// Several rows sit on either side of a limit. F4 8F BF BF is U+10FFFF, the last code point, while
// F4 90 80 80 would decode to U+110000. C0 AF and E0 80 AF both spell "/" (0x2F) in more bytes
// than it needs, and ED A0 80 would be U+D800, a surrogate, which UTF-8 forbids.
TEST(server_request_reader, Utf8IsCheckedByteForByte) {
    struct Case {
        const char* name;
        std::string text;
        bool valid;
    } cases[] = {
        {"ASCII", "plain text", true},
        {"two, three and four byte forms", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB2", true},
        {"highest code point", "\xF4\x8F\xBF\xBF", true},
        {"empty", "", true},
        {"lone continuation byte", "a\x80z", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three-byte form", "\xE0\x80\xAF", false},
        {"surrogate half", "\xED\xA0\x80", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"truncated at the end", "ok\xE2\x82", false},
        {"0xFF", "\xFF", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.name;
}

// Letter case, surrounding spaces and parameters after the semicolon must not matter, but the name
// has to match in full: a plain prefix test would let application/jsonx and application/json5
// through.
TEST(server_request_reader, OnlyTheJsonMediaTypeItselfIsJson) {
    struct Case {
        const char* type;
        bool json;
    } cases[] = {
        {"application/json", true},
        {"Application/JSON", true},
        {"application/json; charset=utf-8", true},
        {"application/json;charset=UTF-8", true},
        {" application/json ", true},
        {"application/jsonx", false},
        {"application/json-patch+json", false},
        {"application/json5", false},
        {"text/json", false},
        {"text/plain", false},
        {"", false},
        {"application", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsJsonMediaType(c.type), c.json) << c.type;
}

TEST(server_request_reader, BodyRefusalsNameTheirFault) {
    // One array more than the limit, with every bracket closed again so that the text is valid
    // JSON and depth alone can cause the refusal. The matching row spells the limit out as 64,
    // separately from kMaxJsonDepth.
    std::string deep(kMaxJsonDepth + 1, '[');
    deep += std::string(kMaxJsonDepth + 1, ']');
    struct Case {
        const char* name;
        std::string type;
        std::string body;
        int status;
        const char* message;
    } cases[] = {
        {"wrong type", "text/plain", "{}", 415, "Content-Type"},
        {"empty", "application/json", "", 400, "empty"},
        {"invalid UTF-8 in a string", "application/json", "{\"a\":\"\xC3\x28\"}", 400, "not valid UTF-8"},
        {"invalid UTF-8 outside strings", "application/json", "{\xFF}", 400, "not valid UTF-8"},
        {"syntax", "application/json", "{\"a\":", 400, "not valid JSON"},
        {"too deep", "application/json", "{\"a\":" + deep + "}", 400, "nests deeper than 64"},
        {"not an object", "application/json", "[1]", 400, "must be a JSON object"},
    };
    for (const auto& c : cases) {
        Refusal refusal;
        EXPECT_FALSE(ReadJsonObject(c.type, c.body, refusal)) << c.name;
        EXPECT_EQ(refusal.status, c.status) << c.name;
        EXPECT_NE(refusal.message.find(c.message), std::string::npos) << c.name << ": " << refusal.message;
        // Two rows send broken bytes, so a message that quoted them raw would fail here.
        EXPECT_TRUE(IsValidUtf8(refusal.message)) << c.name;
    }
    Refusal unused;
    auto value = ReadJsonObject("application/json; charset=utf-8", "{\"name\":\"\xC3\xA9\"}", unused);
    // ASSERT rather than EXPECT, since the next line dereferences the value.
    ASSERT_TRUE(value);
    EXPECT_EQ(value->at("name"), "\xC3\xA9");
}

}  // namespace
}  // namespace twofold_server
