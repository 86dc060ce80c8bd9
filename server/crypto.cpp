/*
 * Wraps OpenSSL's random generator, SHA-256, HMAC and constant-time comparison for the server.
 * Binary results go through ToHex, so callers handle only lowercase hex text. Failures of the
 * generator or of HMAC are thrown, not returned.
 */
#include "crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>
#include <vector>

namespace twofold_server {

std::string ToHex(const unsigned char* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        // High half first: the byte 0xa3 becomes "a3".
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 0x0f]);
    }
    return out;
}

std::string RandomHex(std::size_t count) {
    std::vector<unsigned char> bytes(count);
    if (count > 0 && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) {
        throw std::runtime_error("the random number generator failed");
    }
    std::string hex = ToHex(bytes.data(), bytes.size());
    // OPENSSL_cleanse is not optimised away, as a plain memset of a dying buffer may be. The
    // returned hex text still holds the value.
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return hex;
}

std::string Sha256Hex(std::string_view data) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    return ToHex(digest, sizeof digest);
}

std::string HmacSha256Hex(std::string_view key, std::string_view data) {
    // Large enough for any EVP digest; HMAC sets length to the 32 bytes that SHA-256 fills.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The one-shot HMAC() is not deprecated in OpenSSL 3 (STACK.md).
    if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
             data.size(), digest, &length) == nullptr) {
        throw std::runtime_error("HMAC-SHA256 failed");
    }
    return ToHex(digest, length);
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    // The lengths are public (a hex signature is always 64 characters); only the contents are compared in constant time.
    if (a.size() != b.size()) return false;
    // data() of an empty view may be null, so it is not passed on.
    if (a.empty()) return true;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace twofold_server
