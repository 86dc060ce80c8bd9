#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

using namespace engine;

TEST(Mesh, BevelledBoxKeepsItsSizeAndHasUnitNormals) {
    const Vec3 size{1, 2, 0.5f};
    auto box = Mesh::Box(size, 0.1f, 3);
    EXPECT_NEAR(box->BoundsMin().x, -0.5f, 1e-5f);
    EXPECT_NEAR(box->BoundsMax().y, 1.0f, 1e-5f);
    EXPECT_NEAR(box->BoundsMax().z, 0.25f, 1e-5f);
    for (const MeshVertex& v : box->vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    ASSERT_EQ(box->indices.size() % 3, 0u);
    for (uint32_t i : box->indices) ASSERT_LT(i, box->vertices.size());
}

TEST(Mesh, BoxTrianglesFaceOutwards) {
    for (float bevel : {0.0f, 0.08f, 0.5f}) {
        auto box = Mesh::Box({1, 1, 1}, bevel, 3);
        int outward = 0, degenerate = 0;
        for (size_t t = 0; t < box->indices.size(); t += 3) {
            const Vec3 a = box->vertices[box->indices[t]].position;
            const Vec3 b = box->vertices[box->indices[t + 1]].position;
            const Vec3 c = box->vertices[box->indices[t + 2]].position;
            const Vec3 n = glm::cross(b - a, c - a);
            if (glm::length(n) < 1e-9f) {
                ++degenerate;  // a triangle of no area has no side to face
                continue;
            }
            if (glm::dot(n, (a + b + c) / 3.0f) > 0) ++outward;
        }
        EXPECT_EQ(outward + degenerate, static_cast<int>(box->indices.size() / 3)) << "bevel " << bevel;
    }
}

TEST(Mesh, RoundedEdgeNormalsLeanBetweenTheFaces) {
    auto box = Mesh::Box({1, 1, 1}, 0.2f, 4);
    // A vertex on the middle of the rounded top-far edge points halfway between up and forward.
    bool found = false;
    for (const MeshVertex& v : box->vertices) {
        if (std::abs(v.normal.x) < 1e-4f && v.normal.y > 0.65f && v.normal.z > 0.65f) {
            EXPECT_NEAR(v.normal.y, v.normal.z, 1e-4f);
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST(Mesh, PlaneAndQuadFaceTheirDocumentedAxes) {
    auto plane = Mesh::Plane({4, 10});
    EXPECT_NEAR(plane->BoundsMax().x - plane->BoundsMin().x, 4, 1e-6f);
    EXPECT_NEAR(plane->BoundsMax().z - plane->BoundsMin().z, 10, 1e-6f);
    auto quad = Mesh::Quad({2, 1});
    struct Case {
        std::shared_ptr<Mesh> mesh;
        Vec3 front;
    };
    for (const Case& c : {Case{plane, {0, 1, 0}}, Case{quad, {0, 0, -1}}}) {
        const auto& v = c.mesh->vertices;
        const auto& i = c.mesh->indices;
        const Vec3 n = glm::cross(v[i[1]].position - v[i[0]].position, v[i[2]].position - v[i[0]].position);
        EXPECT_GT(glm::dot(n, c.front), 0);
    }
}

TEST(Mesh, MarkChangedRecomputesBoundsAndBumpsTheVersion) {
    auto quad = Mesh::Quad();
    const uint64_t before = quad->Version();
    for (MeshVertex& v : quad->vertices) v.position *= 3.0f;
    quad->MarkChanged();
    EXPECT_GT(quad->Version(), before);
    EXPECT_NEAR(quad->BoundsMax().x, 1.5f, 1e-6f);
    EXPECT_NE(Mesh::Quad()->Id(), quad->Id());
}

namespace {
bool Near(const Vec3& a, const Vec3& b, float tolerance) { return glm::length(a - b) <= tolerance; }
}  // namespace

// Boxes flat, rounded a little, rounded into a sphere, and rounded across their thinnest side: each is one
// closed surface (every edge shared by two triangles that run along it in opposite directions), wound
// outwards, with every vertex on the rounded box: its radius out from the box shrunk by the radius, along
// its normal.
TEST(Mesh, BoxIsOneClosedSurfaceOfTheRoundedBoxWoundOutwards) {
    const struct {
        const char* what;
        Vec3 size;
        float radius;
        int segments;
    } cases[] = {
        {"a cube's rounding", {1, 1, 1}, 0.14f, 2},
        {"in one segment", {1, 1, 1}, 0.14f, 1},
        {"of three sizes", {2, 0.6f, 1.4f}, 0.25f, 3},
        {"sharp: six flat faces", {1, 1, 1}, 0, 2},
        {"a sphere: no flat and no straight edge left", {1, 1, 1}, 0.5f, 2},
        {"rounded across its height: no side faces and no upright edges", {1, 0.4f, 1}, 0.2f, 2},
    };
    for (const auto& c : cases) {
        const auto box = Mesh::Box(c.size, c.radius, c.segments);
        ASSERT_FALSE(box->indices.empty()) << c.what;
        const Vec3 half = c.size * 0.5f, inner = half - Vec3(c.radius);
        EXPECT_TRUE(Near(box->BoundsMax(), half, 1e-5f) && Near(box->BoundsMin(), -half, 1e-5f)) << c.what;
        for (const MeshVertex& v : box->vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-5f) << c.what;
            const Vec3 core = glm::clamp(v.position, -inner, inner);
            EXPECT_TRUE(Near(v.position, core + v.normal * c.radius, 1e-5f)) << c.what;
            EXPECT_TRUE(v.uv.x >= -1e-5f && v.uv.x <= 1 + 1e-5f && v.uv.y >= -1e-5f && v.uv.y <= 1 + 1e-5f) << c.what;
        }
        // Edges by their end points' exact positions: a crack of one bit would show as a pixel of sky.
        std::map<std::pair<std::array<float, 3>, std::array<float, 3>>, int> runs;
        auto key = [&](uint32_t i) {
            const Vec3 p = box->vertices[i].position;
            return std::array<float, 3>{p.x, p.y, p.z};
        };
        size_t inwards = 0;
        for (size_t t = 0; t < box->indices.size(); t += 3) {
            const uint32_t i[3] = {box->indices[t], box->indices[t + 1], box->indices[t + 2]};
            const Vec3 a = box->vertices[i[0]].position, b = box->vertices[i[1]].position, c3 = box->vertices[i[2]].position;
            const Vec3 n = glm::cross(b - a, c3 - a);
            inwards += !(glm::length(n) > 1e-9f && glm::dot(n, (a + b + c3) / 3.0f) > 0);
            for (int e = 0; e < 3; ++e) ++runs[{key(i[e]), key(i[(e + 1) % 3])}];
        }
        EXPECT_EQ(inwards, 0u) << c.what;
        size_t open = 0;
        for (const auto& [edge, count] : runs)
            open += count != 1 || runs.count({edge.second, edge.first}) == 0 || runs.at({edge.second, edge.first}) != 1;
        EXPECT_EQ(open, 0u) << c.what;
    }
}

// An edge turns in 2 * segments steps evenly spaced over the flat of each face's bevel zone: seen along the
// edge, a normal leans (1, k / segments) from the nearer face, k from 0 to segments. The corners take no
// more triangles than the rows of those steps need.
TEST(Mesh, BoxEdgesTurnInStepsEvenOverTheBevelZone) {
    const struct {
        int segments;
        size_t triangles;  // 12 on the faces, 48 * segments round the edges, 32 * segments^2 in the corners
    } cases[] = {{1, 92}, {2, 236}, {3, 444}};
    for (const auto& c : cases) {
        const auto box = Mesh::Box({1, 1.2f, 0.8f}, 0.15f, c.segments);
        EXPECT_EQ(box->indices.size() / 3, c.triangles) << c.segments;
        size_t onEdges = 0;
        for (const MeshVertex& v : box->vertices) {
            const Vec3 a = glm::abs(v.normal);
            const int zeros = (a.x < 1e-6f) + (a.y < 1e-6f) + (a.z < 1e-6f);
            if (zeros != 1) continue;  // on a flat face or inside a corner
            ++onEdges;
            const float larger = std::max({a.x, a.y, a.z}), smaller = a.x + a.y + a.z - larger;
            const float k = smaller / larger * static_cast<float>(c.segments);
            EXPECT_NEAR(k, std::round(k), 1e-4f) << c.segments << ": a step off the even spacing";
        }
        // Each of the 2 * segments - 1 steps inside an edge: at both ends of the edge's strip and on the rims
        // of the two corners there.
        EXPECT_EQ(onEdges, 12u * 4 * (2 * c.segments - 1)) << c.segments;
    }
}
