/*
 * Runs CheckSignature over a table of timestamps, signatures and clock readings and compares the
 * results. The signatures come from HmacSha256Hex over the timestamp text alone, so a row can pair
 * a correct signature with a bad time or the reverse. The current time is an input, which keeps
 * the results independent of the real clock.
 */
#include "signature.h"

#include "crypto.h"

#include <gtest/gtest.h>

#include <string>

namespace twofold_server {
namespace {

constexpr const char* kSecret = "0123456789abcdef0123456789abcdef";

struct Case {
    const char* name;
    std::string timestamp;
    std::string signature;
    std::int64_t now;
    SignatureCheck expected;
};

// The window is 300 on both sides and includes its ends: 1700000300 - 1700000000 = 300 passes and
// 301 is stale, and likewise for a clock that is behind. Timestamp "0" carries a correct
// signature, so only its age can reject it.
TEST(server_signature, ChecksTimestampWindowAndHmac) {
    const std::string good = HmacSha256Hex(kSecret, "1700000000");
    // The same digest in capitals must be refused, so hex case counts.
    std::string upper = good;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const Case cases[] = {
        {"valid", "1700000000", good, 1700000000, SignatureCheck::Valid},
        {"valid at the window's end", "1700000000", good, 1700000300, SignatureCheck::Valid},
        {"valid from the future within the window", "1700000000", good, 1699999700, SignatureCheck::Valid},
        {"stale", "1700000000", good, 1700000301, SignatureCheck::StaleTimestamp},
        {"too far ahead", "1700000000", good, 1699999699, SignatureCheck::StaleTimestamp},
        {"time call failed on the client", "0", HmacSha256Hex(kSecret, "0"), 1700000000, SignatureCheck::StaleTimestamp},
        {"missing timestamp", "", good, 1700000000, SignatureCheck::MissingTimestamp},
        {"signed number with a sign", "+1700000000", good, 1700000000, SignatureCheck::MalformedTimestamp},
        {"not a number", "17000x0000", good, 1700000000, SignatureCheck::MalformedTimestamp},
        {"missing signature", "1700000000", "", 1700000000, SignatureCheck::MissingSignature},
        {"wrong key", "1700000000", HmacSha256Hex("ffffffffffffffffffffffffffffffff", "1700000000"), 1700000000,
         SignatureCheck::BadSignature},
        {"signature of another timestamp", "1700000000", HmacSha256Hex(kSecret, "1700000001"), 1700000000,
         SignatureCheck::BadSignature},
        {"uppercase hex", "1700000000", upper, 1700000000, SignatureCheck::BadSignature},
        {"truncated", "1700000000", good.substr(0, 63), 1700000000, SignatureCheck::BadSignature},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckSignature(SignatureInput{kSecret, c.timestamp, c.signature, c.now, 300}), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace twofold_server
