/*
 * Decides whether a join request carries a fresh and correctly signed timestamp. CheckSignature
 * tests the timestamp's form, then its age, then the signature, and returns at the first failure,
 * so the HMAC is computed only for timestamps inside the window. Describe turns the result into a
 * sentence.
 */
#include "signature.h"

#include "crypto.h"

#include <string>

namespace twofold_server {

SignatureCheck CheckSignature(const SignatureInput& input) {
    if (input.timestamp_text.empty()) return SignatureCheck::MissingTimestamp;
    // Twelve digits stay below 10^12, so the accumulation that follows can't overflow 64 bits.
    if (input.timestamp_text.size() > 12) return SignatureCheck::MalformedTimestamp;
    std::int64_t timestamp = 0;
    for (char c : input.timestamp_text) {
        if (c < '0' || c > '9') return SignatureCheck::MalformedTimestamp;
        timestamp = timestamp * 10 + (c - '0');
    }
    std::int64_t distance = timestamp - input.server_now;
    if (distance < 0) distance = -distance;
    // The limit itself passes: with a window of 300 and a server clock of 1300, timestamp 1000 is
    // accepted and 999 is stale.
    if (distance > input.window_seconds) return SignatureCheck::StaleTimestamp;

    if (input.signature_hex.empty()) return SignatureCheck::MissingSignature;
    // Signs the text as sent, not the parsed number, so leading zeros matter.
    const std::string expected = HmacSha256Hex(input.secret, input.timestamp_text);
    // Uppercase hex is refused: the client writes lowercase and one spelling keeps the check exact.
    if (!ConstantTimeEquals(expected, input.signature_hex)) return SignatureCheck::BadSignature;
    return SignatureCheck::Valid;
}

const char* Describe(SignatureCheck check) {
    switch (check) {
        case SignatureCheck::Valid:
            return "signature is valid";
        case SignatureCheck::MissingTimestamp:
            return "missing x-zenko-request-timestamp header";
        case SignatureCheck::MalformedTimestamp:
            return "x-zenko-request-timestamp is not a decimal Unix time";
        case SignatureCheck::StaleTimestamp:
            return "x-zenko-request-timestamp is too far from the server time";
        case SignatureCheck::MissingSignature:
            return "missing x-zenko-signature header";
        case SignatureCheck::BadSignature:
            return "x-zenko-signature does not match";
    }
    return "signature check failed";
}

}  // namespace twofold_server
