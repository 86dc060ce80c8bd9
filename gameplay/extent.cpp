#include "gameplay/extent.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

namespace {

// A whole number with "," between groups of three digits.
std::string Grouped(int64_t value) {
    const std::string digits = fmt::format("{}", value < 0 ? -value : value);
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

}  // namespace

float Extent::Remap(float from, float fromMin, float fromMax, float toMin, float toMax) {
    return (from - fromMin) / (fromMax - fromMin) * (toMax - toMin) + toMin;
}

engine::Vec3 Extent::Parabola(const engine::Vec3& start, const engine::Vec3& end, float height, float t) {
    const float c = std::clamp(t, 0.0f, 1.0f);
    const float arc = 4 * height * t - 4 * height * t * t;
    return {start.x + (end.x - start.x) * c, start.y + (end.y - start.y) * c + arc, start.z + (end.z - start.z) * c};
}

std::string Extent::FormatNumber(int32_t num) {
    if (num >= 100000) return FormatNumber(num / 1000) + "K";
    if (num >= 10000) {
        // Thousands with at most one decimal, rounded half away from zero on the exact decimal value
        // and without a trailing ".0". Integer arithmetic keeps 12350 at "12.4", which binary
        // floating point would not promise.
        const int tenths = (num + 50) / 100;
        if (tenths % 10 == 0) return fmt::format("{}K", tenths / 10);
        return fmt::format("{}.{}K", tenths / 10, tenths % 10);
    }
    return Grouped(num);
}

void Extent::ClearTransform(engine::Transform& transform) {
    // Destruction waits for the end of the frame, so the child list stays the same during the loop.
    for (int i = 0; i < transform.ChildCount(); ++i) engine::GameObject::Destroy(&transform.GetChild(i)->Owner());
}
