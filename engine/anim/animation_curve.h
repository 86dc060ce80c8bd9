#pragma once
// A float curve over time made of keyframes. Between two keys the value moves from the first key's value
// to the second's along the first key's ease; before the first key and after the last the curve holds
// the end values. An empty curve reads 0.
#include "engine/anim/ease.h"

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;  // seconds from the start of the clip
    float value = 0;
    Ease ease = Ease::Linear;  // shape of the span from this key to the next
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Two-key curves, the common case: from `v0` at `t0` to `v1` at `t1`.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float value);

    // Inserts a key, keeping keys ordered by time; a key at the time of an existing one replaces it.
    void AddKey(float time, float value, Ease ease = Ease::Linear);
    void AddKey(const Keyframe& key) { AddKey(key.time, key.value, key.ease); }
    float Evaluate(float time) const;

    const std::vector<Keyframe>& Keys() const { return keys; }
    bool Empty() const { return keys.empty(); }
    // Time of the last key (0 for an empty curve).
    float EndTime() const { return keys.empty() ? 0.0f : keys.back().time; }

private:
    std::vector<Keyframe> keys;  // ordered by time, no two at the same time
};

}  // namespace engine
