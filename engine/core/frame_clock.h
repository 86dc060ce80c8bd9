#pragma once
// How Engine::Run times its frames: what each frame advances the clock by, and when the next frame may
// start. Kept apart from the loop so the rules can be checked with made-up clock readings.
//
// Two times per frame:
//  - the game step, which the time scale scales and the physics follows: the measured frame time clamped
//    to [0.1 ms, 0.1 s], so one long stall (a dragged window, a slow machine) never throws the physics a
//    huge step;
//  - the real (unscaled) time, which real-time waits, unscaled animation and Time::RealNow follow: the
//    monotonic clock's own reading, unclamped, so a 1 s real-time wait takes 1 s however slowly frames run.
// A fixed frame time (always when headless; on request with a window or offscreen) advances the game by
// exactly that time every frame, so the same seed and inputs replay the same game. Real time is then fixed
// too where nothing else could keep a replay exact: in unpaced headless runs (simulations, tests) and
// with a fixed frame time asked for; a paced headless run, like a device, keeps real time real.
#include <chrono>
#include <optional>

namespace engine {

struct FrameClockSettings {
    bool fixedStep = true;           // every frame advances the game by frameTime (headless, or asked for)
    bool fixedRealTime = true;       // and real time by frameTime too, instead of the monotonic clock's time
    float frameTime = 1.0f / 60.0f;  // seconds of a fixed frame, and of the first measured one
    bool paced = false;              // wait between frames (false: as fast as the machine allows)
    bool headless = true;            // paced headless frames take frameTime; windowed ones follow a rate
    // Windowed and offscreen frames follow the target frame rate; before the game sets one they follow
    // this rate. A display's vsync is not relied on: under a virtual X server or software GL the swap
    // reports success without waiting (the login screen ran at over 400 fps there).
    int defaultFrameRate = 60;
};

struct FrameTimes {
    float stepSeconds = 0;  // the game step before the time scale
    float realSeconds = 0;  // the unscaled time of this frame
};

class FrameClock {
public:
    using Steady = std::chrono::steady_clock;

    static constexpr float kMinStep = 1e-4f;  // seconds
    static constexpr float kMaxStep = 0.1f;   // seconds: a longer frame advances the game by this much

    FrameClock(const FrameClockSettings& settings, Steady::time_point start);

    // The times of the frame that begins at `now` (the time since the previous frame began).
    FrameTimes BeginFrame(Steady::time_point now);
    // When the frame after the one that began last may begin, seen at `now` (after that frame's work);
    // none when it may begin at once. `targetFrameRate` is the game's (Time::TargetFrameRate, 0 or
    // less for none). A frame that ran late does not make the next ones hurry to catch up.
    std::optional<Steady::time_point> NextFrameStart(Steady::time_point now, int targetFrameRate);
    // Seconds from one frame's start to the next when frames keep to time, paced or not: the frame time
    // headless, else the target rate's period (the default rate before the game sets one); 0 for none.
    float Period(int targetFrameRate) const;

private:
    FrameClockSettings settings;
    Steady::time_point lastBegin;
    Steady::time_point nextStart;
    bool first = true;
};

}  // namespace engine
