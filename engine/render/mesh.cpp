#include "engine/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {
namespace {
std::atomic<uint64_t> nextMeshId{1};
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
    const int steps = 2 * segments;  // round an edge, from one face to the next
    // The box shrunk by the radius: each point of the surface is a point of it plus the normal times
    // the radius.
    const Vec3 inner = half - Vec3(radius);
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const Vec3 span = glm::max(half, Vec3(1e-6f)) * 2.0f;

    auto add = [&](const Vec3& core, const Vec3& normal) {
        // The uv across the face the normal leans to most, of the point where the ray from the core
        // along the normal meets that face's plane.
        const Vec3 reach = glm::abs(normal);
        const int axis = reach.x >= reach.y && reach.x >= reach.z ? 0 : (reach.y >= reach.z ? 1 : 2);
        const float sign = normal[axis] < 0 ? -1.0f : 1.0f;
        const Vec3 onFace = core + normal * (radius / reach[axis]);
        Vec2 uv;
        if (axis == 0)
            uv = {sign * onFace.z / span.z + 0.5f, onFace.y / span.y + 0.5f};
        else if (axis == 1)
            uv = {onFace.x / span.x + 0.5f, sign * onFace.z / span.z + 0.5f};
        else
            uv = {-sign * onFace.x / span.x + 0.5f, onFace.y / span.y + 0.5f};
        mesh->vertices.push_back({core + normal * radius, normal, uv});
        return static_cast<uint32_t>(mesh->vertices.size() - 1);
    };
    // Wound to face along `out`, a direction away from the box there.
    auto triangle = [&](uint32_t a, uint32_t b, uint32_t c, const Vec3& out) {
        const Vec3 pa = mesh->vertices[a].position, pb = mesh->vertices[b].position, pc = mesh->vertices[c].position;
        if (glm::dot(glm::cross(pb - pa, pc - pa), out) >= 0)
            mesh->indices.insert(mesh->indices.end(), {a, b, c});
        else
            mesh->indices.insert(mesh->indices.end(), {a, c, b});
    };
    // How far step k of `steps` leans towards the face it turns to: the steps are evenly spaced over the
    // flat of each face's bevel zone as seen from the rounding's centre. An edge and the corner beside it
    // take the same weights through the same arithmetic, so they meet at the same points to the bit.
    auto lean = [&](int k) { return std::min(1.0f, static_cast<float>(k) / static_cast<float>(segments)); };

    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        if (inner[u] <= 0 || inner[v] <= 0) continue;  // the rounding leaves no flat here
        for (const float sign : {-1.0f, 1.0f}) {
            const Vec3 n = axes[axis] * sign;
            uint32_t corner[4];
            int i = 0;
            for (const float su : {-1.0f, 1.0f})
                for (const float sv : {-1.0f, 1.0f})
                    corner[i++] = add(n * inner[axis] + axes[u] * (su * inner[u]) + axes[v] * (sv * inner[v]), n);
            triangle(corner[0], corner[1], corner[3], n);
            triangle(corner[0], corner[3], corner[2], n);
        }
    }
    if (radius <= 0) {
        mesh->MarkChanged();
        return mesh;
    }
    // Edges: a strip along `along`, turning from the face of axis a to the face of axis b.
    for (int along = 0; along < 3; ++along) {
        if (inner[along] <= 0) continue;
        const int a = (along + 1) % 3, b = (along + 2) % 3;
        for (const float sa : {-1.0f, 1.0f})
            for (const float sb : {-1.0f, 1.0f}) {
                const Vec3 middle = axes[a] * (sa * inner[a]) + axes[b] * (sb * inner[b]);
                const auto first = static_cast<uint32_t>(mesh->vertices.size());
                for (int k = 0; k <= steps; ++k) {
                    const Vec3 normal = glm::normalize(axes[a] * (sa * lean(steps - k)) + axes[b] * (sb * lean(k)));
                    add(middle - axes[along] * inner[along], normal);
                    add(middle + axes[along] * inner[along], normal);
                }
                for (int k = 0; k < steps; ++k) {
                    const uint32_t p = first + 2 * static_cast<uint32_t>(k);
                    const Vec3 out = mesh->vertices[p].normal + mesh->vertices[p + 2].normal;
                    triangle(p, p + 1, p + 3, out);
                    triangle(p, p + 3, p + 2, out);
                }
            }
    }
    // Corners: the eighth of a sphere between three faces, as a triangular grid whose rows follow the
    // steps of the edges around it.
    for (const float sx : {-1.0f, 1.0f})
        for (const float sy : {-1.0f, 1.0f})
            for (const float sz : {-1.0f, 1.0f}) {
                const Vec3 core(sx * inner.x, sy * inner.y, sz * inner.z);
                const auto first = static_cast<uint32_t>(mesh->vertices.size());
                for (int i = 0; i <= steps; ++i)
                    for (int j = 0; i + j <= steps; ++j)
                        add(core, glm::normalize(Vec3(sx * lean(i), sy * lean(j), sz * lean(steps - i - j))));
                // Point (i, j), j <= steps - i: row i follows rows 0 to i - 1 of steps + 1, steps, ... points.
                auto at = [&](int i, int j) { return first + static_cast<uint32_t>(i * (steps + 1) - i * (i - 1) / 2 + j); };
                const Vec3 out(sx, sy, sz);
                for (int i = 0; i < steps; ++i)
                    for (int j = 0; i + j < steps; ++j) {
                        triangle(at(i, j), at(i + 1, j), at(i, j + 1), out);
                        if (i + j + 1 < steps) triangle(at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), out);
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
