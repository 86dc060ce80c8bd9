/*
 * Checks and decodes client input before a handler uses it. ReadJsonObject takes the raw body
 * through media type, encoding, syntax and shape, and its result can go on to ReadListRequest,
 * which fills a query and uses ReadInteger for the paging members. Two error styles are in use:
 * ReadJsonObject returns an empty optional on failure and fills a Refusal, whereas ReadInteger and
 * ReadListRequest return a sentence on failure and an empty optional on success. Nothing is kept
 * between calls.
 */
#include "request_reader.h"

#include <algorithm>
#include <cctype>

namespace twofold_server {
namespace {

using nlohmann::json;

// Shares no base with the JSON library's exceptions, so the depth limit gets its own catch and its
// own sentence.
struct DepthExceeded {};

std::string Lower(std::string_view text) {
    std::string lower(text);
    // tolower is undefined for negative values other than EOF, and a plain char above 0x7F may be
    // negative, so each byte goes through unsigned char first.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

// Walks the text one sequence at a time: the lead byte sets the length, its payload bits and the
// smallest code point that needs that length, then each continuation byte adds six bits. Empty
// text is valid.
bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        int length = 0;
        std::uint32_t code = 0, smallest = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1F, smallest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0F, smallest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07, smallest = 0x10000;
        } else {
            return false;  // a continuation byte first, an overlong two-byte lead (C0, C1) or F5..FF
        }
        // Must come before the loop below, which reads p[1] up to p[length - 1]; a sequence cut
        // off by the end of the text is refused here.
        if (end - p < length) return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        // Catches what the lead byte alone can't show: E0 80 80 decodes to 0, below 0x800, so it
        // is overlong; ED A0 80 decodes to 0xD800, a surrogate; F4 90 80 80 decodes to 0x110000,
        // past the last code point.
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        p += length;
    }
    return true;
}

bool IsJsonMediaType(std::string_view content_type) {
    // Without a ';' find returns npos, and substr then keeps the whole value.
    std::string_view type = content_type.substr(0, content_type.find(';'));
    return Lower(Trim(type)) == "application/json";
}

std::optional<json> ReadJsonObject(std::string_view content_type, std::string_view body, Refusal& refusal) {
    // Fills the caller's refusal and returns nullopt, so each check can fail in a single return
    // statement.
    auto refuse = [&](int status, std::string message) {
        refusal = Refusal{status, std::move(message)};
        return std::nullopt;
    };
    if (!IsJsonMediaType(content_type)) return refuse(415, "Content-Type must be application/json");
    if (body.empty()) return refuse(400, "request body is empty; a JSON object is expected");
    // Checked first so that no error sentence ever quotes bytes that are not text.
    if (!IsValidUtf8(body)) return refuse(400, "request body is not valid UTF-8");
    json value;
    try {
        // The callback runs during parsing, so throwing from it stops the work at the first level
        // that is too deep instead of after the whole tree is built. Returning true keeps the
        // value.
        value = json::parse(body, [](int depth, json::parse_event_t, json&) {
            if (depth > kMaxJsonDepth) throw DepthExceeded{};
            return true;
        });
    } catch (const DepthExceeded&) {
        return refuse(400, "request body nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    } catch (const json::exception& e) {
        return refuse(400, std::string("request body is not valid JSON: ") + e.what());
    }
    if (!value.is_object()) return refuse(400, "request body must be a JSON object");
    return value;
}

std::optional<std::string> ReadInteger(const json& object, const char* name, std::int64_t low, std::int64_t high,
                                       std::int64_t& out) {
    auto it = object.find(name);
    if (it == object.end()) return std::string("missing member \"") + name + "\"";
    if (!it->is_number_integer()) return std::string("\"") + name + "\" must be an integer";
    const std::string range = std::string("\"") + name + "\" must be from " + std::to_string(low) + " to " + std::to_string(high);
    // Has to precede the signed read: 18446744073709551615 would turn into -1 there and could pass
    // a range that includes it. The cast of `high` relies on it not being negative.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(high)) return range;
    std::int64_t value = it->get<std::int64_t>();
    if (value < low || value > high) return range;
    out = value;
    return std::nullopt;
}

bool IsValidSlug(std::string_view slug) {
    if (slug.empty() || slug.size() > 64) return false;
    return std::all_of(slug.begin(), slug.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'; });
}

// Fills `request` as it goes, so after an error it may be half written and must not be used.
std::optional<std::string> ReadListRequest(const json& body, ListRequest& request) {
    ItemQuery& query = request.query;
    std::int64_t page = 1, size = 20;
    // An explicit null counts as present here and is refused as a non-integer, unlike the sort
    // members and the filter below, where null means absent.
    if (body.contains("pageNumber")) {
        if (auto error = ReadInteger(body, "pageNumber", 1, 1000000, page)) return error;
    }
    if (body.contains("pageSize")) {
        if (auto error = ReadInteger(body, "pageSize", 1, 100, size)) return error;
    }
    // Page 3 of 20 items starts at offset 40. The limits above keep the largest offset at
    // 99999900, far from overflow.
    query.offset = (page - 1) * size;
    query.limit = size;
    if (auto it = body.find("sortField"); it != body.end() && !it->is_null()) {
        if (!it->is_string()) return "\"sortField\" must be a string";
        const std::string field = Lower(it->get<std::string>());
        if (field.empty() || field == "id")
            query.sort_field = ItemSortField::Id;
        else if (field == "name")
            query.sort_field = ItemSortField::Name;
        else if (field == "amount")
            query.sort_field = ItemSortField::Amount;
        else if (field == "value")
            query.sort_field = ItemSortField::Value;
        else if (field == "slug")
            query.sort_field = ItemSortField::Slug;
        else
            return "\"sortField\" must be one of id, name, amount, value, slug";
    }
    if (auto it = body.find("sortOrder"); it != body.end() && !it->is_null()) {
        if (!it->is_string()) return "\"sortOrder\" must be a string";
        const std::string order = Lower(it->get<std::string>());
        if (order.empty() || order == "asc" || order == "ascending")
            query.sort_order = SortOrder::Ascending;
        else if (order == "desc" || order == "descending")
            query.sort_order = SortOrder::Descending;
        else
            return "\"sortOrder\" must be asc or desc";
    }
    if (auto it = body.find("filter"); it != body.end() && !it->is_null()) {
        if (!it->is_object()) return "\"filter\" must be a JSON object or null";
        // Unknown members are refused rather than skipped, so a misspelt filter can't silently
        // return an unfiltered list. A null inside the filter is refused too.
        for (const auto& [key, value] : it->items()) {
            if (key == "game_slug") {
                if (!value.is_string()) return "filter \"game_slug\" must be a string";
                request.game_slug = value.get<std::string>();
            } else if (key == "active") {
                if (!value.is_boolean()) return "filter \"active\" must be true or false";
                query.active = value.get<bool>();
            } else {
                return "unknown filter member \"" + key + "\" (allowed: game_slug, active)";
            }
        }
    }
    return std::nullopt;
}

}  // namespace twofold_server
