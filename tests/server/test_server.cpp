#include "test_server.h"

#include "crypto.h"

#include <cstdlib>
#include <stdexcept>

namespace twofold_server::testing {

std::filesystem::path MakeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "twofold-server-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

TestServer::TestServer(const std::function<void(ServerOptions&)>& tweak) {
    dir_ = MakeTempDir();
    ServerOptions options;
    options.data_dir = dir_ / "data";
    options.port = 0;
    options.dev = true;
    if (tweak) tweak(options);
    server_ = std::make_unique<PlatformServer>(options);
    server_->Bind();
    thread_ = std::thread([this] { server_->Run(); });
}

TestServer::~TestServer() {
    server_->Stop();
    thread_.join();
    server_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

std::string TestServer::AddPlayer(const std::string& name, std::int64_t coins) {
    return twofold_server::AddPlayer(server_->Dir().root, name, coins);
}

httplib::Client TestServer::Client() const {
    httplib::Client client("127.0.0.1", Port());
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    return client;
}

Answer ToAnswer(const httplib::Result& result) {
    Answer answer;
    if (!result) return answer;
    answer.status = result->status;
    answer.text = result->body;
    answer.body = nlohmann::json::parse(result->body, nullptr, false);
    return answer;
}

Answer TestServer::Get(const std::string& path, const std::string& token) const {
    httplib::Headers headers{{"accept", "application/json"}};
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    auto client = Client();
    return ToAnswer(client.Get(path.c_str(), headers));
}

Answer TestServer::Send(const std::string& method, const std::string& path, const std::string& body, const std::string& token,
                        httplib::Headers extra, const std::string& content_type) const {
    extra.emplace("accept", "application/json");
    if (!token.empty()) extra.emplace("Authorization", "Bearer " + token);
    auto client = Client();
    if (method == "PUT") return ToAnswer(client.Put(path.c_str(), extra, body, content_type.c_str()));
    if (method == "DELETE") return ToAnswer(client.Delete(path.c_str(), extra, body, content_type.c_str()));
    return ToAnswer(client.Post(path.c_str(), extra, body, content_type.c_str()));
}

std::int64_t TestServer::ServerTime() const {
    Answer health = Get("/health");
    if (health.status != 200) throw std::runtime_error("health failed");
    return health.body.at("timestamp").get<std::int64_t>();
}

httplib::Headers TestServer::SignatureHeaders(const std::string& timestamp) const {
    return {{"x-zenko-request-timestamp", timestamp}, {"x-zenko-signature", HmacSha256Hex(Secret(), timestamp)}};
}

Answer TestServer::Join(const std::string& token, const nlohmann::json& body, const std::string& slug) const {
    return Send("POST", "/game/join/" + slug, body.dump(), token, SignatureHeaders(std::to_string(ServerTime())));
}

}  // namespace twofold_server::testing
