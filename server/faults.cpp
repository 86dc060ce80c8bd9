/*
 * Converts fault rules to and from text and JSON, and keeps the one rule in force. A rule read by
 * FromJson goes in through Set, Take decides whether it applies to a request path and uses up its
 * count, and Get shows what is left. These last three share one mutex, so two threads cannot both
 * take the last use of a counted rule.
 */
#include "faults.h"

namespace twofold_server {

using nlohmann::json;

const char* ToText(FaultAction action) {
    switch (action) {
        case FaultAction::None:
            return "none";
        case FaultAction::Error:
            return "error";
        case FaultAction::Cut:
            return "cut";
        case FaultAction::NotJson:
            return "not_json";
    }
    return "none";
}

std::optional<FaultAction> ParseFaultAction(const std::string& text) {
    if (text == "none") return FaultAction::None;
    if (text == "error") return FaultAction::Error;
    if (text == "cut") return FaultAction::Cut;
    if (text == "not_json" || text == "not-json") return FaultAction::NotJson;
    return std::nullopt;
}

json ToJson(const FaultRule& rule) {
    return json{
        {"delay_ms", rule.delay_ms}, {"action", ToText(rule.action)}, {"path_prefix", rule.path_prefix}, {"count", rule.count}};
}

std::optional<std::string> FromJson(const json& body, FaultRule& rule) {
    // Members are collected in a local rule and copied out only at the end, so an error leaves the
    // caller's rule as it was.
    if (!body.is_object()) return "faults must be a JSON object";
    FaultRule parsed;
    for (const auto& [key, value] : body.items()) {
        if (key == "delay_ms") {
            if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 60000) {
                return "delay_ms must be an integer from 0 to 60000";
            }
            parsed.delay_ms = value.get<int>();
        } else if (key == "action") {
            auto action = value.is_string() ? ParseFaultAction(value.get<std::string>()) : std::nullopt;
            if (!action) return "action must be one of none, error, cut, not_json";
            parsed.action = *action;
        } else if (key == "path_prefix") {
            if (!value.is_string()) return "path_prefix must be a string";
            parsed.path_prefix = value.get<std::string>();
        } else if (key == "count") {
            if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 1000000) {
                return "count must be an integer from 0 to 1000000";
            }
            parsed.count = value.get<int>();
        } else {
            return "unknown member \"" + key + "\" (allowed: delay_ms, action, path_prefix, count)";
        }
    }
    rule = parsed;
    return std::nullopt;
}

void Faults::Set(const FaultRule& rule) {
    std::lock_guard lock(mutex_);
    rule_ = rule;
    remaining_ = rule.count;
}

FaultRule Faults::Get() const {
    std::lock_guard lock(mutex_);
    FaultRule shown = rule_;
    // A counted rule is shown with its remaining uses; 0 keeps its meaning of "until cleared".
    if (shown.count > 0) shown.count = remaining_;
    return shown;
}

FaultRule Faults::Take(const std::string& path) {
    std::lock_guard lock(mutex_);
    // rfind with position 0 tests only the start of the path, and an empty prefix matches every
    // path.
    if (!rule_.Active() || path.rfind("/dev/", 0) == 0 || path.rfind(rule_.path_prefix, 0) != 0) return FaultRule{};
    FaultRule applied = rule_;
    // With a count of 2, the first call leaves 1 and the second reaches 0 and clears the rule, yet
    // still returns the copy made above.
    if (rule_.count > 0 && --remaining_ <= 0) rule_ = FaultRule{};
    return applied;
}

}  // namespace twofold_server
