#pragma once
// 2D geometry of the user interface: rectangles and the affine maps from an element's own space to the
// screen. Screen space is pixels, bottom-left origin, y up; an element's own space is canvas units with
// the origin at its pivot.
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

// An axis-aligned rectangle; empty when max <= min on either axis.
struct UIRect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};

    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    bool IsEmpty() const { return max.x <= min.x || max.y <= min.y; }
    // Edges count as inside, so neighbouring cells of a grid both own their shared edge.
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    UIRect Intersect(const UIRect& o) const {
        return {{std::max(min.x, o.min.x), std::max(min.y, o.min.y)}, {std::min(max.x, o.max.x), std::min(max.y, o.max.y)}};
    }
    bool Overlaps(const UIRect& o) const { return !Intersect(o).IsEmpty(); }
    bool operator==(const UIRect&) const = default;
};

// p' = xAxis * p.x + yAxis * p.y + origin.
struct Affine2 {
    Vec2 xAxis{1, 0};
    Vec2 yAxis{0, 1};
    Vec2 origin{0, 0};

    static Affine2 Translation(Vec2 t) { return {{1, 0}, {0, 1}, t}; }
    static Affine2 Scale(Vec2 s) { return {{s.x, 0}, {0, s.y}, {0, 0}}; }
    // Counter-clockwise, in degrees (y up).
    static Affine2 Rotation(float degrees) {
        const float r = glm::radians(degrees);
        const float c = std::cos(r), s = std::sin(r);
        return {{c, s}, {-s, c}, {0, 0}};
    }

    Vec2 Apply(Vec2 p) const { return xAxis * p.x + yAxis * p.y + origin; }
    Vec2 ApplyVector(Vec2 v) const { return xAxis * v.x + yAxis * v.y; }
    Affine2 operator*(const Affine2& o) const { return {ApplyVector(o.xAxis), ApplyVector(o.yAxis), Apply(o.origin)}; }
    float Determinant() const { return xAxis.x * yAxis.y - yAxis.x * xAxis.y; }
    // The inverse map; a degenerate map (an element scaled to zero) inverts to a map that sends every
    // point far away, so nothing hits a collapsed element.
    Affine2 Inverse() const {
        const float det = Determinant();
        if (std::fabs(det) < 1e-12f) return {{0, 0}, {0, 0}, {1e30f, 1e30f}};
        const float inv = 1.0f / det;
        const Vec2 ix{yAxis.y * inv, -xAxis.y * inv};
        const Vec2 iy{-yAxis.x * inv, xAxis.x * inv};
        const Affine2 linear{ix, iy, {0, 0}};
        return {ix, iy, -linear.ApplyVector(origin)};
    }
    // Counter-clockwise angle of the x axis, degrees.
    float RotationDegrees() const { return glm::degrees(std::atan2(xAxis.y, xAxis.x)); }
    // Bounding box of a rectangle of the source space.
    UIRect Bounds(const UIRect& r) const {
        const Vec2 c[4] = {Apply(r.min), Apply({r.max.x, r.min.y}), Apply(r.max), Apply({r.min.x, r.max.y})};
        UIRect out{c[0], c[0]};
        for (const Vec2& p : c) {
            out.min = glm::min(out.min, p);
            out.max = glm::max(out.max, p);
        }
        return out;
    }
};

// Where an element sits: its rectangle in its own space and the map from that space to the screen.
struct UISpace {
    Affine2 toScreen;
    UIRect rect;

    UIRect ScreenBounds() const { return toScreen.Bounds(rect); }
    bool ContainsScreenPoint(Vec2 p) const { return rect.Contains(toScreen.Inverse().Apply(p)); }
};

}  // namespace engine
