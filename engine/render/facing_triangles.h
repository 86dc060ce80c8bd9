#pragma once
// The plane of every triangle of a mesh, to pick out on the CPU the triangles whose front an eye can see.
// The renderer draws meshes with their back faces culled, and the rasteriser drops a triangle turned away
// only after the vertex stage has shaded its corners and the set-up has taken it in: for a closed mesh
// that is about half of it. Drawing only the triangles picked here gives the same pixels, in the same
// order, for less of that work.
#include "engine/core/math.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

class Mesh;

class FacingTriangles {
public:
    // Meshes with fewer triangles than this (a sharp box, a quad) leave little out: they are sent whole.
    static constexpr size_t kFewestTriangles = 24;
    static FacingTriangles Of(const Mesh& mesh);

    // Replaces `out` with the indices of the triangles whose front an eye at `eye` (in the mesh's own
    // frame) sees, in their order in the mesh. Triangles seen all but edge-on count as seen, so rounding
    // never drops one that the rasteriser would draw; triangles of no area are dropped.
    void SeenFrom(const Vec3& eye, std::vector<uint32_t>& out) const;
    // Which colour of a material with a top colour a triangle shows. The shader gives the top colour where
    // the normal's height, blended between the triangle's corners, is over a half: a triangle whose corners
    // all lie clearly on one side shows one colour all over, and the rest (where a rounded edge turns from
    // the top to a side) show both.
    enum class Colour : uint8_t { Own, Top, Both };
    static constexpr size_t kColours = 3;
    // As SeenFrom, with the triangles picked in a run for each Colour, in that order (each run in the mesh's
    // order): run k ends at ends[k] in `out`.
    void SeenFromByColour(const Vec3& eye, std::vector<uint32_t>& out, std::array<size_t, kColours>& ends) const;
    // The same for a viewer looking along `direction` (the mesh's frame), as a light's map sees it.
    void SeenAlong(const Vec3& direction, std::vector<uint32_t>& out) const;
    // False for a mesh with too few triangles: it is drawn whole.
    bool Kept() const { return kept; }

private:
    struct Triangle {
        Vec3 normal;     // unit, out of the front
        float distance;  // of its plane from the origin
        uint32_t a, b, c;
        Colour colour;
    };
    // Appends to `out` the triangles `seen` keeps.
    template <typename Seen>
    void Pick(std::vector<uint32_t>& out, Seen seen) const;
    auto FacesEye(const Vec3& eye) const;

    bool kept = false;
    std::vector<Triangle> triangles;  // those of some area, in the mesh's order
    Vec3 centre{0};                   // of the mesh's bounds, with the radius that holds them
    float radius = 0;
};

}  // namespace engine
