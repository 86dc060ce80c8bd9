// What the platform server reads from a request before it trusts it: the bearer header, the signature
// headers, a stored configuration, a coin text and the development fault rule.
#include "server/accounts.h"
#include "server/database.h"
#include "server/faults.h"
#include "server/records.h"
#include "server/signature.h"
#include "tests/fuzz/fuzz_support.h"

#include <nlohmann/json.hpp>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzz::Text(data, size));
    (void)twofold_server::BearerToken(text);
    const size_t split = text.find('\n');
    twofold_server::SignatureInput input;
    input.secret = "0123456789abcdef0123456789abcdef";
    input.timestamp_text = std::string_view(text).substr(0, split);
    input.signature_hex = split == std::string::npos ? std::string_view() : std::string_view(text).substr(split + 1);
    input.server_now = 1700000000;
    (void)twofold_server::CheckSignature(input);
    try {
        (void)twofold_server::ParseCoinText(text);  // refuses a stored text that is no whole number
    } catch (const twofold_server::DatabaseError&) {
    }
    (void)twofold_server::ParseFaultAction(text);
    // The server reads bodies only up to 64 levels deep; so does this.
    struct TooDeep {
        int depth;
    };
    try {
        const nlohmann::json body = nlohmann::json::parse(text, [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            if (depth > 64) throw TooDeep{depth};
            return true;
        });
        twofold_server::FaultRule rule;
        (void)twofold_server::FromJson(body, rule);
        (void)twofold_server::ConfigValue(body.dump()).dump();
    } catch (const TooDeep&) {
    } catch (const nlohmann::json::exception&) {
    }
    return 0;
}
