#pragma once
// Hashing, signing and random values for the platform stand-in (OpenSSL 3 underneath).
#include <cstddef>
#include <string>
#include <string_view>

namespace twofold_server {

// `count` random bytes from the operating system's generator, as 2 * count lowercase hex digits.
// Throws std::runtime_error when the generator fails (never returns weak randomness).
std::string RandomHex(std::size_t count);

// Lowercase hex of SHA-256(data): 64 characters.
std::string Sha256Hex(std::string_view data);

// Lowercase hex of HMAC-SHA256 keyed with the bytes of `key` over the bytes of `data` (RFC 2104): 64 characters.
std::string HmacSha256Hex(std::string_view key, std::string_view data);

// Equality of two texts in time that depends only on their lengths (CRYPTO_memcmp).
bool ConstantTimeEquals(std::string_view a, std::string_view b);

// Each byte as two lowercase hex digits.
std::string ToHex(const unsigned char* bytes, std::size_t count);

}  // namespace twofold_server
