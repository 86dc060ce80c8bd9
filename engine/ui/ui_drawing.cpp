/*
 * Walks the canvas trees and lets each enabled Graphic append its own commands, so visiting order,
 * then component order within an object, sets drawing order.
 */
#include "engine/ui/ui_drawing.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_element.h"

namespace engine {

void BuildUIDrawList(UIDrawList& list) {
    ForEachUIElement([&](const UIElement& e) {
        for (auto& c : e.object->Components()) {
            if (!c->Enabled() || c->IsBeingDestroyed()) continue;
            if (auto* g = dynamic_cast<const Graphic*>(c.get())) g->Populate(e, list);
        }
    });
}

}  // namespace engine
