/*
 * Takes an address apart with libcurl's URL API and copies the pieces into plain strings, so no
 * curl memory leaves these functions. ParseUrl holds one handle for the length of the call and
 * asks Part for each component; a missing scheme or host fails the whole parse, a missing port or
 * user name does not. IsLoopbackHost works on a bare host, such as the one ParseUrl returns.
 */
#include "platform/http/url.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace platform {
namespace {

struct UrlHandleDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};

// The part, or none when the address has no such part.
std::optional<std::string> Part(CURLU* handle, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(handle, part, &text, 0) != CURLUE_OK || !text) return std::nullopt;
    std::string out(text);
    // curl allocated the text, so it goes back through curl_free once copied.
    curl_free(text);
    return out;
}

}  // namespace

std::optional<UrlParts> ParseUrl(const std::string& text) {
    std::unique_ptr<CURLU, UrlHandleDeleter> handle(curl_url());
    if (!handle) return std::nullopt;
    // Any scheme is read here (the caller decides which it accepts); nothing is guessed or added.
    if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return std::nullopt;
    UrlParts parts;
    std::optional<std::string> scheme = Part(handle.get(), CURLUPART_SCHEME);
    std::optional<std::string> host = Part(handle.get(), CURLUPART_HOST);
    if (!scheme || !host || host->empty()) return std::nullopt;
    parts.scheme = *scheme;
    std::transform(parts.scheme.begin(), parts.scheme.end(), parts.scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    parts.host = *host;
    parts.port = Part(handle.get(), CURLUPART_PORT).value_or("");
    parts.userInfo = Part(handle.get(), CURLUPART_USER).has_value() || Part(handle.get(), CURLUPART_PASSWORD).has_value() ||
                     Part(handle.get(), CURLUPART_OPTIONS).has_value();
    return parts;
}

bool IsLoopbackHost(const std::string& host) {
    std::string lower = host;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "127.0.0.1" || lower == "localhost" || lower == "[::1]";
}

}  // namespace platform
