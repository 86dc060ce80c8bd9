#include "engine/render/scene_changes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace engine {

PixelRect PixelRect::Union(const PixelRect& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelRect PixelRect::Covering(const Mat4& viewProj, const Vec3* points, int count, int width, int height, int margin) {
    const PixelRect all{0, 0, width, height};
    if (count <= 0) return {};
    float lx = std::numeric_limits<float>::max(), ly = lx, hx = -lx, hy = -lx;
    for (int i = 0; i < count; ++i) {
        const Vec4 clip = viewProj * Vec4(points[i], 1.0f);
        // Near the eye plane a projection runs off to infinity; such a thing may cover anything.
        if (clip.w <= 1e-4f) return all;
        const float x = (clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(width);
        const float y = (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(height);
        lx = std::min(lx, x), hx = std::max(hx, x);
        ly = std::min(ly, y), hy = std::max(hy, y);
    }
    if (hx < static_cast<float>(-margin) || hy < static_cast<float>(-margin) || lx > static_cast<float>(width + margin) ||
        ly > static_cast<float>(height + margin))
        return {};
    // Far outside the target a float would not fit an int: clamp before converting.
    const auto clampTo = [](float v, int hi) { return static_cast<int>(std::clamp(v, -1.0f, static_cast<float>(hi) + 1.0f)); };
    PixelRect r{clampTo(std::floor(lx), width) - margin, clampTo(std::floor(ly), height) - margin,
                clampTo(std::ceil(hx), width) + 1 + margin, clampTo(std::ceil(hy), height) + 1 + margin};
    r.x0 = std::max(r.x0, 0), r.y0 = std::max(r.y0, 0);
    r.x1 = std::min(r.x1, width), r.y1 = std::min(r.y1, height);
    return r.Empty() ? PixelRect{} : r;
}

Signature& Signature::Add(const void* data, size_t bytes) {
    // FNV-1a taken eight bytes a step (then four, then one): every frame signs each drawable's matrix
    // and material, and a byte a step was a tenth of the main thread's work on a settled board. For a
    // given word, a step maps the running value one to one (an odd multiplier), so a change in any one
    // word always changes the signature, as a change in any one byte did.
    constexpr uint64_t kPrime = 1099511628211ull;
    const auto* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        value = (value ^ word) * kPrime;
    }
    if (i + 4 <= bytes) {
        uint32_t word;
        std::memcpy(&word, p + i, 4);
        value = (value ^ word) * kPrime;
        i += 4;
    }
    for (; i < bytes; ++i) value = (value ^ p[i]) * kPrime;
    return *this;
}

Signature& Signature::Add(std::string_view s) {
    Add(static_cast<uint64_t>(s.size()));
    return Add(s.data(), s.size());
}

void SceneChanges::Begin(uint64_t wholeSig, int w, int h, bool forgetImage) {
    ++frame;
    viewChanged = wholeSig != wholeSignature || w != width || h != height;
    whole = forgetImage || !haveImage || viewChanged;
    wholeSignature = wholeSig;
    width = w, height = h;
    changed.clear();
}

void SceneChanges::Change(const PixelRect& r) {
    if (!r.Empty()) changed.push_back(r);
}

void SceneChanges::Add(const void* who, uint64_t signature, const PixelRect& touched) {
    auto [it, added] = entries.try_emplace(who);
    Entry& e = it->second;
    if (added) {
        Change(touched);
    } else if (e.signature != signature) {
        Change(e.touched);
        Change(touched);
    } else if (e.frame == frame) {
        Change(touched);  // the same name twice in one frame: trust neither
    }
    e.signature = signature;
    e.touched = touched;
    e.frame = frame;
}

void SceneChanges::ForgetImage() { haveImage = false; }

const std::vector<PixelRect>& SceneChanges::End() {
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->second.frame != frame) {
            Change(it->second.touched);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
    haveImage = true;
    parts.clear();
    if (whole) {
        parts.push_back({0, 0, width, height});
        return parts;
    }
    // Each change joins a part when the rectangle around both adds few pixels that neither covers: at
    // most a quarter of the smaller one, so that a large part does not swallow the small changes around
    // it one by one. Joining can make a part reach others, so it repeats until none join. Changes that
    // overlap but would add more stay apart and are cut where they overlap at the end: a cube's trail
    // up the board and the aim strip beside it cross, and the rectangle around both is most of the
    // picture. The parts are drawn in one pass (the renderer masks what lies between them), so more
    // and smaller parts cost little.
    const auto joins = [](const PixelRect& a, const PixelRect& b) {
        const int64_t uncovered = a.Union(b).Area() - (a.Area() + b.Area() - a.Intersection(b).Area());
        return uncovered * 4 <= std::min(a.Area(), b.Area());
    };
    for (const PixelRect& c : changed) {
        PixelRect part = c;
        for (bool joined = true; joined;) {
            joined = false;
            for (size_t i = 0; i < parts.size(); ++i)
                if (joins(parts[i], part)) {
                    part = part.Union(parts[i]);
                    parts.erase(parts.begin() + static_cast<ptrdiff_t>(i));
                    joined = true;
                    break;
                }
        }
        parts.push_back(part);
    }
    // Beyond the most parts worth drawing one by one, the two whose rectangle wastes least become one.
    while (parts.size() > kMaxParts) {
        size_t bestA = 0, bestB = 1;
        int64_t bestWaste = std::numeric_limits<int64_t>::max();
        for (size_t a = 0; a < parts.size(); ++a)
            for (size_t b = a + 1; b < parts.size(); ++b) {
                const int64_t waste = parts[a].Union(parts[b]).Area() - parts[a].Area() - parts[b].Area();
                if (waste < bestWaste) bestWaste = waste, bestA = a, bestB = b;
            }
        parts[bestA] = parts[bestA].Union(parts[bestB]);
        parts.erase(parts.begin() + static_cast<ptrdiff_t>(bestB));
    }
    SplitOverlapping(parts, kMaxPieces);
    return parts;
}

namespace {
// Appends the pixels of `r` that `cut` leaves uncovered: bands below and above the overlap across the
// whole width of `r`, then left and right of it.
void AppendUncovered(const PixelRect& r, const PixelRect& cut, std::vector<PixelRect>& out) {
    if (!r.Intersects(cut)) {
        out.push_back(r);
        return;
    }
    int y0 = r.y0, y1 = r.y1;
    if (cut.y0 > y0) out.push_back({r.x0, y0, r.x1, cut.y0}), y0 = cut.y0;
    if (cut.y1 < y1) out.push_back({r.x0, cut.y1, r.x1, y1}), y1 = cut.y1;
    if (cut.x0 > r.x0) out.push_back({r.x0, y0, cut.x0, y1});
    if (cut.x1 < r.x1) out.push_back({cut.x1, y0, r.x1, y1});
}
}  // namespace

void SplitOverlapping(std::vector<PixelRect>& rects, size_t maxPieces) {
    std::vector<PixelRect> pieces, left, next;
    for (const PixelRect& r : rects) {
        if (r.Empty()) continue;
        left.assign(1, r);
        for (const PixelRect& placed : pieces) {
            next.clear();
            for (const PixelRect& l : left) AppendUncovered(l, placed, next);
            left.swap(next);
        }
        pieces.insert(pieces.end(), left.begin(), left.end());
        if (pieces.size() > maxPieces) {
            JoinOverlapping(rects);
            return;
        }
    }
    rects = std::move(pieces);
}

void JoinOverlapping(std::vector<PixelRect>& rects) {
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t a = 0; a < rects.size() && !joined; ++a)
            for (size_t b = a + 1; b < rects.size(); ++b)
                if (rects[a].Intersects(rects[b])) {
                    rects[a] = rects[a].Union(rects[b]);
                    rects.erase(rects.begin() + static_cast<ptrdiff_t>(b));
                    joined = true;
                    break;
                }
    }
}

const std::vector<PixelRect>& UiChanges::Compare(std::vector<Item> items) {
    changed.clear();
    const auto mark = [&](const Item& item) {
        if (!item.touched.Empty()) changed.push_back(item.touched);
    };
    if (items.size() == last.size()) {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] != last[i]) mark(items[i]), mark(last[i]);
    } else {
        // The same items at the start and at the end are drawn the same in both; the rest may all differ.
        size_t front = 0;
        while (front < items.size() && front < last.size() && items[front] == last[front]) ++front;
        size_t back = 0;
        while (back < items.size() - front && back < last.size() - front &&
               items[items.size() - 1 - back] == last[last.size() - 1 - back])
            ++back;
        for (size_t i = front; i < items.size() - back; ++i) mark(items[i]);
        for (size_t i = front; i < last.size() - back; ++i) mark(last[i]);
    }
    last = std::move(items);
    return changed;
}

}  // namespace engine
