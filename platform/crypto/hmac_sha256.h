#pragma once
// HMAC-SHA256 (RFC 2104 over SHA-256) on raw bytes.
#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

using Sha256Digest = std::array<std::uint8_t, 32>;

// The bytes of `key` and `data` are used as they are (no hex decoding); either may be empty.
Sha256Digest HmacSha256(std::string_view key, std::string_view data);

}  // namespace platform
