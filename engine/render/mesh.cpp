#include "engine/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {
namespace {
std::atomic<uint64_t> nextMeshId{1};

// The sample positions along one side of a box face, from -half to +half: the bevel zones at both ends
// are sampled in `segments` steps, the flat middle is a single span.
std::vector<float> FaceSamples(float half, float radius, int segments) {
    std::vector<float> out;
    if (radius <= 0) return {-half, half};
    for (int k = 0; k <= segments; ++k) out.push_back(-half + radius * static_cast<float>(k) / static_cast<float>(segments));
    for (int k = 0; k <= segments; ++k)
        out.push_back(half - radius + radius * static_cast<float>(k) / static_cast<float>(segments));
    return out;
}
}  // namespace

Mesh::Mesh() : id(nextMeshId++) {}

void Mesh::MarkChanged() {
    ++version;
    if (vertices.empty()) {
        boundsMin = boundsMax = Vec3(0);
        return;
    }
    boundsMin = boundsMax = vertices.front().position;
    for (const MeshVertex& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

std::shared_ptr<Mesh> Mesh::Box(const Vec3& size, float bevelRadius, int bevelSegments) {
    auto mesh = std::make_shared<Mesh>();
    const Vec3 half = glm::abs(size) * 0.5f;
    const float radius = std::clamp(bevelRadius, 0.0f, std::min({half.x, half.y, half.z}));
    const int segments = std::max(1, bevelSegments);
    const Vec3 innerHalf = half - Vec3(radius);

    struct Face {
        Vec3 n, u, v;
    };
    // u is to the right and v up as a viewer outside the face sees it; in the left-handed frame that
    // makes u x v = -n, so the grid's triangles are taken as (a, c, b) to face outwards.
    const Face faces[6] = {
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    for (const Face& f : faces) {
        const float hn = glm::dot(glm::abs(f.n), half);
        const float hu = glm::dot(glm::abs(f.u), half);
        const float hv = glm::dot(glm::abs(f.v), half);
        const std::vector<float> us = FaceSamples(hu, radius, segments);
        const std::vector<float> vs = FaceSamples(hv, radius, segments);
        const auto base = static_cast<uint32_t>(mesh->vertices.size());
        for (float b : vs)
            for (float a : us) {
                const Vec3 onBox = f.n * hn + f.u * a + f.v * b;
                const Vec3 inner = glm::clamp(onBox, -innerHalf, innerHalf);
                const Vec3 out = onBox - inner;
                const float len = glm::length(out);
                const Vec3 normal = (radius > 0 && len > 1e-6f) ? out / len : f.n;
                const Vec3 position = radius > 0 ? inner + normal * radius : onBox;
                mesh->vertices.push_back({position, normal, {(a + hu) / (2 * hu), (b + hv) / (2 * hv)}});
            }
        const auto nu = static_cast<uint32_t>(us.size());
        const auto nv = static_cast<uint32_t>(vs.size());
        for (uint32_t j = 0; j + 1 < nv; ++j)
            for (uint32_t i = 0; i + 1 < nu; ++i) {
                const uint32_t a = base + j * nu + i, b = a + 1, c = a + nu + 1, d = a + nu;
                mesh->indices.insert(mesh->indices.end(), {a, c, b, a, d, c});
            }
    }
    mesh->MarkChanged();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Plane(const Vec2& size) {
    auto mesh = std::make_shared<Mesh>();
    const float hx = size.x * 0.5f, hz = size.y * 0.5f;
    const Vec3 up{0, 1, 0};
    mesh->vertices = {
        {{-hx, 0, -hz}, up, {0, 0}}, {{hx, 0, -hz}, up, {1, 0}}, {{hx, 0, hz}, up, {1, 1}}, {{-hx, 0, hz}, up, {0, 1}}};
    mesh->indices = {0, 2, 1, 0, 3, 2};
    mesh->MarkChanged();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Quad(const Vec2& size) {
    auto mesh = std::make_shared<Mesh>();
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    const Vec3 front{0, 0, -1};
    mesh->vertices = {{{-hx, -hy, 0}, front, {0, 0}},
                      {{hx, -hy, 0}, front, {1, 0}},
                      {{hx, hy, 0}, front, {1, 1}},
                      {{-hx, hy, 0}, front, {0, 1}}};
    mesh->indices = {0, 2, 1, 0, 3, 2};
    mesh->MarkChanged();
    return mesh;
}

}  // namespace engine
