#pragma once
// Text in the world: drawn on a quad in the object's xy plane, readable by a viewer looking along the
// object's +z axis (so on a cube face the label's forward points into the cube), placed on the object
// according to the alignment. The numbers on the cubes and doors are these.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/ui_draw_list.h"

#include <string>

namespace engine {

// Final: the renderer finds it among all components by its exact type.
class TextLabel3D final : public Component {
public:
    TextLabel3D() = default;
    explicit TextLabel3D(std::string t) : text(std::move(t)) {}

    void SetText(std::string t) { text = std::move(t); }
    const std::string& Text() const { return text; }

    std::string text;
    float fontSize = 0.5f;  // height of a line in world units (before the object's scale)
    Color color{1, 1, 1, 1};
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Middle;
    float maxWidth = 0;         // world units; a longer text is scaled down to fit (0: no limit)
    std::string font;           // a font under assets/ (empty: the game's bold font)
    Color outline{0, 0, 0, 0};  // an edge around the glyphs in this colour (alpha 0: none)
    bool drawOnTop = false;     // drawn after the scene without the depth test: never hidden by what is nearer
};

}  // namespace engine
