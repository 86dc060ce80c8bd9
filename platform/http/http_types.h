#pragma once
// Plain data that travels in and out of HttpClient.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class HttpMethod { Get, Post, Put };

// How a request ended. Every request ends in exactly one of these.
enum class HttpState {
    Finished,            // a response arrived (any status code)
    Error,               // transport failure: refused, dropped, TLS rejected, malformed request ...
    Aborted,             // HttpClient::Abort or client shutdown
    ConnectionTimedOut,  // the connection (including the TLS handshake) was not up within the connect time-out
    TimedOut,            // connected, but the whole exchange exceeded the total time-out
};

struct HttpHeader {
    std::string name;
    std::string value;
    bool operator==(const HttpHeader&) const = default;
};

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::vector<HttpHeader> headers;  // sent in this order; names and values must not hold CR or LF
    std::string body;                 // sent for Post and Put only
    std::optional<bool> keepAlive;    // unset: HttpSettings::keepAliveByDefault
};

struct HttpResponse {
    HttpState state = HttpState::Error;
    long statusCode = 0;  // 0 unless Finished
    std::string reason;   // reason text of the status line (requests go out as HTTP/1.1)
    std::string body;
    std::vector<HttpHeader> headers;  // of the final response, in arrival order
    std::string errorMessage;         // Error and time-outs: what went wrong, in one line
    std::string errorDetail;          // Error and time-outs: the transport's own diagnostic, may be empty
};

using HttpCallback = std::function<void(const HttpResponse&)>;

struct HttpSettings {
    std::chrono::milliseconds connectTimeout{10'000};  // TCP connect plus TLS handshake
    std::chrono::milliseconds totalTimeout{30'000};    // whole exchange, connect included
    std::string caFile;                                // PEM bundle to trust instead of the system store; empty: system store
    bool keepAliveByDefault = true;                    // reuse connections unless a request says otherwise
    std::size_t maxResponseBytes = 16u << 20;          // a larger body ends the request with Error
};

}  // namespace platform
