/*
 * Draws one value per interval in OnUpdate and gives it to both number and light, so the two
 * agree; Setup supplies the range and makes the next update draw.
 */
#include "screens/ranking/fake_ping_tab_mb.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"

#include <string>

void FakePingTabMB::Setup(int32_t min, int32_t max) {
    minPing = min;
    maxPing = max;
    // In 64 bits: two large pings would overflow their sum.
    const auto middle = static_cast<int32_t>((static_cast<int64_t>(min) + max) / 2);
    if (engine::Text* label = ping.Get()) label->text = std::to_string(middle);
    currentTimer = timerToCheck;
}

engine::Color FakePingTabMB::PingColor(int32_t value) {
    if (value < 96) return {0, 1, 0, 1};
    if (value >= 170) return {1, 0, 0, 1};
    return {1, 0.92156863f, 0.015686275f, 1};
}

void FakePingTabMB::OnUpdate() {
    if (currentTimer >= timerToCheck) {
        const int32_t value = engine::Random::Range(minPing, maxPing);  // minPing when the range is empty
        if (engine::Text* label = ping.Get()) label->text = std::to_string(value);
        if (engine::UIImage* light = pingColor.Get()) light->color = PingColor(value);
        currentTimer = 0;
    } else {
        // Time is added only on frames that don't draw: with 0.5 s frames and a 1 s setting, a new
        // value comes on every third frame.
        currentTimer += engine::Time::DeltaTime();
    }
}
