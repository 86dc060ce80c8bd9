/*
 * Carries out the administration commands: adding players, making deep links, and setting the
 * required game version or maintenance mode. Each command opens the data folder and database for
 * itself and closes them on return. AddPlayer and SetVersion check their limits before opening, so
 * input refused there leaves the folder untouched. Refusals are thrown as AdminError, while
 * failures from the lower layers pass through with their own type.
 */
#include "admin.h"

#include "crypto.h"
#include "data_dir.h"
#include "database.h"

#include <spdlog/spdlog.h>

#include <limits>

#ifndef TWOFOLD_APP_VERSION
#error "TWOFOLD_APP_VERSION must be defined by the build (CMake passes the project version)"
#endif

namespace twofold_server {
namespace {

// Accounts keeps a reference to *db, so an Opened has to outlive the Accounts made from it.
struct Opened {
    DataDir dir;
    std::unique_ptr<Database> db;
};

Opened Open(const std::filesystem::path& data_dir) {
    Opened opened;
    opened.dir = OpenDataDir(data_dir);
    // The version passed here only fills in a missing "twofold" row; one set earlier by SetVersion
    // stays.
    opened.db = Database::Open(opened.dir.DatabasePath(), AppVersion());
    return opened;
}

}  // namespace

const char* AppVersion() { return TWOFOLD_APP_VERSION; }

bool IsValidPlayerName(const std::string& name) {
    if (name.empty() || name.size() > 32) return false;
    for (char c : name) {
        // The ranges are spelled out, so the answer does not depend on the locale as isalnum
        // would.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string AddPlayer(const std::filesystem::path& data_dir, const std::string& name, std::int64_t coins,
                      const TokenLifetimes& lifetimes) {
    if (!IsValidPlayerName(name)) throw AdminError("player names are 1 to 32 characters of A-Z, a-z, 0-9, '.', '_', '-'");
    if (coins < 0 || coins > std::numeric_limits<std::int32_t>::max()) {
        throw AdminError("--coins must be from 0 to 2147483647 (the game keeps its balance in 32 bits)");
    }
    Opened opened = Open(data_dir);
    auto id = opened.db->CreatePlayer(name, RandomHex(16), coins, opened.db->Now());
    // An empty id means the name was taken and no player was stored.
    if (!id) throw AdminError("a player named \"" + name + "\" already exists");
    Accounts accounts(*opened.db, opened.dir, lifetimes);
    spdlog::info("created player {} (id {}) with {} coins", name, *id, coins);
    return accounts.Issue(*id).access_token;
}

std::string DeepLink(const std::filesystem::path& data_dir, const std::string& name, const TokenLifetimes& lifetimes) {
    Opened opened = Open(data_dir);
    auto player = opened.db->FindPlayerByName(name);
    if (!player) throw AdminError("no player named \"" + name + "\"");
    Accounts accounts(*opened.db, opened.dir, lifetimes);
    return kDeepLinkPrefix + accounts.Issue(player->id).access_token;
}

void SetVersion(const std::filesystem::path& data_dir, const std::string& slug, const std::string& version) {
    if (version.empty() || version.size() > 64) throw AdminError("the version must be 1 to 64 characters");
    for (char c : version) {
        // Bytes of non-ASCII text fail whether char is signed (negative, below 0x21) or unsigned
        // (above 0x7e).
        if (c < 0x21 || c > 0x7e) throw AdminError("the version must be printable ASCII without spaces");
    }
    Opened opened = Open(data_dir);
    // Only existing games can be changed; an unknown slug adds no row.
    if (!opened.db->SetGameVersion(slug, version)) throw AdminError("no game with slug \"" + slug + "\"");
    spdlog::info("game {} now requires version {}", slug, version);
}

void SetMaintenance(const std::filesystem::path& data_dir, bool on) {
    Opened opened = Open(data_dir);
    opened.db->SetMaintenance(on);
    spdlog::info("maintenance {}", on ? "on" : "off");
}

}  // namespace twofold_server
