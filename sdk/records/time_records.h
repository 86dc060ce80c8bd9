#pragma once
// The server's clock, as answered by the health call.
#include "engine/storage/json_utility.h"

#include <cstdint>
#include <optional>
#include <string>

struct TimeResponse {
    bool success = false;
    std::int32_t timestamp = 0;       // seconds; its decimal text is what the join request signs
    std::optional<std::string> date;  // the same moment as text, read by the energy and daily clocks
};

void ReadRecord(const engine::Json& value, TimeResponse& out);
