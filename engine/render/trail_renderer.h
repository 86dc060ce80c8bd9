#pragma once
// A ribbon left behind by a moving object (a launched cube): the object's positions over the last
// `time` seconds of scaled time, recorded after each frame's movement, drawn as a camera-facing strip
// that narrows and fades towards its tail. Works headless (the points are recorded, nothing is drawn).
#include "engine/core/component.h"
#include "engine/core/math.h"

#include <vector>

namespace engine {

struct TrailPoint {
    Vec3 position;
    double time;  // Time::Now() when recorded
};

// Final: the renderer finds it among all components by its exact type.
class TrailRenderer final : public Component {
public:
    // Forgets every point: the next one starts a new trail (a cube back in the pool leaves no streak).
    void Clear() { points.clear(); }
    const std::vector<TrailPoint>& Points() const { return points; }

    float time = 0.35f;               // seconds a point stays
    float startWidth = 0.6f;          // world units at the head
    float endWidth = 0.0f;            // world units at the tail
    Color color{1, 1, 1, 0.6f};       // at the head; the tail fades to alpha 0
    float minVertexDistance = 0.05f;  // world units between recorded points
    bool emitting = true;             // false: no new points; the old ones still expire

    void OnLateUpdate() override;
    void OnDisable() override { Clear(); }

private:
    std::vector<TrailPoint> points;
};

}  // namespace engine
