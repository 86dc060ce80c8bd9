#include "engine/render/adaptive_resolution.h"

#include <algorithm>

namespace engine {

float AdaptiveResolution::Next(double busySeconds) {
    if (minScale >= 1.0f || budget <= 0) return scale;
    smoothed = smoothed <= 0 ? busySeconds : smoothed * 0.9 + busySeconds * 0.1;
    if (busySeconds > budget) ++lateFrames;
    slowest = std::max(slowest, busySeconds);
    if (++framesInWindow < kWindowFrames) return scale;
    float next = scale;
    if (lateFrames >= 2 || smoothed > budget * 0.95) {
        next = std::max(minScale, scale - 0.1f);
        calmWindows = 0;
    } else if (slowest < budget * 0.6) {
        if (++calmWindows >= kCalmWindowsToRise) next = std::min(1.0f, scale + 0.05f);
    } else {
        calmWindows = 0;
    }
    if (next != scale) {
        scale = next;
        calmWindows = 0;
    }
    framesInWindow = 0;
    lateFrames = 0;
    slowest = 0;
    return scale;
}

}  // namespace engine
