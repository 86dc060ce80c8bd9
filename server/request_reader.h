#pragma once
// Reading what a client sends: plain functions of their inputs (no sockets, no database), so the handlers and
// the fuzz targets call the same code. Every refusal is a status and a sentence for the platform's error form.
#include "database.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace twofold_server {

inline constexpr int kMaxJsonDepth = 64;  // deeper request bodies are refused before they are built

struct Refusal {
    int status = 400;
    std::string message;
};

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view text);

// True when a Content-Type value names exactly application/json (any letter case); parameters may follow a ';'
// ("application/json; charset=utf-8"). "application/jsonx" or "application/json-patch+json" are not JSON here.
bool IsJsonMediaType(std::string_view content_type);

// A request body that must be one JSON object: the media type, UTF-8, syntax, nesting depth and shape are checked
// in that order. On a refusal `refusal` holds 415 or 400 and its sentence.
std::optional<nlohmann::json> ReadJsonObject(std::string_view content_type, std::string_view body, Refusal& refusal);

// An integer member within [low, high]; an error sentence otherwise.
std::optional<std::string> ReadInteger(const nlohmann::json& object, const char* name, std::int64_t low, std::int64_t high,
                                       std::int64_t& out);

// A game slug as the platform forms them: 1 to 64 of a-z, 0-9, '-' and '_'.
bool IsValidSlug(std::string_view slug);

// The listing request of /game_item and /nft/list; every member is optional, with page 1 of 20 items by id
// ascending. A "filter":{"game_slug":...} lands in `game_slug` for the caller to look up.
struct ListRequest {
    ItemQuery query;
    std::optional<std::string> game_slug;
};
std::optional<std::string> ReadListRequest(const nlohmann::json& body, ListRequest& request);

}  // namespace twofold_server
