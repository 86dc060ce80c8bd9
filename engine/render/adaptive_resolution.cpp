#include "engine/render/adaptive_resolution.h"

#include <algorithm>

namespace engine {

float AdaptiveResolution::Next(double busySeconds) {
    if (minScale >= 1.0f || budget <= 0) return scale;
    smoothed = smoothed <= 0 ? busySeconds : smoothed * 0.9 + busySeconds * 0.1;
    if (++framesAtScale < 20) return scale;
    float next = scale;
    if (smoothed > budget * 0.95)
        next = std::max(minScale, scale - 0.1f);
    else if (smoothed < budget * 0.6)
        next = std::min(1.0f, scale + 0.05f);
    if (next != scale) {
        scale = next;
        framesAtScale = 0;
    }
    return scale;
}

}  // namespace engine
