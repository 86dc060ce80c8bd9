/*
 * Turns the camera offsets into JSON and back, for the debug menu's clipboard.
 */
#include "services/debug/debug_data.h"

#include <cmath>

std::string DebugData::ToJson() const { return engine::JsonUtility::ToJson(*this); }

std::optional<DebugData> DebugData::Parse(const std::string& text) {
    DebugData data;
    try {
        data = engine::JsonUtility::FromJson<DebugData>(text);
    } catch (const engine::JsonShapeError&) {
        return std::nullopt;
    }
    // One infinite or NaN member rejects the whole set, since a NaN offset would stay NaN through
    // every later step.
    for (const float value : {data.cameraPos.x, data.cameraPos.y, data.cameraPos.z, data.cameraRot.x, data.cameraRot.y,
                              data.cameraRot.z, data.cameraFov})
        if (!std::isfinite(value)) return std::nullopt;
    return data;
}
