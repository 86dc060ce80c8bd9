#pragma once
// An in-process platform server on a free loopback port, in its own temporary data folder, for the tests.
#include "admin.h"
#include "platform_server.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace twofold_server::testing {

// A fresh empty folder under the system's temporary folder; removed by the caller.
std::filesystem::path MakeTempDir();

struct Answer {
    int status = 0;       // 0 when no answer arrived (connection failed or cut)
    nlohmann::json body;  // discarded (is_discarded()) when the body is not JSON
    std::string text;
};

class TestServer {
public:
    // Starts serving on 127.0.0.1:0 with --dev; `tweak` may change the options first (data_dir is set already).
    explicit TestServer(const std::function<void(ServerOptions&)>& tweak = {});
    ~TestServer();

    PlatformServer& Server() { return *server_; }
    const std::filesystem::path& DataDirPath() const { return dir_; }
    int Port() const { return server_->Port(); }
    std::string Secret() const { return server_->Dir().signing_secret; }

    // A player made through the admin command; returns its access token.
    std::string AddPlayer(const std::string& name, std::int64_t coins = 100);

    httplib::Client Client() const;
    Answer Get(const std::string& path, const std::string& token = "") const;
    Answer Send(const std::string& method, const std::string& path, const std::string& body, const std::string& token = "",
                httplib::Headers extra = {}, const std::string& content_type = "application/json") const;
    // A join signed like the game does: timestamp from /health, signature over it.
    Answer Join(const std::string& token, const nlohmann::json& body, const std::string& slug = "twofold") const;
    httplib::Headers SignatureHeaders(const std::string& timestamp) const;
    std::int64_t ServerTime() const;

private:
    std::filesystem::path dir_;
    std::unique_ptr<PlatformServer> server_;
    std::thread thread_;
};

Answer ToAnswer(const httplib::Result& result);

// A plain TCP connection to a local port, for requests no HTTP client library would send.
class RawConnection {
public:
    explicit RawConnection(int port);  // throws std::runtime_error when it cannot connect
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // False once the peer has closed or reset the connection.
    bool Send(std::string_view bytes);
    // Everything that arrives until the peer closes, `max_wait` passes, or one whole answer (headers and its
    // Content-Length of body) has arrived; "" when nothing came.
    std::string ReadAnswer(std::chrono::milliseconds max_wait = std::chrono::seconds(10));
    // True when the peer closes (or resets) the connection within `max_wait`; bytes that arrive meanwhile are dropped.
    bool ClosedWithin(std::chrono::milliseconds max_wait);

private:
    int fd_ = -1;
};

// The status and JSON body of a raw answer text; status 0 when it is not an HTTP answer.
Answer ParseRawAnswer(const std::string& text);

// One request on a fresh connection: the answer, or status 0 when the connection closed without one.
Answer RawExchange(int port, std::string_view request);

}  // namespace twofold_server::testing
