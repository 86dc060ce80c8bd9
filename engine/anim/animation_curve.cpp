/*
 * Builds keyframe curves and reads their value at a given time. The list constructor and the
 * factories all go through AddKey, whose ordering lets Evaluate find the span around a time by
 * binary search.
 */
#include "engine/anim/animation_curve.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> newKeys) {
    for (const Keyframe& k : newKeys) AddKey(k);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    AnimationCurve c;
    c.AddKey(t0, v0, Ease::Linear);
    c.AddKey(t1, v1, Ease::Linear);
    return c;
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    AnimationCurve c;
    c.AddKey(t0, v0, Ease::Smooth);
    c.AddKey(t1, v1, Ease::Smooth);
    return c;
}

AnimationCurve AnimationCurve::Constant(float value) {
    AnimationCurve c;
    c.AddKey(0, value);
    return c;
}

void AnimationCurve::AddKey(float time, float value, Ease ease) {
    // The first key at or after `time` is either the one to overwrite or the place where an insert
    // keeps the order.
    auto it = std::lower_bound(keys.begin(), keys.end(), time, [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys.end() && it->time == time) {
        *it = {time, value, ease};
        return;
    }
    keys.insert(it, {time, value, ease});
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The first key after `time`; there is one before it because of the checks above.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    // The divisor is not 0 because AddKey keeps key times distinct. Keys (1, 10) and (3, 20) read
    // at 2.5 give u = 0.75, and 17.5 if the ease leaves u unchanged.
    const float u = (time - a.time) / (b.time - a.time);
    return a.value + (b.value - a.value) * ApplyEase(a.ease, u);
}

}  // namespace engine
