#pragma once
// An in-process platform server on a free loopback port, in its own temporary data folder, for the tests.
#include "admin.h"
#include "platform_server.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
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

}  // namespace twofold_server::testing
