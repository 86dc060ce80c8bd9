#pragma once
// Players and their bearer tokens.
//
// An access token is "tfa_" followed by 64 random lowercase hex digits. Its refresh token is "tfr_" followed by the
// hex HMAC-SHA256 of the access token keyed with the server-only token key, so "me" can hand the pair back without
// the database ever holding a token: only SHA-256 hashes of both are stored. Tokens carry no "=", "&" or "?", so
// they survive the game's deep-link parsing unchanged.
#include "data_dir.h"
#include "database.h"

#include <cstdint>
#include <optional>
#include <string>

namespace twofold_server {

struct TokenLifetimes {
    std::int64_t access_seconds = 7 * 24 * 3600;    // default 7 days
    std::int64_t refresh_seconds = 30 * 24 * 3600;  // default 30 days
};

struct IssuedTokens {
    std::string access_token;            // never logged
    std::string refresh_token;           // never logged
    std::int64_t access_expires_at = 0;  // Unix seconds, server clock
};

enum class AuthFailure { Missing, Unknown, Expired, AlreadyUsed, Revoked };

struct AuthResult {
    std::optional<std::int64_t> player_id;  // set on success
    std::int64_t token_id = 0;
    AuthFailure failure = AuthFailure::Missing;  // meaningful when player_id is empty
};

const char* Describe(AuthFailure failure, bool refresh);

class Accounts {
public:
    Accounts(Database& db, const DataDir& dir, TokenLifetimes lifetimes);

    // A new pair for the player; older pairs stay valid until they expire.
    IssuedTokens Issue(std::int64_t player_id);
    // The refresh token that belongs to an access token issued here.
    std::string RefreshTokenFor(const std::string& access_token) const;

    // An access token is refused once its refresh token has been used: the refresh replaced the pair.
    AuthResult CheckAccess(const std::string& access_token);
    // Checks the refresh token and marks it used (each refresh token works once), which also revokes its access
    // token; on success issue a new pair.
    AuthResult UseRefresh(const std::string& refresh_token);

private:
    enum class Kind { Access, Refresh };
    AuthResult Check(const std::string& token, Kind kind);

    Database& db_;
    std::string token_key_;
    TokenLifetimes lifetimes_;
};

// "Authorization: Bearer TOKEN" → TOKEN; nothing when absent or malformed. The scheme is matched case-insensitively.
std::optional<std::string> BearerToken(const std::string& header_value);

}  // namespace twofold_server
