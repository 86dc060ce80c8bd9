#pragma once
// Stops timed play while status popups are up. Each holder lowers the engine's time scale by 1 (never
// below 0); when the last holder lets go, the time scale goes back to exactly what it was before the
// first one took hold, whatever order the holders went in.
namespace ZenkoSDK {

class TimeScaleHold {
public:
    static void Acquire();
    // Ignored (logged) when nobody holds.
    static void Release();
    static int Holders();
    // Forgets every holder without touching the time scale (a new engine in tests).
    static void Reset();
};

}  // namespace ZenkoSDK
