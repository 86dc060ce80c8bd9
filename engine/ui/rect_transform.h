#pragma once
// The rectangle of a UI element, laid out inside its parent's rectangle (or the canvas).
//
// Layout, in the parent's canvas units: the anchors pick a region of the parent's rectangle (anchorMin
// and anchorMax as fractions of its size; equal anchors pick a point); the element's size is that
// region's size plus sizeDelta; its pivot sits at the point of the region given by the pivot fraction,
// moved by anchoredPosition. The object's Transform local rotation (about z) and scale turn and scale the
// element, and everything under it, about the pivot. The Transform's local position is not used.
//
// Re-parent UI objects with Transform::SetParent(parent, false), or SetParentKeepScreenPosition: keeping
// a 3D world pose would rewrite the local rotation and scale.
//
// An object without a RectTransform inside a canvas covers its parent's rectangle exactly.
#include "engine/core/component.h"
#include "engine/ui/ui_geometry.h"

#include <optional>

namespace engine {

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};     // canvas units
    Vec2 anchoredPosition{0, 0};  // canvas units, pivot relative to the anchors' reference point

    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Fills the parent: anchors 0..1, no size difference, centred.
    void Stretch();

    // The rectangle in the element's own space (origin at the pivot), canvas units.
    UIRect Rect() const;
    // The rectangle this element takes in a parent rectangle, in the parent's space (rotation and scale
    // not applied).
    UIRect RectInParent(const UIRect& parentRect) const;
    // Where the element is on screen; none when it is not under a canvas.
    std::optional<UISpace> Space() const;
    // Bounding box on screen, pixels; empty when not under a canvas.
    UIRect ScreenRect() const;
    bool ContainsScreenPoint(Vec2 screenPoint) const;
    // A screen point in the element's own space (origin at the pivot).
    Vec2 ScreenToLocal(Vec2 screenPoint) const;
    Vec2 PivotScreenPosition() const;
    // Moves the element (through anchoredPosition) so its pivot lands on a screen point.
    void SetPivotScreenPosition(Vec2 screenPoint);
    void SetParentKeepScreenPosition(RectTransform* newParent);

    // This element's space inside its parent's space.
    UISpace LayOut(const UISpace& parent) const;

    // The space of any object under a canvas; none outside canvases.
    static std::optional<UISpace> SpaceOf(const GameObject& object);
    // The space of `object` given its parent's space (it may lack a RectTransform).
    static UISpace ChildSpace(const UISpace& parent, const GameObject& object);
};

}  // namespace engine
