// Links that open the game: parameters read from any text, and the token never left in the redacted
// form the log gets.
#include "platform/deeplink/link_redaction.h"
#include "sdk/login/deep_link_query.h"
#include "tests/fuzz/fuzz_support.h"

#include <string>

namespace {
constexpr std::string_view kRedacted = "<redacted>";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view url = fuzz::Text(data, size);
    (void)ZenkoSDK::DeepLinkParameters(url);
    const std::optional<std::string> token = ZenkoSDK::DeepLinkAccessToken(url);
    const std::string redacted = platform::RedactLinkForLog(url);

    // Every value in the redacted query is the mark; only names (and the part before the query) remain.
    const size_t question = redacted.find('?');
    if (question == std::string::npos) return 0;
    std::string names;
    std::string_view query = std::string_view(redacted).substr(question + 1);
    for (;;) {
        const size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        const size_t eq = piece.find('=');
        fuzz::Require(eq == std::string_view::npos ? piece == kRedacted : piece.substr(eq + 1) == kRedacted,
                      "every value is redacted");
        if (eq != std::string_view::npos) names.append(piece.substr(0, eq)).push_back('&');
        if (amp == std::string_view::npos) break;
        query = query.substr(amp + 1);
    }
    // A token can only be seen where the redaction keeps text on purpose: before the query, in a name,
    // or as a piece of the mark itself.
    if (token && redacted.find(*token, question) != std::string::npos) {
        const bool kept = names.find(*token) != std::string::npos || kRedacted.find(*token) != std::string_view::npos ||
                          std::string_view(redacted).substr(0, question).find(*token) != std::string_view::npos;
        fuzz::Require(kept, "the access token never survives redaction");
    }
    return 0;
}
