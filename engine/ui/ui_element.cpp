/*
 * Walks the canvas trees recursively and hands the visitor one UIElement per active object. Each
 * child starts from a copy of its parent's finished state, then gets its own space, group flags
 * and clip, so siblings don't affect each other. The space must be set before ApplyGroupsAndMasks,
 * because a mask reads it.
 */
#include "engine/ui/ui_element.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>

namespace engine {
namespace {

void ApplyGroupsAndMasks(const GameObject& object, UIElement& e) {
    for (auto& c : object.Components()) {
        if (!c->Enabled() || c->IsBeingDestroyed()) continue;
        if (auto* g = dynamic_cast<const CanvasGroup*>(c.get())) {
            // Drops what was inherited before this group's own values apply: under alpha 0.5, a
            // group of 0.8 gives 0.4, or 0.8 when it ignores parents. The clip is kept either way.
            if (g->ignoreParentGroups) {
                e.alpha = 1;
                e.interactable = true;
                e.blocksRaycasts = true;
            }
            e.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            e.interactable = e.interactable && g->interactable;
            e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
        } else if (dynamic_cast<const RectMask*>(c.get())) {
            const UIRect r = e.space.ScreenBounds();
            // Nested masks can only narrow the clip. It is an axis-aligned box on screen, so a
            // rotated mask clips to its bounding box.
            e.clip = e.clipped ? e.clip.Intersect(r) : r;
            e.clipped = true;
        }
    }
}

void Visit(GameObject& object, const UIElement& parent, const std::function<void(const UIElement&)>& visit) {
    if (!object.IsAlive() || object.IsBeingDestroyed() || !object.ActiveInHierarchy()) return;
    // Runs before ChildSpace so this object's space is computed after its grid has been applied.
    if (auto* grid = object.GetComponent<GridLayout>(); grid && grid->Enabled()) grid->Apply(parent.space.rect);
    UIElement e = parent;
    e.object = &object;
    e.space = RectTransform::ChildSpace(parent.space, object);
    ApplyGroupsAndMasks(object, e);
    visit(e);
    const auto children = object.GetTransform().Children();  // `visit` may add children
    for (Transform* child : children) Visit(child->Owner(), e, visit);
}

}  // namespace

void ForEachUIElement(const std::function<void(const UIElement&)>& visit) {
    for (Canvas* canvas : Canvas::RootCanvasesInOrder()) {
        GameObject& root = canvas->Owner();
        if (!root.ActiveInHierarchy()) continue;
        if (auto* grid = root.GetComponent<GridLayout>(); grid && grid->Enabled()) grid->Apply(canvas->RootSpace().rect);
        UIElement e;
        e.object = &root;
        e.canvas = canvas;
        e.space = canvas->RootSpace();
        ApplyGroupsAndMasks(root, e);
        visit(e);
        const auto children = root.GetTransform().Children();
        for (Transform* child : children) Visit(child->Owner(), e, visit);
    }
}

}  // namespace engine
