/*
 * Turns the platform's JSON answers about a signed-in player into plain structs. Each ReadRecord
 * overload first has RequireObject hand over the value as an object and then reads its members by
 * their exact server keys. The records nest: a UserResponse holds a User and Tokens, and a User
 * holds lists of Role and Game, whose own overloads are here as well. No state is kept between
 * calls.
 */
#include "sdk/records/user_records.h"

#include "sdk/records/record_reader.h"

using records::ReadMember;
using records::RequireObject;

void ReadRecord(const engine::Json& value, Role& out) {
    const auto& o = RequireObject(value);
    ReadMember(o, "name", out.name);
    ReadMember(o, "description", out.description);
    ReadMember(o, "id", out.id);
    ReadMember(o, "slug", out.slug);
    ReadMember(o, "active", out.active);
}

void ReadRecord(const engine::Json& value, Game& out) {
    const auto& o = RequireObject(value);
    // A number here, while User and UserGameResponse keep coin as text, so the three fields are
    // not interchangeable.
    ReadMember(o, "coin", out.coin);
    ReadMember(o, "game_slug", out.game_slug);
    ReadMember(o, "game_id", out.game_id);
    ReadMember(o, "game__name", out.game__name);
    ReadMember(o, "version", out.version);
    ReadMember(o, "config", out.config);
}

void ReadRecord(const engine::Json& value, User& out) {
    const auto& o = RequireObject(value);
    ReadMember(o, "id", out.id);
    ReadMember(o, "active", out.active);
    ReadMember(o, "is_new", out.is_new);
    ReadMember(o, "email", out.email);
    ReadMember(o, "first_name", out.first_name);
    ReadMember(o, "last_name", out.last_name);
    ReadMember(o, "username", out.username);
    ReadMember(o, "full_name", out.full_name);
    ReadMember(o, "image", out.image);
    ReadMember(o, "source", out.source);
    ReadMember(o, "is_gift_get", out.is_gift_get);
    ReadMember(o, "mail_is_allowed", out.mail_is_allowed);
    ReadMember(o, "gift_date", out.gift_date);
    ReadMember(o, "coin", out.coin);
    ReadMember(o, "unique_id", out.unique_id);
    ReadMember(o, "gsm", out.gsm);
    ReadMember(o, "roles", out.roles);
    ReadMember(o, "games", out.games);
    ReadMember(o, "version", out.version);
    ReadMember(o, "under_construction", out.under_construction);
    ReadMember(o, "config", out.config);
}

void ReadRecord(const engine::Json& value, Tokens& out) {
    const auto& o = RequireObject(value);
    ReadMember(o, "access_token", out.access_token);
    ReadMember(o, "refresh_token", out.refresh_token);
}

void ReadRecord(const engine::Json& value, UserResponse& out) {
    const auto& o = RequireObject(value);
    ReadMember(o, "success", out.success);
    ReadMember(o, "message", out.message);
    // Read whatever success says; both targets are optional, so callers have to test them before
    // use.
    ReadMember(o, "user", out.user);
    ReadMember(o, "tokens", out.tokens);
}

void ReadRecord(const engine::Json& value, UserGameResponse& out) {
    const auto& o = RequireObject(value);
    ReadMember(o, "game_id", out.game_id);
    // One underscore here, two in Game: both keys follow the server's spelling and must not be
    // unified.
    ReadMember(o, "game_name", out.game_name);
    ReadMember(o, "game_slug", out.game_slug);
    ReadMember(o, "coin", out.coin);
    ReadMember(o, "version", out.version);
    ReadMember(o, "config", out.config);
}
