/*
 * Turns the JSON settings file and the secret file it names into checked settings, or into one
 * error text. LoadFromFile parses the file, then passes the values through helpers that either
 * return them in their final form or throw LoadError, so the first problem ends the load. The two
 * handlers at its end put the reason into the result's error, and callers look at ok instead of
 * catching. MakeHttpSettings later lays the optional values over the HTTP client's defaults.
 */
#include "sdk/api/deployment_settings.h"

#include "engine/storage/json_utility.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

namespace ZenkoSDK {
namespace {

constexpr std::size_t kSecretLength = 32;

// Does not derive from std::exception, so LoadFromFile needs a handler of its own for it.
struct LoadError {
    std::string message;
};

// An empty file still counts as read; the checks on the text turn it down later.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return !in.bad();
}

std::string Trim(const std::string& s) {
    const char* space = " \t\r\n\f\v";
    const auto first = s.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// With settings in "conf/game.json", the name "signing.secret" becomes "conf/signing.secret"; an
// absolute name is left as it is.
std::filesystem::path Resolve(const std::filesystem::path& base, const std::string& name) {
    const std::filesystem::path p(name);
    return p.is_absolute() ? p : base / p;
}

// A member set to null counts as absent. The pointer leads into root, so root must outlive it.
const engine::Json* Member(const engine::Json& root, const char* key) {
    const auto it = root.find(key);
    return (it == root.end() || it->is_null()) ? nullptr : &*it;
}

std::string RequiredText(const engine::Json& root, const char* key) {
    const engine::Json* v = Member(root, key);
    if (!v) throw LoadError{std::string("missing \"") + key + "\""};
    if (!v->is_string() || v->get<std::string>().empty())
        throw LoadError{std::string("\"") + key + "\" must be a non-empty string"};
    return v->get<std::string>();
}

std::optional<std::string> OptionalText(const engine::Json& root, const char* key) {
    const engine::Json* v = Member(root, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) throw LoadError{std::string("\"") + key + "\" must be a string"};
    return v->get<std::string>();
}

std::optional<double> OptionalSeconds(const engine::Json& root, const char* key) {
    const engine::Json* v = Member(root, key);
    if (!v) return std::nullopt;
    if (!v->is_number() || v->get<double>() <= 0)
        throw LoadError{std::string("\"") + key + "\" must be a positive number of seconds"};
    return v->get<double>();
}

// Tokens travel as bearer headers: anything but a loopback test server must use TLS.
std::string ValidBaseUrl(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    const auto startsWith = [&](const char* prefix) { return url.rfind(prefix, 0) == 0; };
    if (startsWith("https://") && url.size() > 8) return url;
    if (startsWith("http://")) {
        const std::string rest = url.substr(7);
        const std::string host = rest.substr(0, rest.find_first_of("/?#"));
        for (const char* loopback : {"127.0.0.1", "localhost", "[::1]"}) {
            const std::string h(loopback);
            // The colon belongs to the comparison: "localhost:8080" passes, while
            // "localhost.example" matches neither form.
            if (host == h || host.rfind(h + ":", 0) == 0) return url;
        }
        throw LoadError{"\"baseUrl\" must use https (plain http is allowed for loopback addresses only)"};
    }
    throw LoadError{"\"baseUrl\" must be an https URL"};
}

std::string ReadSecret(const std::filesystem::path& file) {
    std::string text;
    if (!ReadWholeFile(file, text)) throw LoadError{"cannot read the signing secret file " + file.string()};
    // Trimmed before the length is counted, so the line break an editor leaves at the end does no
    // harm.
    text = Trim(text);
    const bool lowerHex =
        std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    if (text.size() != kSecretLength || !lowerHex) {
        // Gives the number of characters found but not the text itself, because this message may
        // end up in the log.
        throw LoadError{"the signing secret in " + file.string() +
                        " must be exactly 32 lowercase hexadecimal characters (found " + std::to_string(text.size()) +
                        " characters" + (lowerHex ? "" : ", not all lowercase hex") + ")"};
    }
    return text;
}

}  // namespace

DeploymentSettingsResult DeploymentSettings::LoadFromFile(const std::filesystem::path& path) {
    DeploymentSettingsResult result;
    try {
        std::string text;
        if (!ReadWholeFile(path, text)) throw LoadError{"cannot read the file"};
        const std::optional<engine::Json> parsed = engine::JsonUtility::TryParse(text);
        if (!parsed || !parsed->is_object()) throw LoadError{"not a JSON object"};
        const engine::Json& root = *parsed;
        const std::filesystem::path folder = path.parent_path();

        DeploymentSettings& s = result.settings;
        s.baseUrl = ValidBaseUrl(RequiredText(root, "baseUrl"));
        s.secret = ReadSecret(Resolve(folder, RequiredText(root, "signingSecretFile")));
        // An empty caFile is treated like a missing one and leaves the field empty.
        if (auto ca = OptionalText(root, "caFile"); ca && !ca->empty()) {
            const std::filesystem::path caPath = Resolve(folder, *ca);
            if (!std::filesystem::is_regular_file(caPath)) throw LoadError{"\"caFile\" " + caPath.string() + " does not exist"};
            s.caFile = caPath.string();
        }
        s.connectTimeoutSeconds = OptionalSeconds(root, "connectTimeoutSeconds");
        s.timeoutSeconds = OptionalSeconds(root, "timeoutSeconds");
        if (const engine::Json* v = Member(root, "launcherInstalled")) {
            if (!v->is_boolean()) throw LoadError{"\"launcherInstalled\" must be true or false"};
            s.launcherInstalled = v->get<bool>();
        }
        s.presetAccessToken = OptionalText(root, "presetAccessToken").value_or(std::string());
        result.ok = true;
    } catch (const LoadError& e) {
        // Drops what was already filled in: a bad time-out is found after the secret was read, and
        // a failed result must not carry it.
        result = DeploymentSettingsResult{};
        result.error = "Deployment settings " + path.string() + ": " + e.message;
    } catch (const std::exception& e) {
        result = DeploymentSettingsResult{};
        result.error = "Deployment settings " + path.string() + ": " + e.what();
    }
    return result;
}

platform::HttpSettings DeploymentSettings::MakeHttpSettings(platform::HttpSettings defaults) const {
    using Ms = std::chrono::milliseconds;
    // Only values the file gave replace the defaults. Seconds become whole milliseconds with the
    // rest cut off, so 2.5 gives 2500.
    if (!caFile.empty()) defaults.caFile = caFile;
    if (connectTimeoutSeconds) defaults.connectTimeout = Ms(static_cast<Ms::rep>(*connectTimeoutSeconds * 1000.0));
    if (timeoutSeconds) defaults.totalTimeout = Ms(static_cast<Ms::rep>(*timeoutSeconds * 1000.0));
    return defaults;
}

}  // namespace ZenkoSDK
