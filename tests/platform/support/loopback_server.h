#pragma once
// A scripted HTTP/1.1 server on 127.0.0.1 (port chosen by the system) for client tests.
// It records every request with its headers in wire order, which a general-purpose server
// library does not keep, and can drop a connection or answer late on demand.
#include "platform/http/http_types.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct StubRequest {
    std::string method;
    std::string target;                         // path and query as sent
    std::vector<platform::HttpHeader> headers;  // wire order, names as sent
    std::string body;
    int connection = 0;  // 1-based number of the connection it came on

    // Value of the first header with this name (case-insensitive); empty when absent.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
};

struct StubReply {
    int status = 200;
    std::string reason = "OK";
    std::vector<platform::HttpHeader> headers;
    std::string body;
    bool drop = false;                   // close the connection without answering
    std::chrono::milliseconds delay{0};  // wait this long before answering (cut short when the server stops)
};

class LoopbackServer {
public:
    using Handler = std::function<StubReply(const StubRequest&)>;

    explicit LoopbackServer(Handler handler);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return port; }
    std::string BaseUrl() const;  // "http://127.0.0.1:<port>"
    std::vector<StubRequest> Requests() const;
    int Connections() const { return connections.load(); }

private:
    void AcceptLoop();
    void Serve(int fd, int connectionNumber);
    bool WaitUnlessStopping(std::chrono::milliseconds delay);

    Handler handler;
    int listenFd = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> connections{0};
    mutable std::mutex mutex;
    std::condition_variable stopSignal;
    std::vector<StubRequest> requests;
    std::vector<int> clientFds;
    std::vector<std::thread> workers;
    std::thread acceptor;
};

// Completes TCP connections (in the kernel backlog) but never reads or writes: a TLS handshake
// against it never finishes, which is how a connect time-out is produced on loopback.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    int Port() const { return port; }

private:
    int fd = -1;
    int port = 0;
};

// A port on 127.0.0.1 that nothing listens on (bound once, then released).
int UnusedLoopbackPort();

}  // namespace testsupport
