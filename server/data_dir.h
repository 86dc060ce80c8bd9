#pragma once
// The server's data folder: the SQLite database and the two secrets, shared by `serve` and the admin commands.
//   DIR/                  mode 0700
//   DIR/signing-secret    32 lowercase hex characters (the join-signature key the game holds as a setting), mode 0600
//   DIR/token-key         64 lowercase hex characters (server-only key deriving refresh tokens), mode 0600
//   DIR/platform.sqlite3  the database (WAL mode, so also -wal and -shm files)
#include <filesystem>
#include <string>

namespace twofold_server {

struct DataDir {
    std::filesystem::path root;
    std::string signing_secret;  // never logged
    std::string token_key;       // never logged

    std::filesystem::path DatabasePath() const { return root / "platform.sqlite3"; }
};

// Creates the folder and the secrets on first use, reads them afterwards. Throws std::runtime_error with a clear
// message when the folder cannot be made or a secret file is unreadable or malformed.
DataDir OpenDataDir(const std::filesystem::path& root);

}  // namespace twofold_server
