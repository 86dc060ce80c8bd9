#pragma once
// Reading a web address the way the HTTP client will use it: libcurl's own URL parser takes it apart, so
// what a check sees as the host is the host a request goes to ("http://127.0.0.1:1@example.test" is a
// request to example.test with the user name "127.0.0.1").
#include <optional>
#include <string>

namespace platform {

struct UrlParts {
    std::string scheme;     // lower case: "https"
    std::string host;       // as the client connects to it; an IPv6 address keeps its brackets: "[::1]"
    std::string port;       // empty when the address names none
    bool userInfo = false;  // the address carries a user name or password before its host
};

// The parts of an absolute address; none when libcurl cannot read it as one (no scheme, no host,
// characters an address cannot hold).
std::optional<UrlParts> ParseUrl(const std::string& text);

// True for the host names of this machine's loopback interface that the game accepts without TLS:
// "127.0.0.1", "localhost" and "[::1]".
bool IsLoopbackHost(const std::string& host);

}  // namespace platform
