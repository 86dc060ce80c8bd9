#pragma once
// Which part of the scene must be drawn again this frame. A settled board looks the same from one frame
// to the next, and a launched cube changes a small part of the picture; the renderer keeps the last
// frame's scene image and draws again only the rectangle where something changed: where each changed
// thing was, where it is now and where its shadow falls. Pure logic, no GL: the renderer reports every
// drawable each frame with a signature of everything that decides its pixels and the pixel rectangle it
// can touch.
#include "engine/core/math.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// A rectangle of target pixels, x0/y0 inclusive and x1/y1 exclusive, counted from the bottom left as GL
// counts them. Empty when x0 >= x1 or y0 >= y1.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    int Width() const { return Empty() ? 0 : x1 - x0; }
    int Height() const { return Empty() ? 0 : y1 - y0; }
    int64_t Area() const { return int64_t{Width()} * Height(); }
    bool Intersects(const PixelRect& o) const {
        return !Empty() && !o.Empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    PixelRect Union(const PixelRect& o) const;
    PixelRect Intersection(const PixelRect& o) const {
        const PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
        return r.Empty() ? PixelRect{} : r;
    }
    bool operator==(const PixelRect&) const = default;

    // The pixels that points of the world cover on a target of `width` x `height` under `viewProj`,
    // widened by `margin` pixels and kept inside the target. A point behind the camera's eye makes it
    // the whole target: its projection is unbounded.
    static PixelRect Covering(const Mat4& viewProj, const Vec3* points, int count, int width, int height, int margin = 2);
};

// Replaces rectangles that overlap by the one around them until none overlap: what is drawn once per
// rectangle (blended UI) is then drawn once per pixel.
void JoinOverlapping(std::vector<PixelRect>& rects);

// Cuts rectangles that overlap into pieces that do not and that cover exactly the same pixels: what is
// drawn once per rectangle (blended UI) is then drawn once per pixel, and nothing around them is drawn.
// Each rectangle keeps what the ones before it leave uncovered, as up to four bands around each overlap.
// Where that would give more than `maxPieces` pieces, the rectangles are joined instead (JoinOverlapping).
void SplitOverlapping(std::vector<PixelRect>& rects, size_t maxPieces);

// Builds a 64-bit signature from the values that decide a drawable's pixels. Equal values give equal
// signatures; a change in any of them changes it.
class Signature {
public:
    Signature& Add(const void* data, size_t bytes);
    Signature& Add(float v) { return Add(&v, sizeof v); }
    Signature& Add(int v) { return Add(&v, sizeof v); }
    Signature& Add(uint64_t v) { return Add(&v, sizeof v); }
    Signature& Add(bool v) { return Add(v ? 1 : 0); }
    Signature& Add(const Vec2& v) { return Add(&v, sizeof v); }
    Signature& Add(const Vec3& v) { return Add(&v, sizeof v); }
    Signature& Add(const Color& c) { return Add(&c, sizeof c); }
    Signature& Add(const Mat4& m) { return Add(&m, sizeof m); }
    Signature& Add(std::string_view s);
    uint64_t Value() const { return value; }

private:
    uint64_t value = 14695981039346656037ull;  // FNV-1a
};

class SceneChanges {
public:
    // Starts a frame on a target of this size. `whole` is the signature of what every pixel depends on
    // (camera, light, sky, the shadow map's projection, the target itself): when it differs from last
    // frame's, or `forgetImage` says the kept image is gone, the whole target is drawn.
    void Begin(uint64_t whole, int width, int height, bool forgetImage);
    // One drawable of this frame: `who` names it from frame to frame, `signature` sums up what decides
    // its pixels, `touched` is every pixel that a change of it can alter (its own and its shadow's).
    void Add(const void* who, uint64_t signature, const PixelRect& touched);
    // What must be drawn again: the whole target (one part), parts of it that do not overlap, or nothing
    // (no part). Drawables that were there last frame and were not added this frame count as changed
    // where they were. Changes near each other share a part; a launched cube near the camera and a merge
    // far up the board are two. There are at most kMaxParts groups of changes; groups that overlap are
    // cut where they overlap, into at most kMaxPieces parts in all.
    const std::vector<PixelRect>& End();
    static constexpr size_t kMaxParts = 4;
    static constexpr size_t kMaxPieces = 16;

    bool Whole() const { return whole; }
    // Whether the camera, light, sky, shadow projection or size differ from last frame's: then the whole
    // target would have to be drawn even from a kept image.
    bool ViewChanged() const { return viewChanged; }
    // This frame's picture was not kept (drawn elsewhere): the next frame draws the whole target.
    void ForgetImage();
    // Pixels that differ from last frame's picture for a reason outside the scene: the UI drawn over it.
    void AddChanged(const PixelRect& r) { Change(r); }

private:
    struct Entry {
        uint64_t signature = 0;
        PixelRect touched;
        uint64_t frame = 0;  // the frame it was last added in
    };
    std::unordered_map<const void*, Entry> entries;
    uint64_t frame = 0;
    uint64_t wholeSignature = 0;
    bool haveImage = false;
    bool whole = true;
    bool viewChanged = true;
    int width = 0, height = 0;
    std::vector<PixelRect> changed;  // this frame's changes, one rectangle each
    std::vector<PixelRect> parts;
    void Change(const PixelRect& r);
};

// Where the UI drawn over the scene differs from last frame's. The UI is a list of quads drawn in order and
// blended over what lies below, with no names that last from frame to frame: two lists are compared item
// by item. Where both are as long, a pixel that no differing item covers is covered by the same items in
// the same order in both, so it comes out the same. Where an item came or went, what lies between the
// first and the last difference counts as changed.
class UiChanges {
public:
    struct Item {
        uint64_t signature = 0;  // everything that decides the item's pixels
        PixelRect touched;       // the pixels it can cover
        bool operator==(const Item&) const = default;
    };
    // Compares this frame's items with the last frame's (none before the first) and keeps them for the
    // next; returns the rectangles that may differ.
    const std::vector<PixelRect>& Compare(std::vector<Item> items);

private:
    std::vector<Item> last;
    std::vector<PixelRect> changed;
};

}  // namespace engine
