#include "engine/render/facing_triangles.h"

#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <tuple>

using namespace engine;

namespace {
using TriangleKey = std::tuple<uint32_t, uint32_t, uint32_t>;

// The triangles of `indices`, which must come in the order they have in `mesh`.
std::vector<TriangleKey> TrianglesIn(const std::vector<uint32_t>& indices) {
    std::vector<TriangleKey> out;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) out.emplace_back(indices[i], indices[i + 1], indices[i + 2]);
    return out;
}

// What the back-face test keeps: `front` tells a triangle of some area (its normal given) that shows its front.
template <typename Front>
std::vector<TriangleKey> Kept(const Mesh& mesh, Front front) {
    std::vector<TriangleKey> out;
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const Vec3 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
                   c = mesh.vertices[mesh.indices[i + 2]].position;
        const Vec3 n = glm::cross(b - a, c - a);
        if (glm::length(n) > 1e-9f && front(n, a)) out.emplace_back(mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]);
    }
    return out;
}

// `picked` holds every triangle of `kept` and none beyond `nearlyKept` (those seen all but edge-on too), in
// the mesh's order.
void ExpectBetween(const std::vector<TriangleKey>& picked, const std::vector<TriangleKey>& kept,
                   const std::vector<TriangleKey>& nearlyKept, const Mesh& mesh, const char* what) {
    const std::set<TriangleKey> pickedSet(picked.begin(), picked.end()), nearlySet(nearlyKept.begin(), nearlyKept.end());
    for (const TriangleKey& t : kept) ASSERT_TRUE(pickedSet.count(t)) << what << ": a triangle the rasteriser draws is missing";
    for (const TriangleKey& t : picked) ASSERT_TRUE(nearlySet.count(t)) << what << ": a triangle turned away is sent";
    std::vector<TriangleKey> inOrder;
    for (const TriangleKey& t : TrianglesIn(mesh.indices))
        if (pickedSet.count(t)) inOrder.push_back(t);
    EXPECT_EQ(picked, inOrder) << what << ": the mesh's order is kept";
}

const struct {
    float radius;
    int steps;
} kBoxes[] = {{0.14f, 2}, {0.14f, 1}, {0.03f, 4}, {0.5f, 3}};  // 0.5: fully round
}  // namespace

// From eyes all around a box, also in the plane of its faces (where triangles are seen edge-on), the
// triangles picked are those the back-face test keeps, in the mesh's order.
TEST(FacingTriangles, FromAnEyeThePickedAreTheTrianglesWhoseFrontItSees) {
    for (const auto& box : kBoxes) {
        const auto mesh = Mesh::Box({1, 1.2f, 0.8f}, box.radius, box.steps);
        const FacingTriangles facing = FacingTriangles::Of(*mesh);
        ASSERT_TRUE(facing.Kept());
        std::vector<uint32_t> picked;
        int eyes = 0;
        for (float x = -6; x <= 6; x += 1.5f)
            for (float y = -6; y <= 6; y += 1.5f)
                for (float z = -6; z <= 6; z += 1.5f) {
                    const Vec3 eye = (++eyes % 3 == 0) ? Vec3(x, 0.6f, z) : Vec3(x, y, z);  // 0.6: the top's plane
                    facing.SeenFrom(eye, picked);
                    const auto towards = [&](Vec3 n, Vec3 a, float slack) {
                        return glm::dot(glm::normalize(n), eye - a) > -slack * glm::length(eye - a);
                    };
                    ExpectBetween(TrianglesIn(picked), Kept(*mesh, [&](Vec3 n, Vec3 a) { return towards(n, a, 0); }),
                                  Kept(*mesh, [&](Vec3 n, Vec3 a) { return towards(n, a, 0.01f); }), *mesh, "from an eye");
                }
        // From inside, a closed box shows no front at all.
        facing.SeenFrom({0.1f, 0, 0}, picked);
        EXPECT_TRUE(picked.empty()) << box.radius;
    }
}

// A light's map looks along one direction: the picked are the triangles a viewer looking that way sees.
TEST(FacingTriangles, AlongADirectionThePickedAreTheTrianglesFacingBack) {
    for (const auto& box : kBoxes) {
        const auto mesh = Mesh::Box({1, 1, 1}, box.radius, box.steps);
        const FacingTriangles facing = FacingTriangles::Of(*mesh);
        std::vector<uint32_t> picked;
        for (const Vec3 direction : {Vec3(0.3f, -0.8f, 0.5f), Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(-0.5f, 0.2f, -0.7f)}) {
            facing.SeenAlong(direction, picked);
            const auto facingBack = [&](Vec3 n, float slack) {
                return glm::dot(glm::normalize(n), glm::normalize(direction)) < slack;
            };
            ExpectBetween(TrianglesIn(picked), Kept(*mesh, [&](Vec3 n, Vec3) { return facingBack(n, 0); }),
                          Kept(*mesh, [&](Vec3 n, Vec3) { return facingBack(n, 0.01f); }), *mesh, "along a direction");
            EXPECT_LT(picked.size(), mesh->indices.size()) << "something is left out, radius " << box.radius;
        }
    }
}

// Picked by colour, the triangles are those picked without, in three runs each in the mesh's order: those
// whose corners all have normals less than half up, those whose corners all have more (the shader's top
// colour all over), and the rest.
TEST(FacingTriangles, ByColourThePickedComeInRunsOfOneColour) {
    for (const auto& box : kBoxes) {
        const auto mesh = Mesh::Box({2, 0.6f, 3}, box.radius * 0.5f, box.steps);
        const FacingTriangles facing = FacingTriangles::Of(*mesh);
        for (const Vec3 eye : {Vec3(1, 4, -6), Vec3(-3, -2, 1), Vec3(0, 0.3f, -4), Vec3(5, 0.3f, 0.2f)}) {
            std::vector<uint32_t> all, byColour;
            std::array<size_t, FacingTriangles::kColours> ends{};
            facing.SeenFrom(eye, all);
            facing.SeenFromByColour(eye, byColour, ends);
            ASSERT_EQ(ends.back(), byColour.size());
            const auto upOf = [&](const TriangleKey& t) {
                return std::array<float, 3>{mesh->vertices[std::get<0>(t)].normal.y, mesh->vertices[std::get<1>(t)].normal.y,
                                            mesh->vertices[std::get<2>(t)].normal.y};
            };
            // A corner at a half, within rounding (a rounded edge of three steps has one), counts as on both sides.
            const auto in = [&](const std::array<float, 3>& up, bool top) {
                return std::all_of(up.begin(), up.end(), [&](float y) { return top ? y > 0.501f : y < 0.499f; });
            };
            std::array<std::vector<TriangleKey>, FacingTriangles::kColours> expected;
            for (const TriangleKey& t : TrianglesIn(all)) {
                const auto up = upOf(t);
                expected[in(up, false) ? 0 : in(up, true) ? 1 : 2].push_back(t);
            }
            size_t first = 0;
            for (size_t run = 0; run < FacingTriangles::kColours; ++run) {
                const std::vector<uint32_t> runIndices(byColour.begin() + static_cast<std::ptrdiff_t>(first),
                                                       byColour.begin() + static_cast<std::ptrdiff_t>(ends[run]));
                EXPECT_EQ(TrianglesIn(runIndices), expected[run]) << "run " << run << ", radius " << box.radius;
                first = ends[run];
            }
            // A box seen from above shows its top in one colour; a rounded one from the side shows some of both.
            if (eye.y > 1) {
                EXPECT_FALSE(expected[1].empty());
            }
            if (box.steps >= 2 && eye.y < 1 && eye.y > 0) {
                EXPECT_FALSE(expected[2].empty()) << box.radius;
            }
        }
    }
}

// A cube as the game's camera sees it, in front and above: about half of its triangles are picked.
TEST(FacingTriangles, ACubeSeenFromInFrontAndAboveSendsAboutHalfItsTriangles) {
    const auto cube = Mesh::Box({1, 1, 1}, 0.14f, 2);
    std::vector<uint32_t> picked;
    FacingTriangles::Of(*cube).SeenFrom({1.5f, 7, -9}, picked);
    EXPECT_GT(picked.size(), cube->indices.size() * 2 / 5);
    EXPECT_LT(picked.size(), cube->indices.size() * 3 / 5);
}

// Meshes too small to be worth picking from, or whose indices name no vertex, are drawn whole.
TEST(FacingTriangles, SmallOrBrokenMeshesAreNotPickedFrom) {
    EXPECT_FALSE(FacingTriangles::Of(*Mesh::Plane({2, 2})).Kept());
    EXPECT_FALSE(FacingTriangles::Of(*Mesh::Box({1, 1, 1}, 0, 1)).Kept()) << "12 triangles";
    Mesh broken = *Mesh::Box({1, 1, 1}, 0.1f, 2);
    broken.indices[7] = static_cast<uint32_t>(broken.vertices.size());
    EXPECT_FALSE(FacingTriangles::Of(broken).Kept());
}
