/*
 * Turns database rows and plain values into the JSON values that answers carry. Each builder is a
 * pure function of its arguments, with no shared state and no order of calls to keep. UserJson is
 * the widest: it runs every game row through GameJson, which in turn reads the stored
 * configuration through ConfigValue. Member names and value kinds are a contract with the client,
 * so a number must not become a string or the reverse.
 */
#include "records.h"

#include <fmt/format.h>

#include <ctime>

namespace twofold_server {

using nlohmann::json;

// gmtime_r fills the local struct, so concurrent calls share no buffer. tm_year counts from 1900
// and tm_mon from 0, hence the additions: 86400 gives "1970-01-02T00:00:00Z".
std::string FormatDate(std::int64_t unix_seconds) {
    std::time_t t = static_cast<std::time_t>(unix_seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
                       utc.tm_min, utc.tm_sec);
}

json ErrorBody(const std::string& message) { return json{{"success", false}, {"message", message}}; }

json TimeBody(std::int64_t now) { return json{{"success", true}, {"timestamp", now}, {"date", FormatDate(now)}}; }

json ConfigValue(const std::string& config_json) {
    // The false turns exceptions off; a syntax error then yields a discarded value, which is
    // replaced by null so that it never gets into an answer.
    json value = json::parse(config_json, nullptr, false);
    return value.is_discarded() ? json(nullptr) : value;
}

json GameJson(const PlayerGameRow& row, std::int64_t coin) {
    // The cast makes the library write a floating-point number: a balance of 250 goes out as
    // 250.0.
    return json{{"coin", static_cast<double>(coin)}, {"game_slug", row.game.slug},  {"game_id", row.game.id},
                {"game__name", row.game.name},       {"version", row.game.version}, {"config", ConfigValue(row.config_json)}};
}

json UserGameJson(const PlayerGameRow& row, const std::string& coin_text) {
    return json{{"game_id", row.game.id}, {"game_name", row.game.name},  {"game_slug", row.game.slug},
                {"coin", coin_text},      {"version", row.game.version}, {"config", ConfigValue(row.config_json)}};
}

json UserJson(const PlayerRow& player, const std::vector<PlayerGameRow>& games, bool maintenance) {
    // The balance belongs to the player, not to a game, so it is parsed once and repeated in every
    // game entry, while the top-level "coin" stays the stored text.
    const std::int64_t coin = ParseCoinText(player.coin);
    json game_list = json::array();
    for (const auto& row : games) game_list.push_back(GameJson(row, coin));
    // The explicit json::array around the role keeps "roles" a list even with one element.
    return json{
        {"id", player.id},
        {"active", true},
        {"is_new", games.empty()},
        {"email", player.username + "@players.twofold.invalid"},
        {"first_name", player.username},
        {"last_name", ""},
        {"username", player.username},
        {"full_name", player.username},
        {"image", nullptr},
        {"source", "twofold-platform"},
        {"is_gift_get", false},
        {"mail_is_allowed", false},
        {"gift_date", nullptr},
        {"coin", player.coin},
        {"unique_id", player.unique_id},
        {"gsm", nullptr},
        {"roles",
         json::array({json{
             {"name", "Player"}, {"description", "A player of the platform"}, {"id", 1}, {"slug", "player"}, {"active", true}}})},
        {"games", std::move(game_list)},
        {"version", nullptr},
        {"under_construction", maintenance},
        {"config", nullptr}};
}

json GameItemJson(const GameItemRow& item) {
    return json{{"name", item.name},    {"description", item.description},
                {"id", item.id},        {"amount", item.amount},
                {"slug", item.slug},    {"value", item.value},
                {"active", item.active}};
}

}  // namespace twofold_server
