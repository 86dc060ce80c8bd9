#pragma once
// Where this build of the game talks to the platform, read once at start-up from a JSON file:
//
//   {"baseUrl": "https://api.example.test", "signingSecretFile": "signing.secret",
//    "caFile": "ca.pem", "connectTimeoutSeconds": 10, "timeoutSeconds": 30,
//    "launcherInstalled": false, "presetAccessToken": ""}
//
// baseUrl and signingSecretFile are required; the others are optional. Relative file names are
// taken from the settings file's folder. The secret lives in its own file (32 lowercase hex
// characters, surrounding white space ignored) so that it stays out of the settings and the log.
#include "platform/http/http_types.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ZenkoSDK {

struct DeploymentSettingsResult;

struct DeploymentSettings {
    std::string baseUrl;                          // https (plain http only for loopback), no trailing slash
    std::string secret;                           // the join signing secret; never log it
    std::string caFile;                           // absolute path or empty (system trust store)
    std::optional<double> connectTimeoutSeconds;  // unset: the HTTP client's default (10 s)
    std::optional<double> timeoutSeconds;         // unset: the HTTP client's default (30 s)
    bool launcherInstalled = false;               // desktop stand-in for asking the device
    std::string presetAccessToken;                // desktop stand-in for the deep link's token; empty: none

    // Never throws. On failure the result's error says what is wrong and where, without quoting the secret.
    static DeploymentSettingsResult LoadFromFile(const std::filesystem::path& path);

    // HttpClient settings with the CA file and time-outs above applied over `defaults`.
    platform::HttpSettings MakeHttpSettings(platform::HttpSettings defaults = {}) const;
};

struct DeploymentSettingsResult {
    bool ok = false;
    DeploymentSettings settings;  // meaningful only when ok
    std::string error;            // empty when ok
    // Things that work but should be mended (a signing-secret file others may read); each is said once,
    // by whoever loads the settings. Never quotes the secret.
    std::vector<std::string> warnings;
};

}  // namespace ZenkoSDK
