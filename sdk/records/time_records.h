#pragma once
// The server's clock, as answered by the health call.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

struct TimeResponse {
    bool success = false;
    std::int32_t timestamp = 0;       // seconds; its decimal text is what the join request signs
    std::optional<std::string> date;  // the same moment as text, read by the energy and daily clocks
};

void ReadRecord(const nlohmann::json& value, TimeResponse& out);
