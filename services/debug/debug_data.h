#pragma once
// The camera offsets as the debug menu copies them to and pastes them from the clipboard:
// {"cameraPos":{"x":0,"y":0,"z":0},"cameraRot":{"x":0,"y":0,"z":0},"cameraFov":0}, compact, in this order.
#include "engine/core/math.h"
#include "engine/storage/json_utility.h"

#include <optional>
#include <string>

struct DebugData {
    engine::Vec3 cameraPos{0, 0, 0};  // world units
    engine::Vec3 cameraRot{0, 0, 0};  // degrees
    float cameraFov = 0;              // degrees

    std::string ToJson() const;
    // The offsets in `text`, or nothing when it is not such JSON or holds a value that is not finite.
    // Members left out read as 0.
    static std::optional<DebugData> Parse(const std::string& text);
};

TWOFOLD_JSON_FIELDS(DebugData, cameraPos, cameraRot, cameraFov)
