/*
 * Cuts the query out of a link and splits it into pairs by narrowing string views; the text is
 * copied only when a pair is stored. DeepLinkAccessToken searches those pairs from the front.
 */
#include "sdk/login/deep_link_query.h"

namespace ZenkoSDK {

std::optional<std::vector<std::pair<std::string, std::string>>> DeepLinkParameters(std::string_view url) {
    const size_t question = url.find('?');
    if (question == std::string_view::npos) return std::nullopt;
    std::string_view query = url.substr(question + 1);
    // Without a second "?" find returns npos, and substr then keeps the whole rest; the cuts below
    // rely on the same.
    query = query.substr(0, query.find('?'));
    std::vector<std::pair<std::string, std::string>> out;
    for (;;) {
        // "a=1&b&c=2=3" gives (a, 1), (b, empty) and (c, 2). An empty query still gives one pair
        // of empty strings.
        const size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        const size_t eq = piece.find('=');
        if (eq == std::string_view::npos) {
            out.emplace_back(std::string(piece), std::string());
        } else {
            std::string_view value = piece.substr(eq + 1);
            value = value.substr(0, value.find('='));
            out.emplace_back(std::string(piece.substr(0, eq)), std::string(value));
        }
        if (amp == std::string_view::npos) break;
        query = query.substr(amp + 1);
    }
    return out;
}

std::optional<std::string> DeepLinkAccessToken(std::string_view url) {
    auto parameters = DeepLinkParameters(url);
    if (!parameters) return std::nullopt;
    for (auto& [key, value] : *parameters) {
        // An empty token is still a token: the platform's check refuses it and the login says why.
        if (key == "access_token") return value;
    }
    return std::nullopt;
}

}  // namespace ZenkoSDK
