#include "platform/deeplink/link_redaction.h"

namespace platform {

std::string RedactLinkForLog(std::string_view url) {
    const size_t fragment = url.find('#');
    if (fragment != std::string_view::npos) url = url.substr(0, fragment);
    const size_t question = url.find('?');
    if (question == std::string_view::npos) return std::string(url);
    std::string out(url.substr(0, question + 1));
    std::string_view query = url.substr(question + 1);
    bool first = true;
    while (true) {
        const size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        if (!first) out += '&';
        first = false;
        const size_t eq = piece.find('=');
        // Names are kept (they tell what the link was for); a piece without "=" may itself be a secret.
        out += eq == std::string_view::npos ? std::string("<redacted>") : std::string(piece.substr(0, eq)) + "=<redacted>";
        if (amp == std::string_view::npos) break;
        query = query.substr(amp + 1);
    }
    return out;
}

}  // namespace platform
