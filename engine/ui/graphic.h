#pragma once
// The base of every visible (or hit-testable) UI element: a colour, whether pointer presses stop on it,
// and how it turns into draw commands. UIImage, Text and InputSurface derive from it.
#include "engine/core/component.h"
#include "engine/render/ui_draw_list.h"

namespace engine {

struct UIElement;

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    // Pointer presses over the element stop here (and go to the nearest handler at or above it).
    bool raycastTarget = true;

    // A second colour multiplied in, owned by controls (a button's press and disabled tints) so that
    // game code setting `color` does not fight them. White by default.
    void SetTint(const Color& c) { tint = c; }
    const Color& Tint() const { return tint; }
    // color x tint x the canvas groups' alpha.
    Color FinalColor(float groupAlpha) const;

    // Appends this element's commands to the list; `element` is where it is and what it inherits.
    virtual void Populate(const UIElement& element, UIDrawList& list) const = 0;

protected:
    // A command covering the element's rectangle, with rotation, colour and clipping filled in; false
    // when there is nothing to draw (fully transparent or clipped away).
    bool StartCommand(const UIElement& element, UIDrawCommand& out) const;

private:
    Color tint{1, 1, 1, 1};
};

}  // namespace engine
