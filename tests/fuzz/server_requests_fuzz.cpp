// What the platform server reads from a request before it trusts it: the body (media type, UTF-8, syntax,
// depth, shape), its integer members and listing request, the bearer header, the signature headers, a coin
// text and the development fault rule.
#include "server/accounts.h"
#include "server/database.h"
#include "server/faults.h"
#include "server/records.h"
#include "server/request_reader.h"
#include "server/signature.h"
#include "tests/fuzz/fuzz_support.h"

#include <nlohmann/json.hpp>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzz::Text(data, size));
    // The first line stands for the Content-Type header, the rest for the body.
    const size_t split = text.find('\n');
    const std::string_view head = std::string_view(text).substr(0, split);
    const std::string_view rest = split == std::string::npos ? std::string_view() : std::string_view(text).substr(split + 1);

    (void)twofold_server::IsValidUtf8(text);
    (void)twofold_server::IsJsonMediaType(head);
    twofold_server::Refusal refusal;
    for (const std::string_view type : {std::string_view("application/json"), head}) {
        const std::optional<nlohmann::json> body = twofold_server::ReadJsonObject(type, rest, refusal);
        if (!body) {
            fuzz::Require(refusal.status == 400 || refusal.status == 415, "a refused body answers 400 or 415");
            continue;
        }
        fuzz::Require(body->is_object(), "an accepted body is an object");
        std::int64_t coin = 0;
        if (!twofold_server::ReadInteger(*body, "coin", 0, 2147483647, coin))
            fuzz::Require(coin >= 0 && coin <= 2147483647, "an accepted integer lies in its range");
        twofold_server::ListRequest list;
        (void)twofold_server::ReadListRequest(*body, list);
        twofold_server::FaultRule rule;
        (void)twofold_server::FromJson(*body, rule);
        if (auto config = body->find("config"); config != body->end())
            (void)twofold_server::ConfigValue(config->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }

    (void)twofold_server::BearerToken(text);
    twofold_server::SignatureInput input;
    input.secret = "0123456789abcdef0123456789abcdef";
    input.timestamp_text = head;
    input.signature_hex = rest;
    input.server_now = 1700000000;
    (void)twofold_server::CheckSignature(input);
    try {
        (void)twofold_server::ParseCoinText(text);  // refuses a stored text that is no whole number
    } catch (const twofold_server::DatabaseError&) {
    }
    (void)twofold_server::ParseFaultAction(text);
    return 0;
}
