#pragma once
// A text label. Callers format numbers themselves; the label draws the string as given.
// Labels let presses through by default (raycastTarget false), so a score shown over the board does
// not swallow the presses meant for the board underneath.
#include "engine/ui/graphic.h"

#include <string>

namespace engine {

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    std::string text;
    std::string font;     // path under assets/; empty for the default font
    float fontSize = 24;  // canvas units
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Middle;
    bool bold = false;

    void Populate(const UIElement& element, UIDrawList& list) const override;
};

}  // namespace engine
