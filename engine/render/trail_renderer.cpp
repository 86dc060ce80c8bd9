/*
 * Ages out old points first, even while not emitting, then records the object's position once it
 * is at least minVertexDistance from the newest point.
 */
#include "engine/render/trail_renderer.h"

#include "engine/core/time.h"

namespace engine {

void TrailRenderer::OnLateUpdate() {
    const double now = Time::Now();
    std::erase_if(points, [&](const TrailPoint& p) { return now - p.time > time; });
    if (!emitting) return;
    const Vec3 position = GetTransform().Position();
    if (!points.empty() && glm::distance(points.back().position, position) < minVertexDistance) {
        return;
    }
    points.push_back({position, now});
}

}  // namespace engine
