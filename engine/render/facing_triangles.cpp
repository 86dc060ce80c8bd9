#include "engine/render/facing_triangles.h"

#include "engine/render/mesh.h"

#include <algorithm>

namespace engine {
namespace {
// A triangle whose plane the eye lies this far behind, per unit of distance (about a twentieth of a degree
// from edge-on), still counts as seen: the rasteriser's own test works in rounded screen coordinates.
constexpr float kEdgeOnSlack = 1e-3f;
}  // namespace

FacingTriangles FacingTriangles::Of(const Mesh& mesh) {
    FacingTriangles out;
    if (mesh.indices.size() < 3 * kFewestTriangles || mesh.indices.size() % 3 != 0) return out;
    out.triangles.reserve(mesh.indices.size() / 3);
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const uint32_t ia = mesh.indices[i], ib = mesh.indices[i + 1], ic = mesh.indices[i + 2];
        if (std::max({ia, ib, ic}) >= mesh.vertices.size()) return FacingTriangles{};
        const Vec3 a = mesh.vertices[ia].position, b = mesh.vertices[ib].position, c = mesh.vertices[ic].position;
        const Vec3 n = glm::cross(b - a, c - a);
        const float length = glm::length(n);
        if (length < 1e-12f) continue;  // covers no pixel from anywhere
        out.triangles.push_back({n / length, glm::dot(n / length, a), ia, ib, ic});
    }
    out.kept = true;
    out.centre = (mesh.BoundsMin() + mesh.BoundsMax()) * 0.5f;
    out.radius = glm::length(mesh.BoundsMax() - mesh.BoundsMin()) * 0.5f;
    return out;
}

template <typename Seen>
void FacingTriangles::Pick(std::vector<uint32_t>& out, Seen seen) const {
    out.clear();
    for (const Triangle& t : triangles)
        if (seen(t)) out.insert(out.end(), {t.a, t.b, t.c});
}

void FacingTriangles::SeenFrom(const Vec3& eye, std::vector<uint32_t>& out) const {
    const float slack = kEdgeOnSlack * (glm::distance(eye, centre) + radius);
    Pick(out, [&](const Triangle& t) { return glm::dot(t.normal, eye) - t.distance > -slack; });
}

void FacingTriangles::SeenAlong(const Vec3& direction, std::vector<uint32_t>& out) const {
    const float length = glm::length(direction);
    const Vec3 toViewer = length > 0 ? -direction / length : Vec3(0);
    Pick(out, [&](const Triangle& t) { return length <= 0 || glm::dot(t.normal, toViewer) > -kEdgeOnSlack; });
}

}  // namespace engine
