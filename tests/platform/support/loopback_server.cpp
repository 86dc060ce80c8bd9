/*
 * Runs a small HTTP/1.1 server for tests on its own threads. One thread accepts connections and
 * starts a worker for each; the worker reads a request, records it, asks the handler for a reply,
 * sends it and goes on with the same connection. The mutex guards the request log and the open
 * client descriptors, while the stop flag and the connection count are atomic. The destructor
 * works from the outside in: listener, accept thread, clients, workers. The two smaller helpers
 * reuse the same bind step without serving anything.
 */
#include "tests/platform/support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <strings.h>
#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace testsupport {
namespace {

int BindLoopback(int backlog, int& portOut) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0) {
        ::close(fd);
        throw std::runtime_error("bind/listen on 127.0.0.1 failed");
    }
    // The bind asked for port 0, so the number the system picked is known only after reading the
    // address back.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    portOut = ntohs(addr.sin_port);
    return fd;
}

bool SendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL turns a write to a client that has gone into an error return; otherwise
        // SIGPIPE would end the test process. One send may take just part of the data, hence the
        // loop.
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string StubRequest::Header(const std::string& name) const {
    for (const auto& h : headers) {
        if (::strcasecmp(h.name.c_str(), name.c_str()) == 0) return h.value;
    }
    return {};
}

bool StubRequest::HasHeader(const std::string& name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return ::strcasecmp(h.name.c_str(), name.c_str()) == 0; });
}

LoopbackServer::LoopbackServer(Handler h) : handler(std::move(h)) {
    listenFd = BindLoopback(64, port);
    acceptor = std::thread([this] { AcceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
    stopping = true;
    stopSignal.notify_all();
    ::shutdown(listenFd, SHUT_RDWR);
    // Once the accept thread has ended, nothing adds to clientFds or workers, so both can be
    // walked to the end.
    acceptor.join();
    {
        // The lock is released before the joins below, because a worker takes the same mutex on
        // its way out. Shutting the sockets down wakes workers blocked in recv.
        std::lock_guard lock(mutex);
        for (int fd : clientFds) ::shutdown(fd, SHUT_RDWR);
    }
    for (auto& w : workers) w.join();
    ::close(listenFd);
}

std::string LoopbackServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port); }

std::vector<StubRequest> LoopbackServer::Requests() const {
    std::lock_guard lock(mutex);
    return requests;
}

void LoopbackServer::AcceptLoop() {
    while (!stopping) {
        const int fd = ::accept(listenFd, nullptr, nullptr);
        if (fd < 0) {
            if (stopping) return;
            continue;
        }
        std::lock_guard lock(mutex);
        // Checked again under the lock: a connection accepted while the server is stopping is
        // closed here and gets no worker.
        if (stopping) {
            ::close(fd);
            return;
        }
        clientFds.push_back(fd);
        const int number = ++connections;
        workers.emplace_back([this, fd, number] { Serve(fd, number); });
    }
}

bool LoopbackServer::WaitUnlessStopping(std::chrono::milliseconds delay) {
    std::unique_lock lock(mutex);
    return !stopSignal.wait_for(lock, delay, [this] { return stopping.load(); });
}

void LoopbackServer::Serve(int fd, int connectionNumber) {
    // Bytes read past the current request stay in this buffer, where the next round finds them.
    std::string buffer;
    char chunk[4096];
    auto readMore = [&] {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<size_t>(n));
        return true;
    };
    bool open = true;
    while (open && !stopping) {
        size_t headerEnd;
        while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
            if (!readMore()) {
                open = false;
                break;
            }
        }
        if (!open) break;

        StubRequest req;
        req.connection = connectionNumber;
        const std::string head = buffer.substr(0, headerEnd);
        size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the method is the first 3 characters
        // and the target is 2 characters from position 4, "/a".
        const size_t s1 = requestLine.find(' ');
        const size_t s2 = requestLine.find(' ', s1 + 1);
        req.method = requestLine.substr(0, s1);
        req.target = requestLine.substr(s1 + 1, s2 - s1 - 1);
        size_t contentLength = 0;
        while (lineEnd != std::string::npos) {
            const size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            const size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string value = line.substr(colon + 1);
            // A value of nothing but spaces gives npos here, which erases it all and leaves an
            // empty string.
            value.erase(0, value.find_first_not_of(' '));
            req.headers.push_back({line.substr(0, colon), value});
            if (::strcasecmp(req.headers.back().name.c_str(), "Content-Length") == 0) contentLength = std::stoul(value);
        }
        buffer.erase(0, headerEnd + 4);
        while (buffer.size() < contentLength) {
            if (!readMore()) {
                open = false;
                break;
            }
        }
        if (!open) break;
        req.body = buffer.substr(0, contentLength);
        buffer.erase(0, contentLength);

        {
            // Recorded before the handler runs, so a dropped request is logged too. The lock ends
            // before the call, which lets a handler use Requests() and lets handlers of several
            // connections overlap.
            std::lock_guard lock(mutex);
            requests.push_back(req);
        }
        const StubReply reply = handler(req);
        if (reply.drop) break;
        if (reply.delay.count() > 0 && !WaitUnlessStopping(reply.delay)) break;

        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
        for (const auto& h : reply.headers) out += h.name + ": " + h.value + "\r\n";
        out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n" + reply.body;
        if (!SendAll(fd, out)) break;
        if (::strcasecmp(req.Header("Connection").c_str(), "close") == 0) break;
    }
    ::shutdown(fd, SHUT_RDWR);
    // The descriptor leaves the list and is closed under one lock. Otherwise the destructor could
    // shut down a number the system had already given to another socket.
    std::lock_guard lock(mutex);
    clientFds.erase(std::remove(clientFds.begin(), clientFds.end(), fd), clientFds.end());
    ::close(fd);
}

SilentListener::SilentListener() { fd = BindLoopback(16, port); }
SilentListener::~SilentListener() { ::close(fd); }

int UnusedLoopbackPort() {
    int port = 0;
    const int fd = BindLoopback(1, port);
    ::close(fd);
    return port;
}

}  // namespace testsupport
