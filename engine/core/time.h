#pragma once
// The game clock: scaled and unscaled frame time, the fixed physics step and the global time scale.
#include <cstdint>

namespace engine {

class Time {
public:
    static float DeltaTime();          // this frame's time in seconds, scaled by the time scale
    static float UnscaledDeltaTime();  // this frame's real time in seconds
    static float FixedDeltaTime();     // the physics step: 0.02 s
    static double Now();               // scaled seconds since start
    static double RealNow();           // real seconds since start
    static float TimeScale();
    // 0 stops timed play (scaled waits, timed actions, physics); 1 is normal. Negative values are refused
    // (logged) and clamp to 0.
    static void SetTimeScale(float scale);
    static int64_t FrameCount();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    // True while the engine runs the fixed steps of a frame.
    static bool InFixedStep();
};

// The clock's state, owned by the engine.
struct Clock {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    double now = 0;
    double realNow = 0;
    float timeScale = 1;
    int64_t frameCount = 0;
    int targetFrameRate = -1;
    double fixedAccumulator = 0;
    bool inFixedStep = false;
};

}  // namespace engine
