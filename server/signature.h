#pragma once
// The join call's signature: "x-zenko-signature" is the lowercase hex HMAC-SHA256 of the
// "x-zenko-request-timestamp" text, keyed with the ASCII bytes of the 32-character signing secret.
// Only the timestamp is signed, so a captured signature can be replayed while its timestamp is inside the window;
// that is a property of the protocol the game speaks, not something this server can close.
#include <cstdint>
#include <string_view>

namespace twofold_server {

enum class SignatureCheck {
    Valid,
    MissingTimestamp,    // header absent or empty
    MalformedTimestamp,  // not 1 to 12 decimal digits
    StaleTimestamp,      // further than the window from the server clock, either way
    MissingSignature,
    BadSignature,  // wrong length, not lowercase hex, or not the expected HMAC
};

struct SignatureInput {
    std::string_view secret;            // the signing secret as stored in DATA_DIR/signing-secret
    std::string_view timestamp_text;    // header "x-zenko-request-timestamp", exactly as sent
    std::string_view signature_hex;     // header "x-zenko-signature"
    std::int64_t server_now = 0;        // the server clock in Unix seconds (offset included)
    std::int64_t window_seconds = 300;  // allowed distance between timestamp and server_now
};

SignatureCheck CheckSignature(const SignatureInput& input);

// A sentence for the JSON "message" of a refusal.
const char* Describe(SignatureCheck check);

}  // namespace twofold_server
