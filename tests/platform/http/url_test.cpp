// Web addresses taken apart by the HTTP client's own parser.
#include "platform/http/url.h"

#include <gtest/gtest.h>

namespace {

// `port` is text and stays empty when the address names none, so no default such as 443 is filled
// in. The fields after `readable` count only when it is true.
struct UrlCase {
    const char* text;
    bool readable;
    const char* scheme;
    const char* host;
    const char* port;
    bool userInfo;
};

TEST(ParseUrl, NamesTheHostARequestWouldGoTo) {
    for (const UrlCase& c : {
             // Across the cases the scheme comes back in lower case, and an IPv6 host keeps its
             // brackets.
             UrlCase{"https://api.twofold.test/v1", true, "https", "api.twofold.test", "", false},
             UrlCase{"http://127.0.0.1:8443", true, "http", "127.0.0.1", "8443", false},
             UrlCase{"HTTP://[::1]:9/x?y#z", true, "http", "[::1]", "9", false},
             // What looks like a loopback address is the user name and password of a request to another host.
             UrlCase{"http://127.0.0.1:1@evil.test:8080", true, "http", "evil.test", "8080", true},
             UrlCase{"https://user@api.twofold.test", true, "https", "api.twofold.test", "", true},
             UrlCase{"https://", false, "", "", "", false},
             UrlCase{"api.twofold.test", false, "", "", "", false},  // no scheme is guessed
             UrlCase{"", false, "", "", "", false},
         }) {
        const auto parts = platform::ParseUrl(c.text);
        // Fatal on a mismatch, so the skip below is reached only for addresses that were meant to
        // be unreadable.
        ASSERT_EQ(parts.has_value(), c.readable) << c.text;
        if (!parts) continue;
        EXPECT_EQ(parts->scheme, c.scheme) << c.text;
        EXPECT_EQ(parts->host, c.host) << c.text;
        EXPECT_EQ(parts->port, c.port) << c.text;
        EXPECT_EQ(parts->userInfo, c.userInfo) << c.text;
    }
}

TEST(IsLoopbackHost, AcceptsOnlyThisMachinesOwnNames) {
    // Letter case does not matter, and the IPv6 form is the bracketed one ParseUrl returns; a bare
    // "::1" is refused below. The whole name must match, since "localhost.evil.test" merely begins
    // like a local one.
    for (const char* host : {"127.0.0.1", "localhost", "LOCALHOST", "[::1]"}) EXPECT_TRUE(platform::IsLoopbackHost(host)) << host;
    for (const char* host : {"127.0.0.1.evil.test", "localhost.evil.test", "evil.test", "", "::1"})
        EXPECT_FALSE(platform::IsLoopbackHost(host)) << host;
}

}  // namespace
