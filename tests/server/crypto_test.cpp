/*
 * Checks the hashing, hex, random and comparison helpers one by one, against fixed digests where
 * the result is determined and by length, alphabet and difference where it is random.
 */
#include "crypto.h"

#include <gtest/gtest.h>

namespace twofold_server {
namespace {

TEST(server_crypto, HmacMatchesTheValueMeasuredInStackNotes) {
    EXPECT_EQ(HmacSha256Hex("0123456789abcdef0123456789abcdef", "1700000000"),
              "6458320a3e327061ab7bfe28ace9cb02bb2b840c75b483a0c002831176bd6256");
}

TEST(server_crypto, Sha256OfEmptyTextIsTheKnownDigest) {
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(server_crypto, ToHexWritesTwoLowercaseDigitsPerByte) {
    // 0x00 and 0x0F show that leading zeros are kept.
    const unsigned char bytes[] = {0x00, 0x0F, 0xAB};
    EXPECT_EQ(ToHex(bytes, 3), "000fab");
}

TEST(server_crypto, RandomHexHasTheAskedLengthAndDiffersEachTime) {
    std::string a = RandomHex(16), b = RandomHex(16);
    // The argument counts bytes, so 16 gives 32 digits.
    EXPECT_EQ(a.size(), 32u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(server_crypto, ConstantTimeEqualsComparesContentsAndLengths) {
    EXPECT_TRUE(ConstantTimeEquals("abc", "abc"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "abd"));
    // A shared prefix is not enough.
    EXPECT_FALSE(ConstantTimeEquals("abc", "abcd"));
    EXPECT_TRUE(ConstantTimeEquals("", ""));
}

}  // namespace
}  // namespace twofold_server
