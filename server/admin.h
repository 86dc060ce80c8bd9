#pragma once
// The administration commands of `twofold-platform`, as functions so tests can run them without a shell.
// They open the data folder themselves and may run while `serve` works on the same folder.
#include "accounts.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace twofold_server {

// Bad input to an admin command (unknown player, taken name, ...): main prints it and exits with status 1.
class AdminError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The app's own version text (CMake's TWOFOLD_APP_VERSION), the default required version of "twofold".
const char* AppVersion();

// The scheme and host of the deep link; the game reads only the "access_token" query parameter.
inline constexpr const char* kDeepLinkPrefix = "twofold://open?access_token=";

// Creates the player with `coins` platform coins and returns a fresh access token for it.
// Names are 1 to 32 characters of A-Z a-z 0-9 . _ -; coins 0 to 2147483647.
std::string AddPlayer(const std::filesystem::path& data_dir, const std::string& name, std::int64_t coins,
                      const TokenLifetimes& lifetimes = {});
// A deep link carrying a fresh access token for the player; older tokens stay valid until they expire.
std::string DeepLink(const std::filesystem::path& data_dir, const std::string& name, const TokenLifetimes& lifetimes = {});
// Sets the version the platform requires for the game `slug`.
void SetVersion(const std::filesystem::path& data_dir, const std::string& slug, const std::string& version);
void SetMaintenance(const std::filesystem::path& data_dir, bool on);

bool IsValidPlayerName(const std::string& name);

}  // namespace twofold_server
