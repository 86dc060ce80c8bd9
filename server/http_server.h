#pragma once
// The HTTP/1.1 transport of twofold-platform (plain or TLS), built so that no peer can hold the server:
//   - every connection is served asynchronously by a few threads, so a slow or idle peer costs a socket and a
//     small buffer, never a thread;
//   - a connection waits at most `idle_timeout` for the first byte of its next request, the request line and
//     headers must be complete `header_timeout` after that byte, and the body `body_timeout` after the headers;
//   - the request line and header lines together may take `max_header_bytes` and at most `max_header_lines`
//     lines (431 beyond), and a body at most `max_body_bytes` (413; a declared larger length is refused before a
//     byte of it is read); chunked bodies are refused with 411;
//   - beyond `max_connections` open connections (lowered to stay below the process's open-file limit) a new one
//     is closed at once.
// Refusals made here carry the body that `ErrorBodyFn` builds, so they look like the handlers' own.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace twofold_server {

struct HttpLimits {
    std::size_t max_body_bytes = 1024 * 1024;
    std::size_t max_header_bytes = 16 * 1024;  // request line plus every header line
    std::size_t max_header_lines = 100;
    std::chrono::milliseconds idle_timeout{5000};     // keep-alive: time from an answer to the next request's first byte
    std::chrono::milliseconds header_timeout{10000};  // from a request's first byte to the end of its headers
    std::chrono::milliseconds body_timeout{30000};  // from the end of the headers to the end of the body; also the answer's write
    std::size_t max_connections = 1000;
    int threads = 4;  // threads that run every connection's work
};

struct HttpRequest {
    std::string method;  // as sent, e.g. "GET"
    std::string path;    // the target without its query, as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string remote_addr;  // the peer's address in text form
    std::string local_addr;

    // The first value of a header (names compare in any letter case); "" when absent.
    std::string Header(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    std::string body;
    std::string content_type = "application/json";
    bool close = false;  // close the connection after this answer
    bool cut = false;    // close the connection without any answer
    // When set, the transport waits `delay` (without holding a thread), then runs `then` on this response before
    // answering; a handler uses it to postpone its own work.
    std::chrono::milliseconds delay{0};
    std::function<void(HttpResponse&)> then;
};

using HttpHandler = std::function<void(const HttpRequest&, HttpResponse&)>;
using ErrorBodyFn = std::function<std::string(const std::string& message)>;
// Called once per answered request (not for cut connections), after the answer is built.
using HttpLogger = std::function<void(const HttpRequest&, const HttpResponse&)>;

struct TlsFiles {
    std::string cert_file;  // PEM certificate chain
    std::string key_file;   // PEM private key
};

class HttpServer {
public:
    // Throws std::runtime_error when the TLS files cannot be loaded.
    HttpServer(HttpLimits limits, const TlsFiles* tls, HttpHandler handler, ErrorBodyFn error_body, HttpLogger logger);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Listens on host:port (0 picks a free port) and returns the port. Throws std::runtime_error.
    int Bind(const std::string& host, int port);
    // Serves on `limits.threads` threads (the caller's among them) until Stop(); returns at once when Stop came
    // first. Returns false when the server was never bound.
    bool Run();
    // Ends Run from any thread; open connections are dropped.
    void Stop();
    bool IsRunning() const;

    struct Impl;  // defined with the connections in the source

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace twofold_server
