#include "engine/core/frame_clock.h"

#include <algorithm>

namespace engine {

FrameClock::FrameClock(const FrameClockSettings& s, Steady::time_point start) : settings(s), lastBegin(start), nextStart(start) {}

FrameTimes FrameClock::BeginFrame(Steady::time_point now) {
    const float measured = first ? settings.frameTime : std::chrono::duration<float>(now - lastBegin).count();
    first = false;
    lastBegin = now;
    const float real = std::max(measured, 0.0f);
    return {settings.fixedStep ? settings.frameTime : std::clamp(real, kMinStep, kMaxStep),
            settings.fixedRealTime ? settings.frameTime : real};
}

std::optional<FrameClock::Steady::time_point> FrameClock::NextFrameStart(Steady::time_point now, int targetFrameRate) {
    if (!settings.paced) return std::nullopt;
    const float period = Period(targetFrameRate);
    if (period <= 0) return std::nullopt;
    // From the previous planned start, not from when the frame really began: waking a little late each
    // time must not add up to a lower frame rate.
    nextStart += std::chrono::duration_cast<Steady::duration>(std::chrono::duration<float>(period));
    if (nextStart <= now) {
        nextStart = now;
        return std::nullopt;
    }
    return nextStart;
}

float FrameClock::Period(int targetFrameRate) const {
    if (settings.headless) return settings.frameTime;
    const int rate = targetFrameRate > 0 ? targetFrameRate : settings.defaultFrameRate;
    return rate > 0 ? 1.0f / static_cast<float>(rate) : 0.0f;
}

}  // namespace engine
