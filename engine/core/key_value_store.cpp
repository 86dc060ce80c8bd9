/*
 * A typed key-value store on SQLite, with one table row per key. It starts in memory, and Open
 * moves it to a file. Reads, writes and deletes of single keys share three prepared statements,
 * which are reset around each use. Batches nest by a depth counter and become one transaction. The
 * Store functions at the end forward to the current engine's store.
 */
#include "engine/core/key_value_store.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>

namespace engine {

KeyValueStore::KeyValueStore() {
    // A memory database makes the store usable before Open is called, or when Open fails before
    // replacing it.
    sqlite3_open(":memory:", &db);
    Prepare();
}

KeyValueStore::~KeyValueStore() { Close(); }

void KeyValueStore::Close() {
    // Closing a connection rolls back its open transaction, so an unfinished batch is committed
    // first.
    if (db && batchDepth > 0) Exec("COMMIT");
    batchDepth = 0;
    // Statements must go before the connection, since sqlite3_close refuses to close while any
    // remain. Finalizing a null statement does nothing, so this also works after a partial
    // Prepare.
    sqlite3_finalize(upsert);
    sqlite3_finalize(select);
    sqlite3_finalize(remove);
    upsert = select = remove = nullptr;
    if (db) sqlite3_close(db);
    db = nullptr;
}

void KeyValueStore::Exec(const char* sql) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        Log::Error("Key-value store: {} ({})", msg ? msg : "error", sql);
        // SQLite allocates the message, so it has to be released with sqlite3_free.
        sqlite3_free(msg);
    }
}

bool KeyValueStore::Prepare() {
    // The value column has no declared type, so SQLite keeps integers, floats and text as they
    // were bound; kind records which setter wrote the row.
    Exec("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
    bool ok = sqlite3_prepare_v2(
                  db, "INSERT INTO kv(key, kind, value) VALUES(?1, ?2, ?3) ON CONFLICT(key) DO UPDATE SET kind = ?2, value = ?3",
                  -1, &upsert, nullptr) == SQLITE_OK;
    // After a failure the remaining statements are not prepared and ok stays false.
    ok = ok && sqlite3_prepare_v2(db, "SELECT kind, value FROM kv WHERE key = ?1", -1, &select, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v2(db, "DELETE FROM kv WHERE key = ?1", -1, &remove, nullptr) == SQLITE_OK;
    return ok;
}

// Opens and checks the new file under a local handle, and replaces the current connection only
// once WAL mode is confirmed. Entries of the earlier store are not copied over.
bool KeyValueStore::Open(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) {
            error = "cannot create " + folder.string() + ": " + ec.message();
            return false;
        }
        // Replaces the folder's permissions even if it already existed; a failure here does not
        // stop the open.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    // The store holds access tokens: the file and its journal files are the owner's alone.
    const mode_t oldMask = umask(077);
    sqlite3* file = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The mask applies to the whole process, so it is restored before the result is looked at, on
    // failure too.
    umask(oldMask);
    if (rc != SQLITE_OK) {
        error = "cannot open " + path + ": " + (file ? sqlite3_errmsg(file) : "out of memory");
        // SQLite usually hands back a handle even when opening fails, to carry the error text, and
        // it still has to be closed.
        if (file) sqlite3_close(file);
        return false;
    }
    // Waits up to 2000 ms for a lock held by another connection before reporting the database as
    // busy.
    sqlite3_busy_timeout(file, 2000);
    sqlite3_stmt* st = nullptr;
    std::string mode;
    if (sqlite3_prepare_v2(file, "PRAGMA journal_mode=WAL", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    if (mode != "wal") {
        error = "cannot switch " + path + " to WAL mode (" + (mode.empty() ? sqlite3_errmsg(file) : mode) + ")";
        sqlite3_close(file);
        return false;
    }
    // Also commits an open batch and sets its depth to 0, so a later EndBatch for it does nothing.
    Close();
    db = file;
    // In WAL mode this syncs at checkpoints instead of at every commit: a power cut may lose the
    // latest commits but does not corrupt the database.
    Exec("PRAGMA synchronous=NORMAL");
    if (!Prepare()) {
        error = std::string("cannot prepare the store: ") + sqlite3_errmsg(db);
        return false;
    }
    // The mask only affects newly created files; this also narrows one that already existed.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
    persistent = true;
    return true;
}

// Only the argument that matches kind is used; s must not be null for a string.
void KeyValueStore::Write(const std::string& key, Kind kind, int64_t i, double f, const std::string* s) {
    // SQLite rejects binding to a statement that has been stepped and not reset.
    sqlite3_reset(upsert);
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert, 2, kind);
    if (kind == KindInt)
        sqlite3_bind_int64(upsert, 3, i);
    else if (kind == KindFloat)
        sqlite3_bind_double(upsert, 3, f);
    else
        sqlite3_bind_text(upsert, 3, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    if (sqlite3_step(upsert) != SQLITE_DONE) Log::Error("Key-value store: cannot write '{}': {}", key, sqlite3_errmsg(db));
    sqlite3_reset(upsert);
}

bool KeyValueStore::Read(const std::string& key, Kind kind, int64_t* i, double* f, std::string* s) const {
    sqlite3_reset(select);
    sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    bool found = false;
    // A key stored as another kind counts as not found: after SetInt, GetString returns its
    // fallback.
    if (sqlite3_step(select) == SQLITE_ROW && sqlite3_column_int(select, 0) == kind) {
        found = true;
        if (i) *i = sqlite3_column_int64(select, 1);
        if (f) *f = sqlite3_column_double(select, 1);
        if (s) {
            // The column's memory is valid only until the reset, so it is copied. Taking the byte
            // count keeps zero bytes inside the text.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
            *s = text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(select, 1))) : std::string();
        }
    }
    // Ends the read; a statement left on its row would keep a read transaction open.
    sqlite3_reset(select);
    return found;
}

void KeyValueStore::SetInt(const std::string& key, int32_t value) { Write(key, KindInt, value, 0, nullptr); }
void KeyValueStore::SetFloat(const std::string& key, float value) { Write(key, KindFloat, 0, value, nullptr); }
void KeyValueStore::SetString(const std::string& key, const std::string& value) { Write(key, KindString, 0, 0, &value); }

int32_t KeyValueStore::GetInt(const std::string& key, int32_t fallback) const {
    int64_t v = 0;
    // SetInt only takes 32-bit values, so narrowing loses nothing of what it stored.
    return Read(key, KindInt, &v, nullptr, nullptr) ? static_cast<int32_t>(v) : fallback;
}
float KeyValueStore::GetFloat(const std::string& key, float fallback) const {
    double v = 0;
    return Read(key, KindFloat, nullptr, &v, nullptr) ? static_cast<float>(v) : fallback;
}
std::string KeyValueStore::GetString(const std::string& key, const std::string& fallback) const {
    std::string v;
    return Read(key, KindString, nullptr, nullptr, &v) ? v : fallback;
}

bool KeyValueStore::HasKey(const std::string& key) const {
    // Looks for the row alone, so a key of any kind counts, even one that a getter of another kind
    // would answer with its fallback.
    sqlite3_reset(select);
    sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(select) == SQLITE_ROW;
    sqlite3_reset(select);
    return found;
}

void KeyValueStore::DeleteKey(const std::string& key) {
    sqlite3_reset(remove);
    sqlite3_bind_text(remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_step(remove);
    sqlite3_reset(remove);
}

void KeyValueStore::DeleteAll() { Exec("DELETE FROM kv"); }

void KeyValueStore::Flush() {
    // A passive checkpoint copies what it can from the WAL into the main file without waiting for
    // other readers or writers.
    if (persistent) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void KeyValueStore::BeginBatch() {
    // Only the outermost call starts a transaction: two nested calls take the depth from 0 to 2
    // with one BEGIN.
    if (batchDepth++ == 0) Exec("BEGIN");
}

void KeyValueStore::EndBatch() {
    // The COMMIT comes when the depth returns to 0; a call with no open batch is ignored.
    if (batchDepth > 0 && --batchDepth == 0) Exec("COMMIT");
}

std::vector<std::string> KeyValueStore::Keys() const {
    std::vector<std::string> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key FROM kv ORDER BY key", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

// Looked up on each call, so the functions below follow whichever engine is current.
static KeyValueStore& S() { return Engine::Current().Store(); }
void Store::SetInt(const std::string& key, int32_t value) { S().SetInt(key, value); }
void Store::SetFloat(const std::string& key, float value) { S().SetFloat(key, value); }
void Store::SetString(const std::string& key, const std::string& value) { S().SetString(key, value); }
int32_t Store::GetInt(const std::string& key, int32_t fallback) { return S().GetInt(key, fallback); }
float Store::GetFloat(const std::string& key, float fallback) { return S().GetFloat(key, fallback); }
std::string Store::GetString(const std::string& key, const std::string& fallback) { return S().GetString(key, fallback); }
bool Store::HasKey(const std::string& key) { return S().HasKey(key); }
void Store::DeleteKey(const std::string& key) { S().DeleteKey(key); }
void Store::DeleteAll() { S().DeleteAll(); }
void Store::Flush() { S().Flush(); }
// Ties a batch to a scope: writes made while the object lives are committed when the outermost one
// is destroyed.
Store::Batch::Batch() { S().BeginBatch(); }
Store::Batch::~Batch() { S().EndBatch(); }

}  // namespace engine
