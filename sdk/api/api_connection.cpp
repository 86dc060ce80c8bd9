/*
 * Builds the requests of the game API, signs the join call, and turns a finished response into log
 * lines and a yes or no. The request builders only assemble method, address, headers and JSON
 * body; sending is a separate step that goes through the shared HTTP client. Joining a game takes
 * two requests, because the server's time is fetched first and then signed. Configure has to run
 * before any of this, since the address and the signing secret are static state read at the time
 * of each call.
 */
#include "sdk/api/api_connection.h"

#include "engine/core/log.h"
#include "engine/core/scene_instance.h"
#include "platform/crypto/hmac_sha256.h"
#include "platform/http/http_client.h"
#include "sdk/records/time_records.h"

#include "engine/storage/json_utility.h"

#include <algorithm>
#include <array>
#include <optional>
#include <random>

namespace ZenkoSDK {
namespace {

using platform::HttpHeader;
using platform::HttpMethod;
using platform::HttpRequest;

constexpr const char* kJson = "application/json";
constexpr std::size_t kMaxLoggedBody = 4096;  // longer error bodies are cut in the log

// A number from 0 to 99998 that keeps caches from answering the "me" and health calls.
std::string CacheBuster() {
    // The generator is seeded on the first call and kept for later ones. Both bounds of the
    // distribution below are inclusive.
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> draw(0, 99998);
    return std::to_string(draw(generator));
}

std::string Bearer(const std::string& token) { return "Bearer " + token; }

// `keepAlive` has three states: true by default, or nullopt to leave the setting unspecified, as
// the "me", health and refresh requests do.
HttpRequest MakeRequest(HttpMethod method, std::string url, std::vector<HttpHeader> headers, std::string body = {},
                        std::optional<bool> keepAlive = true) {
    HttpRequest r;
    r.method = method;
    r.url = std::move(url);
    r.headers = std::move(headers);
    r.body = std::move(body);
    r.keepAlive = keepAlive;
    return r;
}

// Error bodies go to the log; should one ever carry credentials, those are masked first.
bool RedactCredentials(engine::Json& value) {
    // Keys are compared whole and with their case, so a new credential field has to be added here
    // under its exact name.
    static const std::array<const char*, 5> sensitive{"access_token", "refresh_token", "token", "password", "secret"};
    bool changed = false;
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            // A match is replaced as a whole, even when it is an object or array:
            // {"data":{"token":"abc"}} becomes {"data":{"token":"[redacted]"}}. A null holds
            // nothing to hide and is left alone.
            if (std::find(sensitive.begin(), sensitive.end(), it.key()) != sensitive.end() && !it->is_null()) {
                *it = "[redacted]";
                changed = true;
            } else {
                // The |= evaluates its right side each time. A short-circuiting || would stop
                // descending after the first match and leave later credentials in place.
                changed |= RedactCredentials(*it);
            }
        }
    } else if (value.is_array()) {
        for (auto& element : value) changed |= RedactCredentials(element);
    }
    // Tells BodyForLog whether the text has to be written out again from the changed value.
    return changed;
}

std::string BodyForLog(const std::string& body) {
    std::string text = body;
    // A body that is not JSON, or holds none of the listed keys, is logged as it was received,
    // with its own formatting.
    std::optional<engine::Json> parsed = engine::JsonUtility::TryParse(body);
    if (parsed && RedactCredentials(*parsed)) {
        // Writes compact JSON; invalid UTF-8 is replaced, where the default handler would throw
        // while an error is being logged.
        text = parsed->dump(-1, ' ', false, engine::Json::error_handler_t::replace);
    }
    // Cut after the masking and not before it: a shortened body would no longer parse, and its
    // credentials would go unmasked. The limit counts bytes without the suffix, so a 5000-byte
    // body keeps its first 4096 and gains " [truncated]".
    if (text.size() > kMaxLoggedBody) text = text.substr(0, kMaxLoggedBody) + " [truncated]";
    return text;
}

// 304 (Not Modified) counts as a success beside 200 to 299; other redirects do not.
bool IsSuccessStatus(long status) { return (status >= 200 && status <= 299) || status == 304; }

}  // namespace

std::string ApiConnection::BaseURL;
std::string ApiConnection::secret;
std::function<void()> ApiConnection::connectivityCheck;

void ApiConnection::Configure(std::string baseUrl, std::string signingSecret) {
    while (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.pop_back();
    // The address is stored without trailing slashes because each request path starts with one:
    // "host//" is kept as "host", and the health path then gives "host/health".
    BaseURL = std::move(baseUrl);
    secret = std::move(signingSecret);
}

// Replaces any earlier check. An empty function switches it off, as ReportOutcome tests for one
// before calling.
void ApiConnection::SetConnectivityCheck(std::function<void()> check) { connectivityCheck = std::move(check); }

namespace {
// The check calls into a login manager of the engine that set it.
[[maybe_unused]] const bool kConnectivityCheckReset = engine::ResetWithEngine([] { ApiConnection::SetConnectivityCheck({}); });
}  // namespace

std::string ApiConnection::HmacSHA256(std::string_view key, std::string_view data) {
    // The 32-byte digest becomes 64 lowercase hexadecimal characters, the form in which the join
    // signature is sent.
    return ToHexString(platform::HmacSha256(key, data));
}

std::string ApiConnection::ToHexString(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        // The high half of the byte comes first and leading zeros are kept, so 0x05 gives "05" and
        // 0x3f gives "3f".
        out += digits[b >> 4];
        out += digits[b & 0x0f];
    }
    return out;
}

// True means that the server answered, not that it agreed: a 404 is logged as a warning and still
// returns true, so a caller has to look at the status code as well. Transport errors, aborts and
// timeouts return false.
bool ApiConnection::ReportOutcome(const platform::HttpResponse& response) {
    // Runs before the state is examined, so a failed request triggers the check just as a
    // successful one does.
    if (connectivityCheck) connectivityCheck();
    using platform::HttpState;
    switch (response.state) {
        case HttpState::Finished:
            // Counts success statuses only; an error answer leaves the counter unchanged.
            if (IsSuccessStatus(response.statusCode)) ++successfulAnswers;
            if (!IsSuccessStatus(response.statusCode)) {
                engine::Log::Warning(
                    "Request finished Successfully, but the server sent an error. Status Code: {}-{} Message: {}",
                    response.statusCode, response.reason, BodyForLog(response.body));
            }
            return true;
        case HttpState::Error:
            // The transport's diagnostic stands where a stack trace would; neither carries headers or tokens.
            if (response.errorMessage.empty()) {
                engine::Log::Error("Request Finished with Error! No Exception");
            } else {
                engine::Log::Error("Request Finished with Error! {}\n{}", response.errorMessage, response.errorDetail);
            }
            return false;
        case HttpState::Aborted:
            engine::Log::Warning("Request Aborted!");
            return false;
        case HttpState::ConnectionTimedOut:
            engine::Log::Error("Connection Timed Out!");
            return false;
        case HttpState::TimedOut:
            engine::Log::Error("Processing the request Timed Out!");
            return false;
    }
    // Reached only by a state the switch does not list, which is treated as no answer.
    return false;
}

void ApiConnection::LogUnreadableAnswer(const platform::HttpResponse& response) {
    // Error answers are logged with their body already. An unreadable success answer is a fault of the
    // server, reported to the caller as a failure; the line says why for whoever reads the log.
    if (!IsSuccessStatus(response.statusCode)) return;
    engine::Log::Info("The server's answer ({} bytes, status {}) cannot be read and counts as a failed request",
                      response.body.size(), response.statusCode);
}

void ApiConnection::Send(platform::HttpRequest request, Completion onDone) {
    // Both arguments are moved on, so the client holds the request and the completion from here.
    platform::HttpClient::Instance().Send(std::move(request), std::move(onDone));
}

void ApiConnection::SendSignedJoin(const ::JoinGame& joinGame, const std::string& game_slug, const std::string& accessToken,
                                   Completion onDone) {
    // The address and body are fixed now and carried through the time lookup, so a Configure call
    // in between does not change them. The secret, by contrast, is read when the time arrives. The
    // slug goes into the path unescaped and must already be a valid path segment.
    std::string url = BaseURL + "/game/join/" + game_slug;
    std::string body = ToJsonBody(joinGame);
    engine::Log::Warning("JoinGame Data: {}", body);

    // The token is captured by copy because the caller's string may be gone when the time answer
    // comes. The lambda is mutable so that it can move the stored address, body and completion
    // out, which means it can serve a single call.
    GetCurrentTime<TimeResponse>(
        [url = std::move(url), body = std::move(body), accessToken, onDone = std::move(onDone)](TimeResponse time) mutable {
            // A failed time lookup leaves the timestamp at 0; the server then refuses the signature.
            const std::string timestamp = std::to_string(time.timestamp);
            engine::Log::Warning("TimeStamp: {}", timestamp);
            // The header carries the very string that was signed. The two must stay identical, or
            // the server cannot reproduce the signature.
            Send(MakeRequest(HttpMethod::Post, std::move(url),
                             {{"accept", kJson},
                              {"Content-Type", kJson},
                              {"Authorization", Bearer(accessToken)},
                              {"x-zenko-request-timestamp", timestamp},
                              {"x-zenko-signature", HmacSHA256(secret, timestamp)}},
                             std::move(body)),
                 std::move(onDone));
        });
}

HttpRequest ApiConnection::GetMeRequest(const std::string& accessToken) {
    // The random number is the whole query string, as in "/authenticate/me?4711", so successive
    // calls seldom share an address.
    return MakeRequest(HttpMethod::Get, BaseURL + "/authenticate/me?" + CacheBuster(),
                       {{"accept", kJson}, {"Authorization", Bearer(accessToken)}}, {}, std::nullopt);
}

// Takes no token, so the server's time can be asked for before anyone is logged in.
HttpRequest ApiConnection::GetCurrentTimeRequest() {
    return MakeRequest(HttpMethod::Get, BaseURL + "/health?" + CacheBuster(), {{"accept", kJson}}, {}, std::nullopt);
}

// The Authorization header carries the refresh token here, where the other authorized requests
// carry the access token.
HttpRequest ApiConnection::RefreshRequest(const std::string& refreshToken) {
    return MakeRequest(HttpMethod::Get, BaseURL + "/authenticate/refresh",
                       {{"accept", kJson}, {"Authorization", Bearer(refreshToken)}}, {}, std::nullopt);
}

HttpRequest ApiConnection::ListNFTsRequest(const ListRequest& listRequest, const std::string& accessToken) {
    // A listing sent as POST, with its criteria travelling as JSON in the body.
    return MakeRequest(HttpMethod::Post, BaseURL + "/nft/list",
                       {{"accept", kJson}, {"Content-Type", kJson}, {"Authorization", Bearer(accessToken)}},
                       ToJsonBody(listRequest));
}

HttpRequest ApiConnection::UpdateTransactionRequest(const Transaction& transaction, const std::string& game_slug,
                                                    const std::string& accessToken) {
    // As in the join call, the slug is placed in the path without escaping.
    return MakeRequest(HttpMethod::Put, BaseURL + "/game/update/" + game_slug,
                       {{"accept", kJson}, {"Authorization", Bearer(accessToken)}, {"Content-Type", kJson}},
                       ToJsonBody(transaction));
}

HttpRequest ApiConnection::GameItemListRequest(const ListRequest& listRequest, const std::string& accessToken) {
    return MakeRequest(HttpMethod::Post, BaseURL + "/game_item",
                       {{"accept", kJson}, {"Content-Type", kJson}, {"Authorization", Bearer(accessToken)}},
                       ToJsonBody(listRequest));
}

HttpRequest ApiConnection::FindGameItemRequest(std::int32_t id, const std::string& accessToken) {
    // The id in the path selects the item; the body keeps its empty default.
    return MakeRequest(HttpMethod::Get, BaseURL + "/game_item/" + std::to_string(id),
                       {{"accept", kJson}, {"Content-Type", kJson}, {"Authorization", Bearer(accessToken)}});
}

// Differs from FindGameItemRequest only in the "/buy/" part of the path, which makes it a purchase
// and not a lookup.
HttpRequest ApiConnection::BuyGameItemRequest(std::int32_t id, const std::string& accessToken) {
    return MakeRequest(HttpMethod::Get, BaseURL + "/game_item/buy/" + std::to_string(id),
                       {{"accept", kJson}, {"Content-Type", kJson}, {"Authorization", Bearer(accessToken)}});
}

}  // namespace ZenkoSDK
