#pragma once
// One visited element of a canvas tree, with what it inherits from above: its place on screen, the
// canvas groups' alpha and flags, and the clipping of enclosing masks.
#include "engine/ui/ui_geometry.h"

#include <functional>

namespace engine {

class Canvas;
class GameObject;

struct UIElement {
    GameObject* object = nullptr;
    const Canvas* canvas = nullptr;
    UISpace space;
    float alpha = 1;             // product of the enclosing canvas groups' alpha
    bool interactable = true;    // false when a canvas group above turns interaction off
    bool blocksRaycasts = true;  // false when a canvas group above lets presses through
    bool clipped = false;        // `clip` applies
    UIRect clip;                 // screen pixels
    // Screen scale of one canvas unit along the element's y axis (font sizes, corner radii).
    float UnitScale() const { return glm::length(space.toScreen.yAxis); }
};

// Visits every active element of every enabled root canvas in drawing order: canvases by sort order,
// then each tree depth first, parents before children, siblings in order. Layout components (grids) are
// applied on the way down, before their children are placed.
void ForEachUIElement(const std::function<void(const UIElement&)>& visit);

}  // namespace engine
