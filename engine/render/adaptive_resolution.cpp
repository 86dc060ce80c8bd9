/*
 * Next turns frame times into a scale: it gathers frames into a window, stores the window's
 * slowest frame in a ring of costs per whole scale, then steps down, steps up or stays. Hold
 * bypasses all of this for good.
 */
#include "engine/render/adaptive_resolution.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

namespace engine {

// Rounds rather than truncates, because repeated float steps drift: 0.7999 still gives level 16.
// The clamp keeps the array index valid.
int AdaptiveResolution::Level(float s) { return std::clamp(static_cast<int>(std::lround(s * 20.0f)), 0, kLevels - 1); }

double AdaptiveResolution::RecentHeavyFrame() const {
    // Works on a copy, since partial sorting would break the ring's order. Unfilled slots are 0,
    // so the result is 0 until three windows are stored.
    double heaviest[kMemoryWindows];
    std::copy(std::begin(heavyWindows), std::end(heavyWindows), heaviest);
    std::nth_element(heaviest, heaviest + kHeavyWindowsIgnored, heaviest + kMemoryWindows, std::greater<>());
    return heaviest[kHeavyWindowsIgnored];
}

void AdaptiveResolution::Hold(float s) {
    scale = std::clamp(s, minScale, maxScale);
    held = true;
}

float AdaptiveResolution::Next(double busySeconds) {
    if (held || minScale >= maxScale || budget <= 0) return scale;
    ++frames;
    if (uncounted > 0) {
        --uncounted;
        return scale;
    }
    smoothed = smoothed <= 0 ? busySeconds : smoothed * 0.9 + busySeconds * 0.1;
    if (busySeconds > budget * kLateShare) ++lateFrames;
    slowest = std::max(slowest, busySeconds);
    // A second late frame ends the window at once: waiting out the rest of it would show the player
    // every late frame still to come at this scale.
    if (++framesInWindow < kWindowFrames && lateFrames < kLateFramesToDrop) return scale;
    // The scale holds for the whole window: its slowest frame, per whole scale.
    heavyWindows[nextMemory] = slowest / (static_cast<double>(scale) * scale);
    nextMemory = (nextMemory + 1) % kMemoryWindows;
    float next = scale;
    const double recentHeavy = RecentHeavyFrame();
    const bool heavyFramesLate = recentHeavy * scale * scale > budget * kLateShare;
    if (lateFrames >= kLateFramesToDrop || smoothed > budget * 0.95 || heavyFramesLate) {
        next = std::max(minScale, scale - 0.1f);
        calmWindows = 0;
        if (next != scale) {
            const int level = Level(scale);
            // Waits at one level run 300, 600, 1200, 2400, then 3600 frames. At the lowest scale
            // nothing is left, so no wait is recorded.
            waitFrames[level] = waitFrames[level] ? std::min(waitFrames[level] * 2, kLongestWaitFrames) : kFirstWaitFrames;
            waitUntil[level] = frames + waitFrames[level];
        }
    } else if (slowest < budget * 0.6) {
        const float up = std::min(maxScale, scale + 0.05f);
        const bool heavyFramesFit = recentHeavy * up * up <= budget * kRoomForStep;
        // The count comes first so it grows even while the other conditions block the step; the
        // rise then comes in the first calm window that meets them.
        if (++calmWindows >= kCalmWindowsToRise && frames >= waitUntil[Level(up)] && heavyFramesFit) next = up;
    } else {
        calmWindows = 0;
    }
    if (next != scale) {
        scale = next;
        calmWindows = 0;
        uncounted = kFramesAfterStepUncounted;
    }
    framesInWindow = 0;
    lateFrames = 0;
    slowest = 0;
    return scale;
}

}  // namespace engine
