#pragma once
// Development faults, so the game's failure paths can be tested against a real server: every matching request is
// first delayed, then answered by the fault action instead of its handler. Set with `serve --delay-ms/--fault...`
// and changed at run time through POST /dev/faults (only with --dev, only from loopback). /dev/ paths are exempt.
#include <nlohmann/json.hpp>

#include <mutex>
#include <optional>
#include <string>

namespace twofold_server {

enum class FaultAction {
    None,     // answer normally (after the delay)
    Error,    // status 500 with {"success":false,"message":"injected server error"}
    Cut,      // close the connection without answering
    NotJson,  // status 200 with an HTML body that is not JSON
};

struct FaultRule {
    int delay_ms = 0;  // 0 to 60000 ms before answering
    FaultAction action = FaultAction::None;
    std::string path_prefix;  // only paths starting with this ("" = every non-/dev path)
    int count = 0;            // how many matching requests it applies to; 0 = until cleared

    bool Active() const { return delay_ms > 0 || action != FaultAction::None; }
};

const char* ToText(FaultAction action);                                // "none", "error", "cut", "not_json"
std::optional<FaultAction> ParseFaultAction(const std::string& text);  // also accepts "not-json"

nlohmann::json ToJson(const FaultRule& rule);
// Reads {"delay_ms":..,"action":..,"path_prefix":..,"count":..}; missing members take their defaults.
// Returns an error sentence when the object is not of that shape.
std::optional<std::string> FromJson(const nlohmann::json& body, FaultRule& rule);

class Faults {
public:
    void Set(const FaultRule& rule);
    FaultRule Get() const;
    // The rule for one request on `path`, counting it against `count`; an inactive rule when none applies.
    FaultRule Take(const std::string& path);

private:
    mutable std::mutex mutex_;
    FaultRule rule_;
    int remaining_ = 0;  // requests left when rule_.count > 0
};

}  // namespace twofold_server
