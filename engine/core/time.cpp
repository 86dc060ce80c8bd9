/*
 * Forwards each static call to the Clock of the current engine, so an engine must be running
 * before any of them is used.
 */
#include "engine/core/time.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

static Clock& C() { return Engine::Current().GetClock(); }

float Time::DeltaTime() { return C().deltaTime; }
float Time::UnscaledDeltaTime() { return C().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return C().fixedDeltaTime; }
double Time::Now() { return C().now; }
double Time::RealNow() { return C().realNow; }
float Time::TimeScale() { return C().timeScale; }
void Time::SetTimeScale(float scale) {
    // Written as a negated comparison so that NaN is refused too: both -1 and NaN end up as a
    // scale of 0.
    if (!(scale >= 0.0f)) {
        Log::Error("Time scale {} refused: it must be 0 or more", scale);
        scale = 0.0f;
    }
    C().timeScale = scale;
}
int64_t Time::FrameCount() { return C().frameCount; }
int Time::TargetFrameRate() { return C().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { C().targetFrameRate = fps; }
bool Time::InFixedStep() { return C().inFixedStep; }

}  // namespace engine
