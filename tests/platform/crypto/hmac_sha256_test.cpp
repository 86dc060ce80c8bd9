/*
 * Compares HmacSha256 with known digests, written as lowercase hex. The parameters cover short and
 * overlong keys as well as an empty key with an empty message, and one test body serves them all.
 */
#include "platform/crypto/hmac_sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes two digits for a byte, high half first, so 0x0b becomes "0b" and the leading zero is
// kept. A 32-byte digest gives 64 characters.
std::string Hex(const platform::Sha256Digest& d) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (auto b : d) {
        out += digits[b >> 4];
        out += digits[b & 0xf];
    }
    return out;
}

struct Vector {
    const char* name;
    std::string key;
    std::string data;
    const char* expected;
};

// GoogleTest finds this overload by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const Vector& v, std::ostream* os) { *os << v.name; }

class HmacSha256Vectors : public ::testing::TestWithParam<Vector> {};

TEST_P(HmacSha256Vectors, MatchesTheKnownDigest) {
    const Vector& v = GetParam();
    // Hex returns a std::string, so this compares text and not the addresses of two C strings.
    EXPECT_EQ(Hex(platform::HmacSha256(v.key, v.data)), v.expected);
}

// The names become part of the test names, so they must be unique and hold only letters and
// digits. The keys made with std::string(count, char) contain bytes that are not printable text.
INSTANTIATE_TEST_SUITE_P(
    KnownAnswers, HmacSha256Vectors,
    ::testing::Values(
        // The join signature: the key is the 32 ASCII characters, not the 16 bytes they spell.
        Vector{"JoinTimestamp", "0123456789abcdef0123456789abcdef", "1700000000",
               "6458320a3e327061ab7bfe28ace9cb02bb2b840c75b483a0c002831176bd6256"},
        Vector{"Rfc4231Case1", std::string(20, '\x0b'), "Hi There",
               "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        Vector{"Rfc4231Case2", "Jefe", "what do ya want for nothing?",
               "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        // Keys longer than the 64-byte block are hashed first.
        Vector{"Rfc4231Case6", std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
               "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        Vector{"EmptyKeyAndMessage", "", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"}),
    [](const ::testing::TestParamInfo<Vector>& info) { return std::string(info.param.name); });

}  // namespace
