#pragma once
// An invisible element that catches presses over its rectangle: the full-screen surface behind the game's
// buttons that feeds the input manager. It draws nothing. Put it on an object without a RectTransform
// (or a stretched one) to cover its whole parent, and earlier among its siblings than the controls it
// must stay under.
#include "engine/ui/graphic.h"

namespace engine {

class InputSurface : public Graphic {
public:
    // Draws nothing: the surface exists only for hit testing.
    void Populate(const UIElement& element, UIDrawList& list) const override;
};

}  // namespace engine
