/*
 * Turns anchors, pivot, size and offset into a rectangle and a transform to the screen.
 * RectInParent resolves the anchors, LayOut adds rotation and scale, and SpaceOf chains these
 * steps down from the root canvas. The queries recompute that chain on each call, so they reflect
 * current values but cost more with depth. Where no enabled root canvas is found at or above the
 * object there is no space, and each query has its own fallback.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {
// The counter-clockwise turn of a rotation about z, read from where it sends the x axis.
float ZRotationDegrees(const Quat& q) {
    const Vec3 x = q * Vec3(1, 0, 0);
    // When the x axis points almost straight along z, its angle in the screen plane has no
    // meaning, so it counts as unrotated.
    if (std::fabs(x.x) < 1e-7f && std::fabs(x.y) < 1e-7f) return 0;
    return glm::degrees(std::atan2(x.y, x.x));
}

const Canvas* RootCanvasOn(const GameObject& object) {
    for (auto& c : object.Components()) {
        auto* canvas = dynamic_cast<const Canvas*>(c.get());
        if (canvas && canvas->Enabled() && !canvas->IsBeingDestroyed() && canvas->IsRoot()) return canvas;
    }
    return nullptr;
}
}  // namespace

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

// Anchors pick a region of the parent, sizeDelta grows or shrinks it, and anchoredPosition moves
// the pivot. For a parent 0..540 wide, anchors 0..1, pivot 0.5 and sizeDelta -40, the size is 500,
// the pivot sits at 270 and the rectangle spans 20..520.
UIRect RectTransform::RectInParent(const UIRect& parentRect) const {
    const Vec2 parentSize = parentRect.Size();
    const Vec2 regionMin = parentRect.min + anchorMin * parentSize;
    const Vec2 regionMax = parentRect.min + anchorMax * parentSize;
    const Vec2 size = regionMax - regionMin + sizeDelta;
    const Vec2 pivotAt = regionMin + (regionMax - regionMin) * pivot + anchoredPosition;
    return {pivotAt - pivot * size, pivotAt + (Vec2(1) - pivot) * size};
}

UIRect RectTransform::Rect() const {
    if (auto space = Space()) return space->rect;
    // Outside a canvas the anchors have nothing to stretch over: the size is sizeDelta alone.
    return {-pivot * sizeDelta, (Vec2(1) - pivot) * sizeDelta};
}

// The resulting space has its origin at the pivot, so rotation and scale act about that point and
// the rectangle is expressed relative to it. A centred pivot and width 500 give -250..250.
UISpace RectTransform::LayOut(const UISpace& parent) const {
    const UIRect inParent = RectInParent(parent.rect);
    const Vec2 size = inParent.Size();
    const Vec2 pivotAt = inParent.min + pivot * size;
    const Transform& t = GetTransform();
    const Vec3 scale = t.LocalScale();
    const Affine2 local = Affine2::Translation(pivotAt) * Affine2::Rotation(ZRotationDegrees(t.LocalRotation())) *
                          Affine2::Scale({scale.x, scale.y});
    return {parent.toScreen * local, {-pivot * size, (Vec2(1) - pivot) * size}};
}

// An object without a RectTransform takes over its parent's space unchanged, so its children lay
// out against the same rectangle.
UISpace RectTransform::ChildSpace(const UISpace& parent, const GameObject& object) {
    if (auto* rt = object.GetComponent<RectTransform>()) return rt->LayOut(parent);
    return parent;
}

// Recurses upwards until an enabled root canvas supplies the starting space, then applies one
// ChildSpace per level on the way back. The canvas object's own RectTransform is not applied.
std::optional<UISpace> RectTransform::SpaceOf(const GameObject& object) {
    if (const Canvas* canvas = RootCanvasOn(object)) return canvas->RootSpace();
    const Transform* parent = object.GetTransform().Parent();
    if (!parent) return std::nullopt;
    auto parentSpace = SpaceOf(parent->Owner());
    if (!parentSpace) return std::nullopt;
    return ChildSpace(*parentSpace, object);
}

std::optional<UISpace> RectTransform::Space() const { return SpaceOf(Owner()); }

UIRect RectTransform::ScreenRect() const {
    auto space = Space();
    return space ? space->ScreenBounds() : UIRect{};
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
    auto space = Space();
    return space && space->ContainsScreenPoint(screenPoint);
}

Vec2 RectTransform::ScreenToLocal(Vec2 screenPoint) const {
    auto space = Space();
    // The inverse undoes the scale and rotation of the whole chain, giving a point relative to the
    // pivot.
    return space ? space->toScreen.Inverse().Apply(screenPoint) : screenPoint;
}

Vec2 RectTransform::PivotScreenPosition() const {
    auto space = Space();
    return space ? space->toScreen.origin : Vec2(0);
}

void RectTransform::SetPivotScreenPosition(Vec2 screenPoint) {
    const Transform* parent = GetTransform().Parent();
    auto parentSpace = parent ? SpaceOf(parent->Owner()) : std::nullopt;
    if (!parentSpace || RootCanvasOn(Owner())) return;  // a root canvas covers the screen; it does not move
    const Vec2 target = parentSpace->toScreen.Inverse().Apply(screenPoint);
    const UIRect now = RectInParent(parentSpace->rect);
    // The pivot moves one for one with anchoredPosition in parent units, so adding the difference
    // is enough: from 100 to a target of 130 adds 30.
    anchoredPosition += target - (now.min + pivot * now.Size());
}

void RectTransform::SetParentKeepScreenPosition(RectTransform* newParent) {
    // Must be read before reparenting, because the new parent changes the space the position is
    // computed from.
    const Vec2 at = PivotScreenPosition();
    GetTransform().SetParent(newParent ? &newParent->GetTransform() : nullptr, false);
    SetPivotScreenPosition(at);
}

}  // namespace engine
