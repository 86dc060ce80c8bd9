/*
 * Runs a PlatformServer on its own thread over a temporary directory and gives tests two ways to
 * talk to it. Ordinary requests go through a fresh httplib client and come back as an Answer
 * holding status, text and parsed JSON. RawConnection writes chosen bytes to a loopback socket
 * instead, and ParseRawAnswer turns the reply into the same Answer. Signed joins first ask the
 * server for its time and then sign that timestamp.
 */
#include "test_server.h"

#include "crypto.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace twofold_server::testing {

std::filesystem::path MakeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "twofold-server-test-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so the pattern must be a writable string and
    // holds the real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

TestServer::TestServer(const std::function<void(ServerOptions&)>& tweak) {
    dir_ = MakeTempDir();
    ServerOptions options;
    options.data_dir = dir_ / "data";
    options.port = 0;
    options.dev = true;
    // Runs after the defaults so that it can override them; an empty function is skipped because
    // calling one would throw.
    if (tweak) tweak(options);
    server_ = std::make_unique<PlatformServer>(options);
    // Bind runs before the thread starts, so an exception from it reaches the test instead of
    // ending the process from inside the thread.
    server_->Bind();
    thread_ = std::thread([this] { server_->Run(); });
}

// The order matters: Run has to return and the thread be joined before the server it uses is
// destroyed, and the directory goes last. The error code overload keeps a failed removal from
// throwing out of the destructor.
TestServer::~TestServer() {
    server_->Stop();
    thread_.join();
    server_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

std::string TestServer::AddPlayer(const std::string& name, std::int64_t coins) {
    // Qualified because the member of the same name would hide the free function.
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
    // Without a response the Answer keeps its default values.
    if (!result) return answer;
    answer.status = result->status;
    answer.text = result->body;
    // With exceptions turned off, a body that isn't JSON gives a discarded value, and status and
    // text stay usable.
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
    // Headers is a multimap, so this adds to an accept header passed in by the caller and doesn't
    // replace it.
    extra.emplace("accept", "application/json");
    if (!token.empty()) extra.emplace("Authorization", "Bearer " + token);
    auto client = Client();
    if (method == "PUT") return ToAnswer(client.Put(path.c_str(), extra, body, content_type.c_str()));
    if (method == "DELETE") return ToAnswer(client.Delete(path.c_str(), extra, body, content_type.c_str()));
    // Any method other than PUT and DELETE is sent as POST.
    return ToAnswer(client.Post(path.c_str(), extra, body, content_type.c_str()));
}

std::int64_t TestServer::ServerTime() const {
    Answer health = Get("/health");
    if (health.status != 200) throw std::runtime_error("health failed");
    return health.body.at("timestamp").get<std::int64_t>();
}

httplib::Headers TestServer::SignatureHeaders(const std::string& timestamp) const {
    // Only the timestamp text is signed, so even a malformed one can be given a matching
    // signature.
    return {{"x-zenko-request-timestamp", timestamp}, {"x-zenko-signature", HmacSha256Hex(Secret(), timestamp)}};
}

Answer TestServer::Join(const std::string& token, const nlohmann::json& body, const std::string& slug) const {
    // Each join makes two requests, as the timestamp comes from the server's own clock through
    // /health.
    return Send("POST", "/game/join/" + slug, body.dump(), token, SignatureHeaders(std::to_string(ServerTime())));
}

RawConnection::RawConnection(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // A constructor that throws never gets its destructor run, so the socket is closed by
        // hand.
        if (fd_ >= 0) ::close(fd_);
        throw std::runtime_error("cannot connect to the test server");
    }
}

RawConnection::~RawConnection() { ::close(fd_); }

bool RawConnection::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a closed peer
        // an error return instead of a SIGPIPE that would kill the test process.
        ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

namespace {

// The length of a complete answer at the start of `text`, or 0 while it is incomplete.
std::size_t CompleteAnswerLength(const std::string& text) {
    const auto end = text.find("\r\n\r\n");
    if (end == std::string::npos) return 0;
    // Stays 0 without a Content-Length header, and the answer then counts as complete at the blank
    // line.
    std::size_t length = 0;
    const std::string head = text.substr(0, end);
    for (std::size_t at = head.find("\r\n"); at != std::string::npos; at = head.find("\r\n", at + 2)) {
        // For the last header the inner find gives npos, and substr cuts the oversized count at
        // the end of the head.
        const std::string line = head.substr(at + 2, head.find("\r\n", at + 2) - at - 2);
        std::string name = line.substr(0, line.find(':'));
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == "content-length") length = std::stoul(line.substr(line.find(':') + 1));
    }
    // With the blank line at 40 and a length of 10, the answer is complete once 54 bytes are
    // there.
    return end + 4 + length <= text.size() ? end + 4 + length : 0;
}

}  // namespace

// On timeout, close or error this returns whatever has arrived, perhaps nothing. Each poll gets
// only the time left, so a slow trickle can't stretch the deadline.
std::string RawConnection::ReadAnswer(std::chrono::milliseconds max_wait) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + max_wait;
    char buffer[4096];
    while (CompleteAnswerLength(text) == 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fd_, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

// Discards incoming data until the peer closes or the connection fails, so an answer that matters
// has to be read first. Running out of time gives false.
bool RawConnection::ClosedWithin(std::chrono::milliseconds max_wait) {
    const auto deadline = std::chrono::steady_clock::now() + max_wait;
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fd_, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        if (::recv(fd_, buffer, sizeof buffer, 0) <= 0) return true;
    }
}

Answer ParseRawAnswer(const std::string& text) {
    Answer answer;
    // In "HTTP/1.1 200" the status takes positions 9 to 11, so 12 characters are the least that
    // can be parsed.
    if (text.rfind("HTTP/1.", 0) != 0 || text.size() < 12) return answer;
    answer.status = std::stoi(text.substr(9, 3));
    const auto end = text.find("\r\n\r\n");
    answer.text = end == std::string::npos ? std::string() : text.substr(end + 4);
    answer.body = nlohmann::json::parse(answer.text, nullptr, false);
    return answer;
}

Answer RawExchange(int port, std::string_view request) {
    RawConnection connection(port);
    // The result isn't checked; if nothing comes back, the empty text parses to a default Answer.
    connection.Send(request);
    return ParseRawAnswer(connection.ReadAnswer());
}

}  // namespace twofold_server::testing
