#pragma once
// A made-up network ping that changes every `timerToCheck` seconds: a value drawn from minPing up to
// maxPing - 1, with a light that is green below 96, yellow from 96 to 169 and red from 170.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <cstdint>

namespace engine {
class Text;
class UIImage;
}  // namespace engine

class FakePingTabMB : public engine::Component {
public:
    // Shows (min + max) / 2 until the first frame, which already draws a new value.
    void Setup(int32_t min, int32_t max);

    // The light's colour for a ping value.
    static engine::Color PingColor(int32_t ping);

    // Settings, set in the template.
    float timerToCheck = 1;  // seconds between two values (scaled time)
    engine::Handle<engine::Text> ping;
    engine::Handle<engine::UIImage> pingColor;

    int32_t MinPing() const { return minPing; }
    int32_t MaxPing() const { return maxPing; }

    void OnUpdate() override;

private:
    float currentTimer = 0;
    int32_t minPing = 0;
    int32_t maxPing = 0;
};
