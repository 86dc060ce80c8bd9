/*
 * Keeps one holder count and one saved scale for the whole program. The engine's scale is worked
 * out from these two on each change, not adjusted step by step.
 */
#include "sdk/manager/time_scale_hold.h"

#include "engine/core/log.h"
#include "engine/core/scene_instance.h"
#include "engine/core/time.h"

#include <algorithm>

namespace ZenkoSDK {
namespace {
int holders = 0;
float savedScale = 1;

void Apply() { engine::Time::SetTimeScale(std::max(0.0f, savedScale - static_cast<float>(holders))); }
}  // namespace

void TimeScaleHold::Acquire() {
    // Only the first holder saves the scale. With 1.5 saved, one holder gives 0.5 and two give 0;
    // saving again at the second would lose the 1.5.
    if (holders == 0) savedScale = engine::Time::TimeScale();
    ++holders;
    Apply();
}

void TimeScaleHold::Release() {
    if (holders == 0) {
        engine::Log::Warning("TimeScaleHold: released more often than acquired; the time scale stays as it is");
        return;
    }
    --holders;
    if (holders == 0)
        engine::Time::SetTimeScale(savedScale);
    else
        Apply();
}

int TimeScaleHold::Holders() { return holders; }

void TimeScaleHold::Reset() { holders = 0; }

namespace {
// Holds never outlive the engine whose time they held.
[[maybe_unused]] const bool kHoldsReset = engine::ResetWithEngine(&TimeScaleHold::Reset);
}  // namespace

}  // namespace ZenkoSDK
