/*
 * Serves HTTP/1 requests, plain or over TLS, on a small pool of threads that share one io_context.
 * Bind opens the listening socket, Run then accepts connections and blocks until Stop, and each
 * accepted socket becomes a session that owns its stream, buffers and deadlines. A session loops
 * through waiting, reading the header, reading the body, calling the handler and writing the
 * answer, and leaves the loop through a lingering close or an immediate drop. No list of sessions
 * is kept: a session lives as long as one of its pending operations holds a shared pointer to it,
 * and a shared counter limits how many are open.
 */
#include "http_server.h"

#include <spdlog/spdlog.h>
#include <sys/resource.h>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <type_traits>

namespace twofold_server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using error_code = beast::error_code;

constexpr auto kLingerTime = std::chrono::seconds(1);  // after a refusal, unread input is drained this long before closing
constexpr std::size_t kLingerBytes = 1024 * 1024;      // ... or up to this many bytes
constexpr auto kAcceptRetry = std::chrono::milliseconds(50);

// A syntax error in what the peer sent (answered 400), as opposed to the peer going away or a deadline passing.
bool IsMalformed(error_code ec) {
    // These two codes belong to the same Beast category as the syntax errors, but they mean that
    // the peer stopped sending, so they are sorted out first.
    if (ec == http::error::end_of_stream || ec == http::error::partial_message) return false;
    // All HTTP parser errors share one category, and bad_version merely serves as a sample to
    // fetch it. Timeouts and socket errors have other categories and give false.
    return ec.category() == http::make_error_code(http::error::bad_version).category();
}

// Compares ASCII text without regard to case, as header names require. The casts matter because
// std::tolower is undefined for negative char values.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// Returns the first match when a header is repeated. An absent header and one with an empty value
// both give an empty string.
std::string HttpRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (SameText(key, name)) return value;
    }
    return {};
}

struct HttpServer::Impl {
    HttpLimits limits;
    HttpHandler handler;
    ErrorBodyFn error_body;
    HttpLogger logger;
    // Raised and lowered by the session's constructor and destructor, so it counts sessions that
    // still exist, including those being drained.
    std::atomic<std::size_t> open_connections{0};
    std::atomic<bool> stop_requested{false};
    std::atomic<bool> running{false};
    // Held for the whole of Stop, and taken by Run before it returns: the server may be destroyed as soon as Run
    // returns, while the thread that called Stop could otherwise still be inside it.
    std::mutex stop_mutex;
    // Empty for plain HTTP; Accept picks the session type by it. TLS streams are built from this
    // context, so it has to be in place before the first accept.
    std::optional<asio::ssl::context> tls;
    // Declared after everything a connection touches: destroying the context destroys the connections.
    asio::io_context io;
    tcp::acceptor acceptor{io};
    asio::steady_timer accept_retry{io};

    // Only the accept handler touches these (one accept is pending at a time).
    std::size_t refused_since_warning = 0;
    std::chrono::steady_clock::time_point last_refusal_warning{};

    void Accept();
};

namespace {

template <class Stream>
constexpr bool kIsTls = !std::is_same_v<Stream, beast::tcp_stream>;

// One connection: reads requests one after another (keep-alive) under the deadlines, hands each complete request
// to the handler and writes its answer. Every step runs on the connection's strand.
template <class Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
public:
    // The timer takes its executor from the stream member, not from the moved-out parameter, so
    // stream_ must stay declared before timer_. Both then share one strand. Reading the addresses
    // with an error code keeps a peer that has already left from causing an exception here.
    Session(HttpServer::Impl& server, Stream stream)
        : server_(server), stream_(std::move(stream)), timer_(stream_.get_executor()) {
        ++server_.open_connections;
        error_code ec;
        auto& socket = beast::get_lowest_layer(stream_).socket();
        remote_addr_ = socket.remote_endpoint(ec).address().to_string();
        local_addr_ = socket.local_endpoint(ec).address().to_string();
    }
    ~Session() { --server_.open_connections; }

    // Kept apart from the constructor because shared_from_this works only once a shared_ptr owns
    // the session. The TLS handshake gets the header deadline, so a peer that connects and stays
    // silent is dropped.
    void Start() {
        if constexpr (kIsTls<Stream>) {
            Lowest().expires_after(server_.limits.header_timeout);
            stream_.async_handshake(asio::ssl::stream_base::server, [self = this->shared_from_this()](error_code ec) {
                if (ec) return self->Drop();
                self->WaitForRequest();
            });
        } else {
            WaitForRequest();
        }
    }

private:
    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(stream_); }

    // Keep-alive wait: the next request's first bytes must come within the idle time.
    void WaitForRequest() {
        // The previous read may have brought in the start of a pipelined request. Waiting for new
        // bytes would then stall, so parsing starts at once.
        if (buffer_.size() > 0) return ReadHeader();
        Lowest().expires_after(server_.limits.idle_timeout);
        stream_.async_read_some(buffer_.prepare(4096), [self = this->shared_from_this()](error_code ec, std::size_t n) {
            self->buffer_.commit(n);
            if (ec) return self->Drop();
            self->ReadHeader();
        });
    }

    void ReadHeader() {
        // A Beast parser handles a single message, so each request gets a new one. The buffer is
        // kept, since it may already hold bytes of this request.
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(server_.limits.max_header_bytes));
        parser_->body_limit(server_.limits.max_body_bytes);
        // Replaces the idle deadline: once the first bytes are there, the whole header must arrive
        // within this time, however it is split up.
        Lowest().expires_after(server_.limits.header_timeout);
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = this->shared_from_this()](error_code ec, std::size_t) { self->OnHeader(ec); });
    }

    // Checks run from the cheapest refusal onwards, so an unacceptable request is answered before
    // its body is read or invited. A request without a body goes straight to the handler.
    void OnHeader(error_code ec) {
        const auto& limits = server_.limits;
        if (ec == http::error::header_limit) {
            return Refuse(431, "request headers are larger than " + std::to_string(limits.max_header_bytes) + " bytes");
        }
        if (ec == http::error::body_limit) return RefuseTooLarge();  // a declared length beyond the limit
        if (ec) return IsMalformed(ec) ? Refuse(400, "malformed request") : Drop();
        const auto& message = parser_->get();
        if (static_cast<std::size_t>(std::distance(message.begin(), message.end())) > limits.max_header_lines) {
            return Refuse(431, "request has more than " + std::to_string(limits.max_header_lines) + " header lines");
        }
        if (parser_->chunked()) return Refuse(411, "chunked request bodies are not accepted; send Content-Length");
        if (auto length = parser_->content_length(); length && *length > limits.max_body_bytes) return RefuseTooLarge();
        if (parser_->is_done()) return Dispatch();
        // Such a client holds its body back until it gets the interim 100 answer. The answer is a
        // member because async_write needs the message to stay alive until it completes.
        if (SameText(message[http::field::expect], "100-continue")) {
            continue_.emplace(http::status::continue_, message.version());
            Lowest().expires_after(limits.body_timeout);
            return http::async_write(stream_, *continue_, [self = this->shared_from_this()](error_code ec, std::size_t) {
                if (ec) return self->Drop();
                self->ReadBody();
            });
        }
        ReadBody();
    }

    void ReadBody() {
        Lowest().expires_after(server_.limits.body_timeout);
        http::async_read(stream_, buffer_, *parser_, [self = this->shared_from_this()](error_code ec, std::size_t) {
            if (ec == http::error::body_limit) return self->RefuseTooLarge();
            if (ec) return IsMalformed(ec) ? self->Refuse(400, "malformed request") : self->Drop();
            self->Dispatch();
        });
    }

    void RefuseTooLarge() {
        Refuse(413, "request body is larger than " + std::to_string(server_.limits.max_body_bytes) + " bytes");
    }

    // Answers a request the transport cannot hand on, then closes the connection.
    void Refuse(int status, const std::string& message) {
        request_ = HttpRequest{};
        // Method and path exist only after a complete header. Without one they stay empty, and the
        // logger gets the request that way.
        if (parser_ && parser_->is_header_done()) {
            request_.method = std::string(parser_->get().method_string());
            request_.path = Path(parser_->get().target());
        }
        request_.remote_addr = remote_addr_;
        request_.local_addr = local_addr_;
        response_ = HttpResponse{};
        response_.status = status;
        response_.body = server_.error_body(message);
        response_.close = true;
        keep_alive_ = false;
        // Beast writes versions as major times ten plus minor, so 11 is HTTP/1.1. It is set here
        // because a malformed request may have no usable version.
        version_ = 11;
        Answer();
    }

    // Cuts off the query: "/a?b=1" gives "/a". Without a question mark find returns npos, and
    // substr keeps the whole target.
    static std::string Path(std::string_view target) { return std::string(target.substr(0, target.find('?'))); }

    // Runs the handler directly on the io_context thread, so a slow handler occupies one of the
    // pool's threads. A delay asked for in the response waits on the timer instead and occupies
    // none. The response's `then` step is run only on that delayed path, just before answering.
    void Dispatch() {
        auto message = parser_->release();
        request_ = HttpRequest{};
        request_.method = std::string(message.method_string());
        request_.path = Path(message.target());
        for (const auto& field : message) request_.headers.emplace_back(field.name_string(), field.value());
        request_.body = std::move(message.body());
        request_.remote_addr = remote_addr_;
        request_.local_addr = local_addr_;
        keep_alive_ = message.keep_alive();
        version_ = message.version();
        response_ = HttpResponse{};
        Handle([this](HttpResponse& res) { server_.handler(request_, res); });
        if (response_.delay.count() <= 0) return Answer();
        timer_.expires_after(response_.delay);
        timer_.async_wait([self = this->shared_from_this()](error_code ec) {
            if (ec) return self->Drop();
            // Moved to a local first, because the step writes to response_ and Handle may replace
            // it entirely, which would destroy the callable while it runs.
            if (auto then = std::move(self->response_.then)) {
                self->response_.then = nullptr;
                self->Handle(then);
            }
            self->Answer();
        });
    }

    // Runs a handler step and turns an exception into a 500 answer. The details go to the log
    // only, and a fresh response discards whatever the step had filled in before it threw.
    template <class Step>
    void Handle(Step&& step) {
        try {
            step(response_);
        } catch (const std::exception& e) {
            spdlog::error("{} {} failed: {}", request_.method, request_.path, e.what());
            response_ = HttpResponse{};
            response_.status = 500;
            response_.body = server_.error_body("internal server error");
        }
    }

    void Answer() {
        if (response_.cut) return Drop();
        // The logger must come before the body is moved into the answer below, or it would see an
        // emptied one.
        if (server_.logger) server_.logger(request_, response_);
        // The connection stays open only if the client allows it, the response does not ask to
        // close and no stop was requested.
        const bool keep = keep_alive_ && !response_.close && !server_.stop_requested;
        answer_.emplace(static_cast<http::status>(response_.status), version_);
        answer_->set(http::field::content_type, response_.content_type);
        answer_->body() = std::move(response_.body);
        answer_->keep_alive(keep);
        // Sets Content-Length from the body, so it must follow the body assignment.
        answer_->prepare_payload();
        Lowest().expires_after(server_.limits.body_timeout);
        http::async_write(stream_, *answer_, [self = this->shared_from_this(), keep](error_code ec, std::size_t) {
            self->answer_.reset();
            if (ec) return self->Drop();
            if (!keep) return self->Close();
            // Only the parser is dropped between requests; buffer_ may hold the next one already.
            self->parser_.reset();
            self->WaitForRequest();
        });
    }

    // A clean end after an answer: stop sending, then read and discard what the peer still sends for a moment,
    // so that it sees the answer rather than a reset.
    void Close() {
        // For TLS, async_shutdown sends the closing alert and waits for the peer's own; the linger
        // deadline bounds that wait, and its result does not matter.
        if constexpr (kIsTls<Stream>) {
            Lowest().expires_after(kLingerTime);
            stream_.async_shutdown([self = this->shared_from_this()](error_code) { self->Drop(); });
        } else {
            error_code ec;
            Lowest().socket().shutdown(tcp::socket::shutdown_send, ec);
            // Set once for the whole drain and not renewed by Drain, so a peer that keeps sending
            // cannot stretch it.
            Lowest().expires_after(kLingerTime);
            Drain();
        }
    }

    void Drain() {
        Lowest().async_read_some(asio::buffer(discard_), [self = this->shared_from_this()](error_code ec, std::size_t n) {
            self->drained_ += n;
            // Ends on the peer's close, the deadline or the byte limit. With full 4096-byte reads,
            // 256 of them make exactly 1 MiB and continue; the 257th passes the limit.
            if (ec || self->drained_ > kLingerBytes) return self->Drop();
            self->Drain();
        });
    }

    // Closes the socket at once and ignores errors, as it may be closed already. No new operation
    // is started, so the session is destroyed when the last handler holding it is gone.
    void Drop() {
        error_code ec;
        Lowest().socket().shutdown(tcp::socket::shutdown_both, ec);
        Lowest().socket().close(ec);
        timer_.cancel();
    }

    HttpServer::Impl& server_;
    Stream stream_;
    asio::steady_timer timer_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<http::response<http::empty_body>> continue_;
    std::optional<http::response<http::string_body>> answer_;
    HttpRequest request_;
    HttpResponse response_;
    bool keep_alive_ = false;
    unsigned version_ = 11;
    std::string remote_addr_, local_addr_;
    std::array<char, 4096> discard_{};
    std::size_t drained_ = 0;
};

}  // namespace

// Keeps one accept pending and starts the next only at the end of the handler or after the retry
// pause. Since sessions are also created here, the check against max_connections and the count
// cannot race with another accept. A socket above the limit is closed without an answer.
void HttpServer::Impl::Accept() {
    // Gives each new socket its own strand, so one session's handlers never overlap while
    // different sessions run in parallel.
    acceptor.async_accept(asio::make_strand(io), [this](error_code ec, tcp::socket socket) {
        if (!acceptor.is_open()) return;
        if (ec) {
            // Out of descriptors, usually: try again shortly instead of spinning.
            spdlog::warn("accepting a connection failed: {}", ec.message());
            accept_retry.expires_after(kAcceptRetry);
            accept_retry.async_wait([this](error_code) { Accept(); });
            return;
        }
        if (open_connections >= limits.max_connections) {
            ++refused_since_warning;
            const auto now = std::chrono::steady_clock::now();
            if (now - last_refusal_warning >= std::chrono::seconds(1)) {  // one line a second, however many come
                spdlog::warn("refused {} connection(s): {} are open", refused_since_warning, limits.max_connections);
                refused_since_warning = 0;
                last_refusal_warning = now;
            }
            error_code ignored;
            socket.close(ignored);
        } else if (tls) {
            std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(
                *this, beast::ssl_stream<beast::tcp_stream>(std::move(socket), *tls))
                ->Start();
        } else {
            std::make_shared<Session<beast::tcp_stream>>(*this, beast::tcp_stream(std::move(socket)))->Start();
        }
        Accept();
    });
}

HttpServer::HttpServer(HttpLimits limits, const TlsFiles* tls, HttpHandler handler, ErrorBodyFn error_body, HttpLogger logger)
    : impl_(std::make_unique<Impl>()) {
    impl_->limits = limits;
    // At least one, since the thread that calls Run does its share of the work.
    impl_->limits.threads = std::max(1, limits.threads);
    // Each connection takes a descriptor: stay below the process limit, keeping some for the database and logs.
    rlimit files{};
    // With a limit of 1024 files, at most 960 connections are allowed. A limit of 128 or less
    // leaves the setting alone, so the subtraction cannot wrap or leave hardly any.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY && files.rlim_cur > 128 &&
        impl_->limits.max_connections > files.rlim_cur - 64) {
        impl_->limits.max_connections = static_cast<std::size_t>(files.rlim_cur - 64);
        spdlog::info("at most {} connections at once (the process may open {} files)", impl_->limits.max_connections,
                     static_cast<std::uint64_t>(files.rlim_cur));
    }
    impl_->handler = std::move(handler);
    impl_->error_body = std::move(error_body);
    impl_->logger = std::move(logger);
    if (tls != nullptr) {
        try {
            auto& context = impl_->tls.emplace(asio::ssl::context::tls_server);
            // Leaves TLS 1.2 as the oldest version a client may use.
            context.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                                asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
            context.use_certificate_chain_file(tls->cert_file);
            context.use_private_key_file(tls->key_file, asio::ssl::context::pem);
        } catch (const boost::system::system_error&) {
            throw std::runtime_error("cannot load the certificate or key for HTTPS");
        }
    }
}

HttpServer::~HttpServer() { Stop(); }

// Tries the resolved addresses in order and keeps the first that can listen. The returned port is
// read back from the socket, so passing port 0 yields the one the system chose. On failure the
// acceptor is left closed, which makes Run return false.
int HttpServer::Bind(const std::string& host, int port) {
    auto& acceptor = impl_->acceptor;
    error_code ec;
    tcp::resolver resolver(impl_->io);
    auto endpoints = resolver.resolve(host, std::to_string(port), tcp::resolver::numeric_service | tcp::resolver::passive, ec);
    const std::string where = host + ":" + std::to_string(port);
    if (ec || endpoints.empty()) throw std::runtime_error("cannot listen on " + where);
    for (const auto& entry : endpoints) {
        acceptor.close(ec);
        acceptor.open(entry.endpoint().protocol(), ec);
        if (ec) continue;
        // Lets a restarted server bind while old connections on the port are still in TIME_WAIT. A
        // failure here is overwritten by the result of bind and does not count.
        acceptor.set_option(asio::socket_base::reuse_address(true), ec);
        acceptor.bind(entry.endpoint(), ec);
        if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
        if (!ec) return acceptor.local_endpoint().port();
    }
    acceptor.close(ec);
    throw std::runtime_error("cannot listen on " + where);
}

bool HttpServer::Run() {
    // A stop that came before Run counts as a normal end. One that arrives after this check still
    // works, because run returns at once on a stopped context.
    if (impl_->stop_requested) {
        std::lock_guard wait_for_stop(impl_->stop_mutex);
        return true;
    }
    if (!impl_->acceptor.is_open()) return false;
    impl_->Accept();
    impl_->running = true;
    std::vector<std::thread> helpers;
    // Starts at 1 because the calling thread is the first worker: 4 threads means 3 helpers.
    for (int i = 1; i < impl_->limits.threads; ++i) helpers.emplace_back([this] { impl_->io.run(); });
    impl_->io.run();
    for (auto& helper : helpers) helper.join();
    impl_->running = false;
    std::lock_guard wait_for_stop(impl_->stop_mutex);
    return true;
}

// May be called from another thread and more than once. Stopping the context makes every run call
// return after its current handler; handlers still queued are not run, so unfinished requests get
// no answer.
void HttpServer::Stop() {
    std::lock_guard lock(impl_->stop_mutex);
    impl_->stop_requested = true;
    asio::post(impl_->io, [this] {
        error_code ec;
        impl_->acceptor.close(ec);
    });
    impl_->io.stop();
}

bool HttpServer::IsRunning() const { return impl_->running; }

}  // namespace twofold_server
