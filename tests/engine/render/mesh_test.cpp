#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <cmath>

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
                ++degenerate;  // the corners of a fully rounded box collapse some quads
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
