#include "platform/http/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cassert>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>

namespace platform {
namespace {

struct Transfer {
    HttpClient::RequestId id = 0;
    HttpRequest request;
    HttpCallback onDone;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpResponse response;
    std::size_t maxResponseBytes = 0;
    bool tooLarge = false;
    int sendAttempts = 0;  // times the request was about to go out (see RefuseResend)
    bool resendRefused = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }
};

struct Completion {
    HttpCallback onDone;
    HttpResponse response;
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

std::string_view Trim(std::string_view s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// A header that could split into two on the wire (header injection) or that is not a header at all.
bool IsValidHeader(const HttpHeader& h) {
    if (h.name.empty()) return false;
    for (char c : h.name) {
        if (c <= ' ' || c == ':' || c == 0x7f) return false;
    }
    return h.value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

bool HasHeader(const std::vector<HttpHeader>& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(), [&](const HttpHeader& h) { return EqualsIgnoreCase(h.name, name); });
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (t->response.body.size() + bytes > t->maxResponseBytes) {
        t->tooLarge = true;
        return 0;  // makes the transfer fail with a write error
    }
    t->response.body.append(data, bytes);
    return bytes;
}

// libcurl quietly sends a request a second time, on a fresh connection, when the reused connection it went out on
// closed before any answer. The server may have acted on the first copy (buying an item is a GET), so the second
// one is stopped here and the request ends as the dropped connection it was.
int RefuseResend(void* user, char*, char*, int, int) {
    auto* t = static_cast<Transfer*>(user);
    if (++t->sendAttempts == 1) return CURL_PREREQFUNC_OK;
    t->resendRefused = true;
    return CURL_PREREQFUNC_ABORT;
}

size_t WriteHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    const std::string_view line(data, bytes);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new status line: interim answers (100 Continue) and their headers are forgotten.
        t->response.headers.clear();
        t->response.reason.clear();
        const size_t codeStart = line.find(' ');
        if (codeStart != std::string_view::npos) {
            const size_t reasonStart = line.find(' ', codeStart + 1);
            if (reasonStart != std::string_view::npos) t->response.reason = std::string(Trim(line.substr(reasonStart + 1)));
        }
        return bytes;
    }
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
        t->response.headers.push_back({std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1)))});
    }
    return bytes;
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse FailedResponse(HttpState state, std::string message) {
    HttpResponse r;
    r.state = state;
    r.errorMessage = std::move(message);
    return r;
}

}  // namespace

struct HttpClient::Impl {
    HttpSettings settings;
    CURLM* multi = nullptr;
    std::map<RequestId, std::unique_ptr<Transfer>> active;  // handed to curl, not ended
    std::vector<Completion> ready;                          // ended, callback not yet run
    RequestId nextId = 1;
    bool polling = false;
    bool shuttingDown = false;

    bool Start(Transfer& t);
    void Finish(Transfer& t, CURLcode code);
    void Detach(Transfer& t) { curl_multi_remove_handle(multi, t.easy); }
    void RunReady();
};

bool HttpClient::Impl::Start(Transfer& t) {
    t.easy = curl_easy_init();
    if (!t.easy) return false;
    CURL* e = t.easy;
    const HttpRequest& r = t.request;

    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // HTTP/1.1 keeps the status line's reason text, which the game logs; HTTP/2 has none.
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, settings.caFile.c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeout.count()));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.totalTimeout.count()));
    if (!r.keepAlive.value_or(settings.keepAliveByDefault)) {
        curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    }
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &WriteHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &RefuseResend);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, &t);

    switch (r.method) {
        case HttpMethod::Get:
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
            break;
        case HttpMethod::Put:
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
            [[fallthrough]];
        case HttpMethod::Post:
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.c_str());  // t.request outlives the transfer
            break;
    }

    // Only the caller's headers go out (besides Host and Content-Length): the transport's own
    // defaults for Accept, Content-Type and Expect are switched off.
    for (const HttpHeader& h : r.headers) {
        // "Name;" is how an empty value is written; "Name:" would remove the header instead.
        const std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
        t.headerList = curl_slist_append(t.headerList, line.c_str());
    }
    for (const char* name : {"Accept", "Content-Type", "Expect"}) {
        if (!HasHeader(r.headers, name)) t.headerList = curl_slist_append(t.headerList, (std::string(name) + ":").c_str());
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
    t.maxResponseBytes = settings.maxResponseBytes;

    return curl_multi_add_handle(multi, e) == CURLM_OK;
}

void HttpClient::Impl::Finish(Transfer& t, CURLcode code) {
    HttpResponse& r = t.response;
    if (code == CURLE_OK) {
        r.state = HttpState::Finished;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.statusCode);
    } else {
        r.errorMessage = curl_easy_strerror(code);
        r.errorDetail = t.errorBuffer;
        if (code == CURLE_OPERATION_TIMEDOUT) {
            // Nothing of the request went out: the time ran out while connecting (or in the TLS handshake).
            long requestBytes = 0;
            curl_easy_getinfo(t.easy, CURLINFO_REQUEST_SIZE, &requestBytes);
            r.state = requestBytes > 0 ? HttpState::TimedOut : HttpState::ConnectionTimedOut;
        } else {
            r.state = HttpState::Error;
            if (code == CURLE_WRITE_ERROR && t.tooLarge) {
                r.errorMessage = "Response body larger than " + std::to_string(t.maxResponseBytes) + " bytes";
            } else if (code == CURLE_ABORTED_BY_CALLBACK && t.resendRefused) {
                // Reported exactly as the same drop on a fresh connection is.
                r.errorMessage = curl_easy_strerror(CURLE_GOT_NOTHING);
                r.errorDetail = "Empty reply from server";
            }
        }
        r.statusCode = 0;
        r.reason.clear();
        r.body.clear();
        r.headers.clear();
    }
}

void HttpClient::Impl::RunReady() {
    while (!ready.empty()) {
        std::vector<Completion> batch;
        batch.swap(ready);
        for (Completion& c : batch) {
            if (c.onDone) c.onDone(c.response);
        }
        // Completions queued by these callbacks wait for the next Poll, unless shutting down.
        if (!shuttingDown) break;
    }
}

HttpClient& HttpClient::Instance() {
    static HttpClient instance;
    return instance;
}

HttpClient::HttpClient(HttpSettings settings) : impl(std::make_unique<Impl>()) {
    InitCurlOnce();
    impl->settings = std::move(settings);
    impl->multi = curl_multi_init();
    assert(impl->multi && "curl_multi_init failed");
}

HttpClient::~HttpClient() {
    Shutdown();
    curl_multi_cleanup(impl->multi);
}

void HttpClient::Configure(const HttpSettings& settings) { impl->settings = settings; }

const HttpSettings& HttpClient::Settings() const { return impl->settings; }

HttpClient::RequestId HttpClient::Send(HttpRequest request, HttpCallback onDone) {
    const RequestId id = impl->nextId++;
    if (impl->shuttingDown) {
        impl->ready.push_back({std::move(onDone), FailedResponse(HttpState::Aborted, "Client is shutting down")});
        return id;
    }
    if (!std::all_of(request.headers.begin(), request.headers.end(), IsValidHeader)) {
        impl->ready.push_back(
            {std::move(onDone), FailedResponse(HttpState::Error, "Invalid header name or value (control characters)")});
        return id;
    }
    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->request = std::move(request);
    t->onDone = std::move(onDone);
    if (!impl->Start(*t)) {
        impl->ready.push_back({std::move(t->onDone), FailedResponse(HttpState::Error, "Could not start the transfer")});
        return id;
    }
    impl->active.emplace(id, std::move(t));
    return id;
}

bool HttpClient::Abort(RequestId id) {
    auto it = impl->active.find(id);
    if (it == impl->active.end()) return false;
    Transfer& t = *it->second;
    impl->Detach(t);
    impl->ready.push_back({std::move(t.onDone), FailedResponse(HttpState::Aborted, "Aborted")});
    impl->active.erase(it);
    return true;
}

void HttpClient::Poll() {
    if (impl->polling) return;
    impl->polling = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{impl->polling};

    int running = 0;
    curl_multi_perform(impl->multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(impl->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        const CURLcode code = msg->data.result;
        auto it = impl->active.find(t->id);
        if (it == impl->active.end()) continue;
        impl->Finish(*t, code);
        impl->Detach(*t);
        impl->ready.push_back({std::move(t->onDone), std::move(t->response)});
        impl->active.erase(it);
    }
    impl->RunReady();
}

void HttpClient::Shutdown() {
    if (impl->shuttingDown) return;
    impl->shuttingDown = true;
    // Callbacks run below may Send again; those requests end at once as Aborted (see Send).
    for (auto& [id, t] : impl->active) {
        impl->Detach(*t);
        impl->ready.push_back({std::move(t->onDone), FailedResponse(HttpState::Aborted, "Client shut down")});
    }
    impl->active.clear();
    impl->RunReady();
    impl->shuttingDown = false;
}

std::size_t HttpClient::InFlight() const { return impl->active.size() + impl->ready.size(); }

}  // namespace platform
