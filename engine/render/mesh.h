#pragma once
// Triangle meshes made in code: the game's rounded cubes, boards and quads. A mesh is plain data; the
// renderer uploads it on first use and again after MarkChanged().
#include "engine/core/math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;  // unit length
    Vec2 uv;      // 0..1 across each face, u to the right and v up as seen from outside
};

class Mesh {
public:
    Mesh();

    // A box of `size` centred on the origin whose edges and corners are rounded with `bevelRadius` (world
    // units, clamped to half the smallest side; 0 gives sharp edges). An edge turns from one face to the
    // next in 2 * bevelSegments steps, evenly spaced over the flat of each face's bevel zone as seen from
    // the rounding's centre (finest where the edge turns most from the eye, towards the 45 degree
    // line). Each corner is one curved triangle cut in rows that follow the edges' steps:
    // 4 * bevelSegments^2 triangles. The flat faces, the edges and the corners keep vertices of their
    // own, each with the uv of the point where its normal meets the face it leans to most.
    static std::shared_ptr<Mesh> Box(const Vec3& size = {1, 1, 1}, float bevelRadius = 0.08f, int bevelSegments = 3);
    // A flat rectangle in the xz plane facing +y; uv (0, 0) at the corner nearest -x, -z.
    static std::shared_ptr<Mesh> Plane(const Vec2& size = {1, 1});
    // A flat rectangle in the xy plane facing -z (towards a camera looking forward at it); uv (0, 0) at
    // the bottom-left as that camera sees it.
    static std::shared_ptr<Mesh> Quad(const Vec2& size = {1, 1});

    std::vector<MeshVertex> vertices;
    // Triangles (a, b, c) with cross(b - a, c - a) pointing out of the front: clockwise seen from the
    // front in the game's left-handed frame.
    std::vector<uint32_t> indices;
    // The same shape in fewer triangles, drawn instead of this mesh when the scene is drawn at a low
    // enough resolution (RendererSettings::coarseMeshesBelowScale); none: this mesh at every scale.
    std::shared_ptr<Mesh> coarser;

    // Call after editing the vertices or indices; recomputes the bounds.
    void MarkChanged();
    Vec3 BoundsMin() const { return boundsMin; }
    Vec3 BoundsMax() const { return boundsMax; }
    uint64_t Id() const { return id; }            // unique per mesh in the process
    uint64_t Version() const { return version; }  // bumped by MarkChanged

private:
    uint64_t id;
    uint64_t version = 0;
    Vec3 boundsMin{0, 0, 0};
    Vec3 boundsMax{0, 0, 0};
};

}  // namespace engine
