#include "engine/render/facing_triangles.h"

#include "engine/render/mesh.h"

#include <algorithm>

namespace engine {
namespace {
// A triangle whose plane the eye lies this far behind, per unit of distance (about a twentieth of a degree
// from edge-on), still counts as seen: the rasteriser's own test works in rounded screen coordinates.
constexpr float kEdgeOnSlack = 1e-3f;

// Corners this close to the shader's half-way height count as on both sides: the blend between three
// heights over a half rounds to over a half only when they clear it by more than the rounding.
constexpr float kTopMargin = 1e-4f;

FacingTriangles::Colour ColourOf(float upA, float upB, float upC) {
    const float lowest = std::min({upA, upB, upC}), highest = std::max({upA, upB, upC});
    if (lowest > 0.5f + kTopMargin) return FacingTriangles::Colour::Top;
    if (highest < 0.5f - kTopMargin) return FacingTriangles::Colour::Own;
    return FacingTriangles::Colour::Both;
}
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
        const Colour colour = ColourOf(mesh.vertices[ia].normal.y, mesh.vertices[ib].normal.y, mesh.vertices[ic].normal.y);
        out.triangles.push_back({n / length, glm::dot(n / length, a), ia, ib, ic, colour});
    }
    out.kept = true;
    out.centre = (mesh.BoundsMin() + mesh.BoundsMax()) * 0.5f;
    out.radius = glm::length(mesh.BoundsMax() - mesh.BoundsMin()) * 0.5f;
    return out;
}

template <typename Seen>
void FacingTriangles::Pick(std::vector<uint32_t>& out, Seen seen) const {
    for (const Triangle& t : triangles)
        if (seen(t)) out.insert(out.end(), {t.a, t.b, t.c});
}

auto FacingTriangles::FacesEye(const Vec3& eye) const {
    const float slack = kEdgeOnSlack * (glm::distance(eye, centre) + radius);
    return [eye, slack](const Triangle& t) { return glm::dot(t.normal, eye) - t.distance > -slack; };
}

void FacingTriangles::SeenFrom(const Vec3& eye, std::vector<uint32_t>& out) const {
    out.clear();
    Pick(out, FacesEye(eye));
}

void FacingTriangles::SeenFromByColour(const Vec3& eye, std::vector<uint32_t>& out, std::array<size_t, kColours>& ends) const {
    const auto faces = FacesEye(eye);
    out.clear();
    for (size_t run = 0; run < kColours; ++run) {
        const auto colour = static_cast<Colour>(run);
        Pick(out, [&](const Triangle& t) { return t.colour == colour && faces(t); });
        ends[run] = out.size();
    }
}

void FacingTriangles::SeenAlong(const Vec3& direction, std::vector<uint32_t>& out) const {
    const float length = glm::length(direction);
    const Vec3 toViewer = length > 0 ? -direction / length : Vec3(0);
    out.clear();
    Pick(out, [&](const Triangle& t) { return length <= 0 || glm::dot(t.normal, toViewer) > -kEdgeOnSlack; });
}

}  // namespace engine
