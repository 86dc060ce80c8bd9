/*
 * Keeps players, hashed token pairs, games, joined games, shop items, settings and daily credits
 * in one SQLite file. Open makes the file private, opens it and has Initialise set up the
 * connection, tables and first rows before anyone gets the object. Operations hold mutex_ while
 * they use the shared connection, so sqlite3_changes and the last row id still belong to the
 * caller's own statement. Changes that must succeed together run in a Transaction, which rolls
 * back unless Commit was reached. SQLite errors are thrown as DatabaseError, while expected
 * refusals come back as an empty optional, false or an outcome value.
 */
#include "database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <ctime>
#include <limits>

namespace twofold_server {
namespace {

constexpr int kBusyTimeoutMs = 5000;  // admin commands and serve wait this long for each other's write locks

// One prepared statement; values are bound by 1-based index, never pasted into the SQL text.
class Statement {
public:
    // SQLite needs the SQL text only during this call, so a temporary string's c_str() will do.
    // When prepare fails stmt_ is null, so nothing leaks although the destructor does not run
    // after a throwing constructor.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) Fail("prepare");
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Returning *this allows chains on a temporary Statement, which lives until the end of the
    // full expression and therefore through the final Run().
    Statement& Bind(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(stmt_, index, value), "bind");
        return *this;
    }
    Statement& Bind(int index, const std::string& value) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary such as
        // std::to_string(coin) may be gone before the statement runs.
        Check(sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT), "bind");
        return *this;
    }
    Statement& BindNull(int index) {
        Check(sqlite3_bind_null(stmt_, index), "bind");
        return *this;
    }

    // True while a row is available.
    bool Step() {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        // A lock still held by another process after the busy timeout also ends here. Fail never
        // returns, so no value is needed after it.
        Fail("step");
    }
    // Steps until SQLITE_DONE and drops any rows, so the statement has taken full effect on
    // return.
    void Run() {
        while (Step()) {
        }
    }

    // Columns count from 0, whereas Bind indexes count from 1.
    std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string Text(int column) const {
        const unsigned char* text = sqlite3_column_text(stmt_, column);
        // SQL NULL becomes an empty string, so callers cannot tell the two apart.
        if (text == nullptr) return {};
        // The byte count is asked for after sqlite3_column_text, which may convert the value, and
        // it keeps any embedded NUL.
        return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
    }

private:
    void Check(int rc, const char* what) {
        if (rc != SQLITE_OK) Fail(what);
    }
    // sqlite3_errmsg describes the latest call on the connection, so this has to run before any
    // other SQLite call.
    [[noreturn]] void Fail(const char* what) {
        throw DatabaseError(std::string("SQLite ") + what + " failed: " + sqlite3_errmsg(db_));
    }

    // Borrowed from Database, which must outlive the statement.
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// BEGIN IMMEDIATE takes the write lock at once, so two processes never deadlock upgrading read locks.
class Transaction {
public:
    // If BEGIN fails the constructor throws and the destructor does not run, so no ROLLBACK is
    // tried without a transaction.
    explicit Transaction(sqlite3* db) : db_(db) { Statement(db_, "BEGIN IMMEDIATE").Run(); }
    ~Transaction() {
        // An early return or an exception arrives here with done_ still false, and the work is
        // undone. The destructor may run during unwinding, where a second exception would end the
        // program, so failures are swallowed.
        if (!done_) {
            try {
                Statement(db_, "ROLLBACK").Run();
            } catch (...) {
                // Nothing more can be done; SQLite rolls back itself when the connection closes.
            }
        }
    }
    void Commit() {
        Statement(db_, "COMMIT").Run();
        // Set only after COMMIT succeeded; if COMMIT throws, the destructor still rolls back.
        done_ = true;
    }

private:
    sqlite3* db_;
    bool done_ = false;
};

// The positions follow the column list id, username, unique_id, coin, created_at in both player
// queries; change the lists and this together.
PlayerRow ReadPlayer(const Statement& s) { return PlayerRow{s.Int(0), s.Text(1), s.Text(2), s.Text(3), s.Int(4)}; }
// Expects the column order used by ListItems and FindItem, with active as the last column, stored
// as 0 or 1.
GameItemRow ReadItem(const Statement& s) {
    return GameItemRow{s.Int(0), s.Int(1), s.Text(2), s.Text(3), s.Text(4), s.Text(5), s.Int(6), s.Int(7) != 0};
}
// Expects id, player_id, both expiry times and refresh_used, in the order both token queries
// select them.
TokenRow ReadToken(const Statement& s) { return TokenRow{s.Int(0), s.Int(1), s.Int(2), s.Int(3), s.Int(4) != 0}; }

// Runs at each open. IF NOT EXISTS leaves an existing table as it is, so editing a column here
// does not reach databases already created. An INTEGER PRIMARY KEY is SQLite's row id, which is
// why CreatePlayer can return the last inserted row id. Coins and prices are TEXT and pass through
// ParseCoinText before arithmetic.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS players ("
    " id INTEGER PRIMARY KEY,"
    " username TEXT NOT NULL UNIQUE,"
    " unique_id TEXT NOT NULL UNIQUE,"
    " coin TEXT NOT NULL,"
    " created_at INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS tokens ("
    " id INTEGER PRIMARY KEY,"
    " player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
    " access_hash TEXT NOT NULL UNIQUE,"
    " refresh_hash TEXT NOT NULL UNIQUE,"
    " issued_at INTEGER NOT NULL,"
    " access_expires_at INTEGER NOT NULL,"
    " refresh_expires_at INTEGER NOT NULL,"
    " refresh_used INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS games ("
    " id INTEGER PRIMARY KEY,"
    " slug TEXT NOT NULL UNIQUE,"
    " name TEXT NOT NULL,"
    " version TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS player_games ("
    " player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
    " game_id INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,"
    " config TEXT NOT NULL,"
    " joined_at INTEGER NOT NULL,"
    " updated_at INTEGER NOT NULL,"
    " PRIMARY KEY (player_id, game_id))",
    "CREATE TABLE IF NOT EXISTS game_items ("
    " id INTEGER PRIMARY KEY,"
    " game_id INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,"
    " name TEXT NOT NULL,"
    " description TEXT NOT NULL,"
    " amount TEXT NOT NULL,"
    " slug TEXT NOT NULL UNIQUE,"
    " value INTEGER NOT NULL,"
    " active INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS daily_credits ("
    " player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
    " day INTEGER NOT NULL,"
    " amount INTEGER NOT NULL,"
    " PRIMARY KEY (player_id, day))",
    "CREATE INDEX IF NOT EXISTS tokens_player ON tokens(player_id)",
};

// The game's shop offers as platform items of the game "twofold" (id 1).
const char* const kSeeds[] = {
    "INSERT OR IGNORE INTO game_items (id, game_id, name, description, amount, slug, value, active) VALUES"
    " (1, 1, 'x2 Bomb', 'Two bomb boosters', '5', 'x2-bomb', 2, 1),"
    " (2, 1, 'x2 Thunder', 'Two heart boosters', '15', 'x2-thunder', 2, 1),"
    " (3, 1, '100 XP', 'One hundred experience points', '5', '100-xp', 100, 1)",
    "INSERT OR IGNORE INTO settings (key, value) VALUES ('maintenance', '0'), ('clock_offset', '0')",
};

}  // namespace

// The whole text must be one decimal integer: "12" gives 12 and "-60" gives -60, while "", "12a",
// "+5" and values beyond 64 bits throw. Clock offsets use it too, so negative numbers have to stay
// allowed.
std::int64_t ParseCoinText(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) throw DatabaseError("stored coin balance is not an integer");
    return value;
}

// Takes ownership of the handle, which the destructor closes.
Database::Database(sqlite3* db) : db_(db) {}

Database::~Database() { sqlite3_close_v2(db_); }

std::unique_ptr<Database> Database::Open(const std::filesystem::path& file, const std::string& default_game_version) {
    // Journal files (-wal, -shm) take the database file's permissions: create it private before SQLite opens it.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // The mode given to open applies only to a new file and is narrowed by the umask; fchmod sets
    // 0600 on an existing file too. A failed open is not reported here, since the SQLite open
    // below decides whether the file can be used.
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite normally hands back a handle even on failure, and it carries the message, so the
        // text is copied before the handle is closed. A null handle means there was no memory for
        // one.
        std::string message = handle ? sqlite3_errmsg(handle) : "out of memory";
        sqlite3_close_v2(handle);
        throw DatabaseError("cannot open " + file.string() + ": " + message);
    }
    // Owned from here on, so the handle is closed even when Initialise throws.
    std::unique_ptr<Database> db(new Database(handle));
    db->Initialise(default_game_version);
    return db;
}

void Database::Initialise(const std::string& default_game_version) {
    std::lock_guard lock(mutex_);
    // Comes first, because the switch to WAL and BEGIN IMMEDIATE below may both have to wait for
    // another process.
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    {
        Statement wal(db_, "PRAGMA journal_mode=WAL");
        if (!wal.Step() || wal.Text(0) != "wal") throw DatabaseError("the database refused WAL mode");
    }
    Statement(db_, "PRAGMA synchronous=NORMAL").Run();
    Statement(db_, "PRAGMA foreign_keys=ON").Run();
    // Tables and first rows appear together or not at all, and a second process starting at the
    // same time waits for this one.
    Transaction tx(db_);
    for (const char* sql : kSchema) Statement(db_, sql).Run();
    // OR IGNORE keeps a version set later through SetGameVersion. The row must precede kSeeds,
    // whose items refer to game 1 by foreign key.
    Statement(db_, "INSERT OR IGNORE INTO games (id, slug, name, version) VALUES (1, 'twofold', 'Twofold', ?1)")
        .Bind(1, default_game_version)
        .Run();
    // Rows that already exist win over the seeds, so the maintenance flag and clock offset survive
    // a restart.
    for (const char* sql : kSeeds) Statement(db_, sql).Run();
    tx.Commit();
}

std::optional<std::string> Database::Setting(const std::string& key) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT value FROM settings WHERE key = ?1");
    s.Bind(1, key);
    if (!s.Step()) return std::nullopt;
    return s.Text(0);
}

void Database::SetSetting(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    // Inserts the key or overwrites its value in one statement, so no separate existence check is
    // needed.
    Statement(db_, "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value")
        .Bind(1, key)
        .Bind(2, value)
        .Run();
}

std::int64_t Database::ClockOffset() {
    auto text = Setting("clock_offset");
    if (!text) return 0;
    return ParseCoinText(*text);  // same integer text form as coins
}

void Database::SetClockOffset(std::int64_t seconds) { SetSetting("clock_offset", std::to_string(seconds)); }

// The offset is read from the database on each call, so a change made by another process counts
// from the next call. With a system time of 1000 and an offset of -60 the result is 940.
std::int64_t Database::Now() { return static_cast<std::int64_t>(std::time(nullptr)) + ClockOffset(); }

// Only the exact text "1" means on; a missing row counts as off.
bool Database::Maintenance() { return Setting("maintenance").value_or("0") == "1"; }

void Database::SetMaintenance(bool on) { SetSetting("maintenance", on ? "1" : "0"); }

std::optional<std::int64_t> Database::CreatePlayer(const std::string& username, const std::string& unique_id, std::int64_t coin,
                                                   std::int64_t now) {
    std::lock_guard lock(mutex_);
    // The conflict clause covers the username alone; a repeated unique_id still fails as a
    // DatabaseError.
    Statement s(db_,
                "INSERT INTO players (username, unique_id, coin, created_at) VALUES (?1, ?2, ?3, ?4)"
                " ON CONFLICT(username) DO NOTHING");
    s.Bind(1, username).Bind(2, unique_id).Bind(3, std::to_string(coin)).Bind(4, now).Run();
    // Has to be tested before the row id is read, because after a skipped insert
    // sqlite3_last_insert_rowid still reports an earlier one.
    if (sqlite3_changes(db_) == 0) return std::nullopt;
    return sqlite3_last_insert_rowid(db_);
}

std::optional<PlayerRow> Database::FindPlayer(std::int64_t id) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT id, username, unique_id, coin, created_at FROM players WHERE id = ?1");
    s.Bind(1, id);
    if (!s.Step()) return std::nullopt;
    return ReadPlayer(s);
}

// The comparison is case-sensitive, so "Ann" and "ann" are different players.
std::optional<PlayerRow> Database::FindPlayerByName(const std::string& username) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT id, username, unique_id, coin, created_at FROM players WHERE username = ?1");
    s.Bind(1, username);
    if (!s.Step()) return std::nullopt;
    return ReadPlayer(s);
}

// Takes hashes, never the tokens themselves. refresh_used starts at its default of 0, and a hash
// already stored fails the UNIQUE rule and throws.
void Database::StoreTokenPair(std::int64_t player_id, const std::string& access_hash, const std::string& refresh_hash,
                              std::int64_t issued_at, std::int64_t access_expires_at, std::int64_t refresh_expires_at) {
    std::lock_guard lock(mutex_);
    Statement(db_,
              "INSERT INTO tokens (player_id, access_hash, refresh_hash, issued_at, access_expires_at, refresh_expires_at)"
              " VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
        .Bind(1, player_id)
        .Bind(2, access_hash)
        .Bind(3, refresh_hash)
        .Bind(4, issued_at)
        .Bind(5, access_expires_at)
        .Bind(6, refresh_expires_at)
        .Run();
}

// Returns the row even when it is expired or used; Accounts::Check judges that. The same holds for
// FindByRefreshHash.
std::optional<TokenRow> Database::FindByAccessHash(const std::string& access_hash) {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "SELECT id, player_id, access_expires_at, refresh_expires_at, refresh_used FROM tokens WHERE access_hash = ?1");
    s.Bind(1, access_hash);
    if (!s.Step()) return std::nullopt;
    return ReadToken(s);
}

std::optional<TokenRow> Database::FindByRefreshHash(const std::string& refresh_hash) {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "SELECT id, player_id, access_expires_at, refresh_expires_at, refresh_used FROM tokens WHERE refresh_hash = ?1");
    s.Bind(1, refresh_hash);
    if (!s.Step()) return std::nullopt;
    return ReadToken(s);
}

bool Database::MarkRefreshUsed(std::int64_t token_id) {
    std::lock_guard lock(mutex_);
    // Test and change are one statement, so of two callers with the same id one changes the row
    // and gets true, while the other matches nothing and gets false.
    Statement(db_, "UPDATE tokens SET refresh_used = 1 WHERE id = ?1 AND refresh_used = 0").Bind(1, token_id).Run();
    return sqlite3_changes(db_) == 1;
}

std::optional<GameRow> Database::FindGame(const std::string& slug) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT id, slug, name, version FROM games WHERE slug = ?1");
    s.Bind(1, slug);
    if (!s.Step()) return std::nullopt;
    return GameRow{s.Int(0), s.Text(1), s.Text(2), s.Text(3)};
}

bool Database::SetGameVersion(const std::string& slug, const std::string& version) {
    std::lock_guard lock(mutex_);
    Statement(db_, "UPDATE games SET version = ?2 WHERE slug = ?1").Bind(1, slug).Bind(2, version).Run();
    // SQLite counts matched rows even if the value stays the same, so setting the current version
    // again is still true; false means an unknown slug.
    return sqlite3_changes(db_) == 1;
}

// Gives an empty list for a player who has joined nothing or does not exist.
std::vector<PlayerGameRow> Database::GamesOfPlayer(std::int64_t player_id) {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "SELECT g.id, g.slug, g.name, g.version, pg.config, pg.updated_at FROM player_games pg"
                " JOIN games g ON g.id = pg.game_id WHERE pg.player_id = ?1 ORDER BY g.id");
    s.Bind(1, player_id);
    std::vector<PlayerGameRow> rows;
    while (s.Step()) rows.push_back(PlayerGameRow{GameRow{s.Int(0), s.Text(1), s.Text(2), s.Text(3)}, s.Text(4), s.Int(5)});
    return rows;
}

std::optional<PlayerGameRow> Database::FindPlayerGame(std::int64_t player_id, std::int64_t game_id) {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "SELECT g.id, g.slug, g.name, g.version, pg.config, pg.updated_at FROM player_games pg"
                " JOIN games g ON g.id = pg.game_id WHERE pg.player_id = ?1 AND pg.game_id = ?2");
    s.Bind(1, player_id).Bind(2, game_id);
    if (!s.Step()) return std::nullopt;
    return PlayerGameRow{GameRow{s.Int(0), s.Text(1), s.Text(2), s.Text(3)}, s.Text(4), s.Int(5)};
}

// Stores the player's balance and joined game together and returns the entry as it now stands. The
// coin value replaces the balance instead of being added to it.
PlayerGameRow Database::Join(std::int64_t player_id, const GameRow& game, std::int64_t coin, const std::string& config_json,
                             bool replaces_stored, std::int64_t now) {
    std::lock_guard lock(mutex_);
    {
        Transaction tx(db_);
        Statement(db_, "UPDATE players SET coin = ?2 WHERE id = ?1").Bind(1, player_id).Bind(2, std::to_string(coin)).Run();
        // Throwing inside the block rolls the transaction back, so no game entry is written for a
        // missing player.
        if (sqlite3_changes(db_) != 1) throw DatabaseError("the player no longer exists");
        // A first join stores config_json whatever replaces_stored says; a later one overwrites
        // the config only when it is true. ?4 fills both times on insert, while a conflict updates
        // updated_at and leaves joined_at alone.
        Statement(db_,
                  "INSERT INTO player_games (player_id, game_id, config, joined_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?4)"
                  " ON CONFLICT(player_id, game_id) DO UPDATE SET"
                  " config = CASE WHEN ?5 = 1 THEN excluded.config ELSE player_games.config END,"
                  " updated_at = excluded.updated_at")
            .Bind(1, player_id)
            .Bind(2, game.id)
            .Bind(3, config_json)
            .Bind(4, now)
            .Bind(5, std::int64_t{replaces_stored ? 1 : 0})
            .Run();
        tx.Commit();
    }
    // Read back because the stored config may not be the one passed in. FindPlayerGame locks
    // mutex_ again on this thread, so the mutex has to be recursive.
    auto row = FindPlayerGame(player_id, game.id);
    if (!row) throw DatabaseError("the joined game entry vanished");
    return *row;
}

// The caller must hold mutex_ and have a Transaction open, or another writer could change the
// balance between the SELECT and the UPDATE. An empty result means the new balance would leave 0
// to 2147483647 and nothing was written: 10 with a delta of -15 gives -5 and is refused.
std::optional<std::int64_t> Database::AddCoinLocked(std::int64_t player_id, std::int64_t delta) {
    Statement s(db_, "SELECT coin FROM players WHERE id = ?1");
    s.Bind(1, player_id);
    if (!s.Step()) throw DatabaseError("the player no longer exists");
    std::int64_t balance = ParseCoinText(s.Text(0)) + delta;
    // The game keeps its balance in 32 bits, so the platform never holds more.
    if (balance < 0 || balance > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    Statement(db_, "UPDATE players SET coin = ?2 WHERE id = ?1").Bind(1, player_id).Bind(2, std::to_string(balance)).Run();
    return balance;
}

std::optional<std::int64_t> Database::AddCoin(std::int64_t player_id, std::int64_t delta) {
    std::lock_guard lock(mutex_);
    Transaction tx(db_);
    auto balance = AddCoinLocked(player_id, delta);
    // Without a balance the transaction is left uncommitted and rolls back on return.
    if (balance) tx.Commit();
    return balance;
}

// Adds coins within a per-day limit. credited_today is also filled in when the cap or balance
// limit refuses the credit, but new_balance is set only on Credited.
CreditOutcome Database::Credit(std::int64_t player_id, std::int64_t amount, std::int64_t day, std::int64_t daily_cap,
                               std::int64_t& new_balance, std::int64_t& credited_today) {
    std::lock_guard lock(mutex_);
    Transaction tx(db_);
    // Only the current day's total is needed, so earlier days are removed here; a refusal below
    // rolls this back as well.
    Statement(db_, "DELETE FROM daily_credits WHERE player_id = ?1 AND day < ?2").Bind(1, player_id).Bind(2, day).Run();
    Statement today(db_, "SELECT amount FROM daily_credits WHERE player_id = ?1 AND day = ?2");
    today.Bind(1, player_id).Bind(2, day);
    credited_today = today.Step() ? today.Int(0) : 0;
    // Compares with what is left instead of adding first, so a huge amount cannot overflow the
    // sum. With a cap of 100 and 80 already credited, 20 passes and 21 is refused.
    if (amount > daily_cap - credited_today) return CreditOutcome::DailyCapReached;
    auto balance = AddCoinLocked(player_id, amount);
    if (!balance) return CreditOutcome::BalanceLimit;
    Statement(db_,
              "INSERT INTO daily_credits (player_id, day, amount) VALUES (?1, ?2, ?3)"
              " ON CONFLICT(player_id, day) DO UPDATE SET amount = amount + excluded.amount")
        .Bind(1, player_id)
        .Bind(2, day)
        .Bind(3, amount)
        .Run();
    tx.Commit();
    // Brought up to date only after the commit, so it includes this credit only once it is stored.
    credited_today += amount;
    new_balance = *balance;
    return CreditOutcome::Credited;
}

// Returns one page of items, while total_count counts all items that match the filter, ignoring
// limit and offset.
std::vector<GameItemRow> Database::ListItems(const ItemQuery& query, std::int64_t& total_count) {
    // ORDER BY cannot take a bound value: the clause is picked from fixed texts, never built from input.
    static const char* const kOrder[5][2] = {
        {" ORDER BY id ASC", " ORDER BY id DESC"},
        {" ORDER BY name ASC, id ASC", " ORDER BY name DESC, id DESC"},
        {" ORDER BY CAST(amount AS REAL) ASC, id ASC", " ORDER BY CAST(amount AS REAL) DESC, id DESC"},
        {" ORDER BY value ASC, id ASC", " ORDER BY value DESC, id DESC"},
        {" ORDER BY slug ASC, id ASC", " ORDER BY slug DESC, id DESC"},
    };
    // A NULL parameter switches its condition off: with game_id 1 and active unset, game 1's items
    // are listed whether active or not.
    const std::string where = " WHERE (?1 IS NULL OR game_id = ?1) AND (?2 IS NULL OR active = ?2)";
    // Shared by both statements, so the count and the page cannot drift apart in their filter.
    auto bind_filter = [&](Statement& s) {
        if (query.game_id)
            s.Bind(1, *query.game_id);
        else
            s.BindNull(1);
        if (query.active)
            s.Bind(2, std::int64_t{*query.active ? 1 : 0});
        else
            s.BindNull(2);
    };
    std::lock_guard lock(mutex_);
    {
        Statement count(db_, ("SELECT COUNT(*) FROM game_items" + where).c_str());
        bind_filter(count);
        total_count = count.Step() ? count.Int(0) : 0;
    }
    // sort_field is used as the row index into kOrder, so its values must stay within 0 to 4 in
    // the order id, name, amount, value, slug. The cast sorts prices as numbers, putting "5"
    // before "15", and id as second key gives ties a fixed order from page to page.
    const std::string sql = "SELECT id, game_id, name, description, amount, slug, value, active FROM game_items" + where +
                            kOrder[static_cast<int>(query.sort_field)][query.sort_order == SortOrder::Descending ? 1 : 0] +
                            " LIMIT ?3 OFFSET ?4";
    Statement s(db_, sql.c_str());
    bind_filter(s);
    s.Bind(3, query.limit).Bind(4, query.offset);
    std::vector<GameItemRow> items;
    while (s.Step()) items.push_back(ReadItem(s));
    return items;
}

std::optional<GameItemRow> Database::FindItem(std::int64_t id) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT id, game_id, name, description, amount, slug, value, active FROM game_items WHERE id = ?1");
    s.Bind(1, id);
    if (!s.Step()) return std::nullopt;
    return ReadItem(s);
}

// Charges the player for one item; only the balance is changed and no record of the purchase is
// written. item is filled once the id is found, even if the purchase is then refused, and
// new_balance only on Bought.
BuyOutcome Database::BuyItem(std::int64_t player_id, std::int64_t item_id, GameItemRow& item, std::int64_t& new_balance) {
    std::lock_guard lock(mutex_);
    Transaction tx(db_);
    // Read inside the transaction, so the price cannot change before it is charged. FindItem locks
    // mutex_ a second time on this thread, which again needs a recursive mutex.
    auto found = FindItem(item_id);
    if (!found) return BuyOutcome::UnknownItem;
    item = *found;
    if (!item.active) return BuyOutcome::InactiveItem;
    // The price goes in as a negative delta: for an amount of "5", a balance of 3 would become -2,
    // so the result is empty and the purchase is refused.
    auto balance = AddCoinLocked(player_id, -ParseCoinText(item.amount));
    if (!balance) return BuyOutcome::InsufficientBalance;
    tx.Commit();
    new_balance = *balance;
    return BuyOutcome::Bought;
}

}  // namespace twofold_server
