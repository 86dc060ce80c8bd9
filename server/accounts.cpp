/*
 * Issues bearer token pairs and decides whether a presented token still counts. Issue makes a
 * random access token, derives its refresh token and stores only their hashes with the expiry
 * times. CheckAccess and UseRefresh both go through Check, which hashes the token, looks up its
 * row and answers with a player id or the reason for refusal. Using a refresh token marks the row,
 * and that same mark refuses the pair's access token afterwards.
 */
#include "accounts.h"

#include "crypto.h"

#include <cctype>

namespace twofold_server {
namespace {
constexpr std::size_t kMaxTokenLength = 512;  // far above ours; longer texts are refused before hashing
}

// The refresh flag only changes the wording for Unknown and Expired; the other texts ignore it.
const char* Describe(AuthFailure failure, bool refresh) {
    switch (failure) {
        case AuthFailure::Missing:
            return "missing bearer token";
        case AuthFailure::Unknown:
            return refresh ? "unknown refresh token" : "unknown access token";
        case AuthFailure::Expired:
            return refresh ? "refresh token has expired" : "access token has expired";
        case AuthFailure::AlreadyUsed:
            return "refresh token has already been used";
        case AuthFailure::Revoked:
            return "access token was replaced by a token refresh";
    }
    return "not authorised";
}

Accounts::Accounts(Database& db, const DataDir& dir, TokenLifetimes lifetimes)
    : db_(db), token_key_(dir.token_key), lifetimes_(lifetimes) {}

// Replacing the token key makes this result differ from the refresh hashes already stored for
// older pairs.
std::string Accounts::RefreshTokenFor(const std::string& access_token) const {
    return "tfr_" + HmacSha256Hex(token_key_, access_token);
}

IssuedTokens Accounts::Issue(std::int64_t player_id) {
    IssuedTokens tokens;
    tokens.access_token = "tfa_" + RandomHex(32);
    tokens.refresh_token = RefreshTokenFor(tokens.access_token);
    // One clock reading serves both lifetimes, so the two expiry times share a start.
    const std::int64_t now = db_.Now();
    tokens.access_expires_at = now + lifetimes_.access_seconds;
    db_.StoreTokenPair(player_id, Sha256Hex(tokens.access_token), Sha256Hex(tokens.refresh_token), now, tokens.access_expires_at,
                       now + lifetimes_.refresh_seconds);
    return tokens;
}

AuthResult Accounts::CheckAccess(const std::string& access_token) { return Check(access_token, Kind::Access); }

AuthResult Accounts::UseRefresh(const std::string& refresh_token) { return Check(refresh_token, Kind::Refresh); }

AuthResult Accounts::Check(const std::string& token, Kind kind) {
    AuthResult result;
    // An empty token keeps the default failure, Missing.
    if (token.empty()) return result;
    result.failure = AuthFailure::Unknown;
    if (token.size() > kMaxTokenLength) return result;
    const std::string hash = Sha256Hex(token);
    auto row = kind == Kind::Access ? db_.FindByAccessHash(hash) : db_.FindByRefreshHash(hash);
    if (!row) return result;
    // The expiry second itself is already too late: a token issued at 1000 for 60 seconds works
    // through 1059.
    if (db_.Now() >= (kind == Kind::Access ? row->access_expires_at : row->refresh_expires_at)) {
        result.failure = AuthFailure::Expired;
        return result;
    }
    // A used refresh token has replaced its pair; the second test makes two racing refreshes give one winner.
    if (row->refresh_used || (kind == Kind::Refresh && !db_.MarkRefreshUsed(row->id))) {
        result.failure = kind == Kind::Access ? AuthFailure::Revoked : AuthFailure::AlreadyUsed;
        return result;
    }
    result.player_id = row->player_id;
    result.token_id = row->id;
    return result;
}

std::optional<std::string> BearerToken(const std::string& header_value) {
    constexpr std::string_view kScheme = "bearer ";
    // The scheme with its space is 7 characters, so a bare "Bearer " holds no token.
    if (header_value.size() <= kScheme.size()) return std::nullopt;
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        // tolower is undefined for most negative values, hence the cast for bytes above 0x7f.
        if (std::tolower(static_cast<unsigned char>(header_value[i])) != kScheme[i]) return std::nullopt;
    }
    std::string token = header_value.substr(kScheme.size());
    while (!token.empty() && token.front() == ' ') token.erase(token.begin());
    while (!token.empty() && token.back() == ' ') token.pop_back();
    if (token.empty()) return std::nullopt;
    return token;
}

}  // namespace twofold_server
