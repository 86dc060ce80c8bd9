/*
 * Checks how the query of a deep link is split into pairs, how the access token is picked from
 * them and how a link is cut down for the log. A table of links drives the token test, while the
 * other two tests call the parser and the redaction directly.
 */
#include "sdk/login/deep_link_query.h"

#include "platform/deeplink/link_redaction.h"

#include <gtest/gtest.h>

namespace {

struct TokenCase {
    const char* url;
    // No value means the key is absent, which is not the same as an empty token: "?access_token="
    // gives "" while a link without a query gives nullopt.
    std::optional<std::string> token;
};

class DeepLinkTokenTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(DeepLinkTokenTest, ReadsTheAccessTokenAsTheLauncherWritesIt) {
    EXPECT_EQ(ZenkoSDK::DeepLinkAccessToken(GetParam().url), GetParam().token) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Links, DeepLinkTokenTest,
    ::testing::Values(TokenCase{"twofold://open?access_token=tfa_abc", "tfa_abc"},
                      TokenCase{"twofold://open?x=1&access_token=T", "T"},
                      TokenCase{"twofold://open?access_token=T?x=1", "T"},  // the query ends at the next "?"
                      TokenCase{"twofold://open?access_token=a=b", "a"},    // text after a second "=" is dropped
                      TokenCase{"twofold://open?access_token=A&access_token=B", "A"},
                      TokenCase{"twofold://open?access_token=%41", "%41"},       // nothing is percent-decoded
                      TokenCase{"twofold://open?ACCESS_TOKEN=T", std::nullopt},  // keys compare exactly
                      TokenCase{"twofold://open?access_token=", ""},             // an empty token is checked like any other
                      TokenCase{"twofold://open?access_token", ""},              // a piece without "=" has an empty value
                      TokenCase{"twofold://open", std::nullopt}, TokenCase{"", std::nullopt}));

TEST(DeepLinkParametersTest, KeepsEveryPieceInOrderAndPiecesWithoutEqualsGetAnEmptyValue) {
    auto parameters = ZenkoSDK::DeepLinkParameters("app://x?a=1&flag&b=2=3");
    ASSERT_TRUE(parameters);
    using P = std::pair<std::string, std::string>;
    // Vectors compare element by element, so the order of the pieces counts too.
    EXPECT_EQ(*parameters, (std::vector<P>{{"a", "1"}, {"flag", ""}, {"b", "2"}}));
}

TEST(LinkRedactionTest, KeepsTheShapeOfALinkButNoValueOfItsQuery) {
    EXPECT_EQ(platform::RedactLinkForLog("twofold://open?access_token=tfa_secret&x=1"),
              "twofold://open?access_token=<redacted>&x=<redacted>");
    // A piece without "=" has no key to keep, so it is hidden whole, and the fragment is dropped.
    EXPECT_EQ(platform::RedactLinkForLog("twofold://open?tfa_secret#frag"), "twofold://open?<redacted>");
    // An access token behind "#" is not part of the query and goes with the fragment.
    EXPECT_EQ(platform::RedactLinkForLog("twofold://open#access_token=tfa_secret"), "twofold://open");
}

}  // namespace
