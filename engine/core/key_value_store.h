#pragma once
// The persistent key-value store: string keys holding one 32-bit integer, 32-bit float or string each.
// Backed by an SQLite file in WAL mode; every write is its own transaction, so a process killed at any
// moment leaves the store as it was after the last completed write. Without a file it lives in memory.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KeyValueStore {
public:
    KeyValueStore();  // in memory until Open
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Opens (creating) the store file; its folder is created readable by the owner only, and so is the
    // file. False with a message when it cannot be opened; the store then stays in memory.
    bool Open(const std::string& path, std::string& error);
    bool IsPersistent() const { return persistent; }

    void SetInt(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    // The stored value, or `fallback` when the key is missing or holds another kind of value.
    int32_t GetInt(const std::string& key, int32_t fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Moves written values into the main file (a WAL checkpoint). Writes are already safe before it.
    void Flush();
    // Between these, writes form one transaction: they reach the file together when the outermost
    // batch ends, and a process killed before that leaves none of them. Batches nest.
    void BeginBatch();
    void EndBatch();
    std::vector<std::string> Keys() const;

private:
    enum Kind { KindInt = 0, KindFloat = 1, KindString = 2 };
    bool Prepare();
    void Close();
    void Write(const std::string& key, Kind kind, int64_t i, double f, const std::string* s);
    bool Read(const std::string& key, Kind kind, int64_t* i, double* f, std::string* s) const;
    void Exec(const char* sql);

    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* remove = nullptr;
    bool persistent = false;
    int batchDepth = 0;
};

// Static face of the running engine's store, used by game code.
class Store {
public:
    static void SetInt(const std::string& key, int32_t value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static int32_t GetInt(const std::string& key, int32_t fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0.0f);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Flush();

    // Writes made while it lives form one transaction (KeyValueStore::BeginBatch).
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
};

}  // namespace engine
