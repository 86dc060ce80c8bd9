/*
 * Keeps a shared list of enabled canvases and works out how canvas units map to screen pixels.
 * Enabling adds a canvas to the list and disabling removes it, while RootCanvasesInOrder filters
 * and sorts a copy. RootSpace builds on ScaleFactor, and both read the screen size afresh on each
 * call.
 */
#include "engine/ui/canvas.h"

#include "engine/core/game_object.h"
#include "engine/input/pointer_input.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Enabled canvases in the order they were enabled; the tie-break of equal sort orders.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
}  // namespace

float Canvas::ScaleFactor() const {
    const Vec2 screen = ScreenSize();
    // The divisions and logarithms below need positive sizes.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / referenceResolution.x);
    const float logHeight = std::log2(screen.y / referenceResolution.y);
    // Blending logarithms lets opposite ratios cancel: width ratio 2 and height ratio 0.5 at match
    // 0.5 give 1, where a plain average gives 1.25.
    const float matched = std::exp2(logWidth + (logHeight - logWidth) * match);
    return shrinkToFit ? std::min(matched, std::exp2(std::min(logWidth, logHeight))) : matched;
}

UISpace Canvas::RootSpace() const {
    const float s = ScaleFactor();
    // On a 1080 x 1920 screen with s = 2, the rectangle is 540 x 960 units.
    return {Affine2::Scale({s, s}), {{0, 0}, ScreenSize() / s}};
}

// A disabled canvas on an ancestor still makes this one nested, since Enabled() is not checked.
bool Canvas::IsRoot() const {
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent())
        for (auto& c : t->Owner().Components())
            if (dynamic_cast<const Canvas*>(c.get()) && !c->IsBeingDestroyed()) return false;
    return true;
}

Vec2 Canvas::ScreenSize() { return PointerInput::ScreenSize(); }

std::vector<Canvas*> Canvas::RootCanvasesInOrder() {
    std::vector<Canvas*> out;
    for (Canvas* c : Registry())
        if (c->IsAlive() && !c->IsBeingDestroyed() && c->IsRoot()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

void Canvas::OnEnable() { Registry().push_back(this); }
void Canvas::OnDisable() { std::erase(Registry(), this); }

}  // namespace engine
