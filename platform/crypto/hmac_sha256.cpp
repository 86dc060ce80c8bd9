#include "platform/crypto/hmac_sha256.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace platform {

Sha256Digest HmacSha256(std::string_view key, std::string_view data) {
    // A null key pointer means "keep the previous key" to OpenSSL, so empty input still gets a real address.
    static const unsigned char empty = 0;
    const void* keyBytes = key.empty() ? static_cast<const void*>(&empty) : key.data();
    const auto* dataBytes = data.empty() ? &empty : reinterpret_cast<const unsigned char*>(data.data());

    Sha256Digest digest{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), keyBytes, static_cast<int>(key.size()), dataBytes, data.size(), digest.data(), &length);
    return digest;
}

}  // namespace platform
