#pragma once
// The stand-in platform's store: players, their tokens (hashes only), coin balances (decimal text), the games
// they joined with their saved configuration, the game items, the settings (maintenance flag, clock offset) and
// each player's credits of the current day (for the daily credit cap).
//
// One Database is one SQLite connection in WAL mode with a busy timeout, so the admin commands can write while
// `serve` runs on the same folder. Every statement is prepared and its values bound; nothing is cached in memory,
// so what an admin command changes is seen by the next request. The methods are safe to call from several threads
// (the HTTP server's workers): a mutex serialises them on the one connection.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

namespace twofold_server {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PlayerRow {
    std::int64_t id = 0;
    std::string username;
    std::string unique_id;
    std::string coin;             // decimal text, an integer in practice
    std::int64_t created_at = 0;  // Unix seconds, server clock
};

struct GameRow {
    std::int64_t id = 0;
    std::string slug;
    std::string name;
    std::string version;  // the game version the platform requires (the login compares it with the app's)
};

struct PlayerGameRow {
    GameRow game;
    std::string config_json;  // the saved configuration as JSON text; "null" when the game stored a null
    std::int64_t updated_at = 0;
};

struct GameItemRow {
    std::int64_t id = 0;
    std::int64_t game_id = 0;
    std::string name;
    std::string description;
    std::string amount;  // price in platform coins, decimal text
    std::string slug;
    std::int64_t value = 0;
    bool active = false;
};

// Which issued pair a presented token belongs to.
struct TokenRow {
    std::int64_t id = 0;
    std::int64_t player_id = 0;
    std::int64_t access_expires_at = 0;
    std::int64_t refresh_expires_at = 0;
    bool refresh_used = false;
};

enum class SortOrder { Ascending, Descending };
enum class ItemSortField { Id, Name, Amount, Value, Slug };

struct ItemQuery {
    std::optional<std::int64_t> game_id;  // only items of this game
    std::optional<bool> active;
    ItemSortField sort_field = ItemSortField::Id;
    SortOrder sort_order = SortOrder::Ascending;
    std::int64_t offset = 0;
    std::int64_t limit = 20;
};

enum class CreditOutcome { Credited, DailyCapReached, BalanceLimit };

enum class BuyOutcome { Bought, UnknownItem, InactiveItem, InsufficientBalance };

class Database {
public:
    // Opens (creating when missing) the database file, switches it to WAL and makes the schema and the seed rows:
    // the game "twofold" (id 1, name "Twofold") requiring `default_game_version`, and its three shop items.
    // Seeds never overwrite existing rows (a version set with set-version stays). Throws DatabaseError.
    static std::unique_ptr<Database> Open(const std::filesystem::path& file, const std::string& default_game_version);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The server clock: the system's Unix time plus the stored offset (seconds). Tokens expire and signatures are
    // checked on this clock; the offset lives in the database so the admin commands share it with `serve`.
    std::int64_t Now();
    std::int64_t ClockOffset();
    void SetClockOffset(std::int64_t seconds);

    bool Maintenance();
    void SetMaintenance(bool on);

    // Players. CreatePlayer returns nothing when the name is taken.
    std::optional<std::int64_t> CreatePlayer(const std::string& username, const std::string& unique_id, std::int64_t coin,
                                             std::int64_t now);
    std::optional<PlayerRow> FindPlayer(std::int64_t id);
    std::optional<PlayerRow> FindPlayerByName(const std::string& username);

    // Tokens: only SHA-256 hex hashes reach the database.
    void StoreTokenPair(std::int64_t player_id, const std::string& access_hash, const std::string& refresh_hash,
                        std::int64_t issued_at, std::int64_t access_expires_at, std::int64_t refresh_expires_at);
    std::optional<TokenRow> FindByAccessHash(const std::string& access_hash);
    std::optional<TokenRow> FindByRefreshHash(const std::string& refresh_hash);
    // Marks a refresh token used; false when it already was (a second refresh with the same token is refused).
    bool MarkRefreshUsed(std::int64_t token_id);

    // Games.
    std::optional<GameRow> FindGame(const std::string& slug);
    bool SetGameVersion(const std::string& slug, const std::string& version);  // false: unknown slug
    std::vector<PlayerGameRow> GamesOfPlayer(std::int64_t player_id);
    std::optional<PlayerGameRow> FindPlayerGame(std::int64_t player_id, std::int64_t game_id);
    // The join call: in one transaction sets the player's coin balance and stores the configuration (creating
    // the player's entry for the game on first join); returns the entry as stored. A later join replaces the
    // stored configuration only when `replaces_stored`.
    PlayerGameRow Join(std::int64_t player_id, const GameRow& game, std::int64_t coin, const std::string& config_json,
                       bool replaces_stored, std::int64_t now);
    // Adds `delta` (may be negative) to the balance in one transaction; nothing when the result would leave 0 to 2^31-1.
    std::optional<std::int64_t> AddCoin(std::int64_t player_id, std::int64_t delta);
    // A credit that counts against the player's credits of `day` (days since the epoch, server clock): refused
    // when the day's credits would pass `daily_cap`. `credited_today` is the day's total after the call.
    CreditOutcome Credit(std::int64_t player_id, std::int64_t amount, std::int64_t day, std::int64_t daily_cap,
                         std::int64_t& new_balance, std::int64_t& credited_today);

    // Game items.
    std::vector<GameItemRow> ListItems(const ItemQuery& query, std::int64_t& total_count);
    std::optional<GameItemRow> FindItem(std::int64_t id);
    BuyOutcome BuyItem(std::int64_t player_id, std::int64_t item_id, GameItemRow& item, std::int64_t& new_balance);

private:
    explicit Database(sqlite3* db);
    void Initialise(const std::string& default_game_version);
    std::optional<std::string> Setting(const std::string& key);
    void SetSetting(const std::string& key, const std::string& value);
    std::optional<std::int64_t> AddCoinLocked(std::int64_t player_id, std::int64_t delta);

    sqlite3* db_ = nullptr;
    std::recursive_mutex mutex_;  // one connection, many HTTP worker threads
};

// Reads a coin text written by this server ("123", "-4"); throws DatabaseError for anything else.
std::int64_t ParseCoinText(const std::string& text);

}  // namespace twofold_server
