#pragma once
// What the user interface asks the renderer to draw each frame, in drawing order (back to front).
// The UI module fills it; the render module draws it over the 3D scene.
#include "engine/core/math.h"

#include <string>
#include <vector>

namespace engine {

enum class UIFillMethod { None, Horizontal, Vertical, Radial360 };
enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct UIDrawCommand {
    enum class Kind { Rect, Text };
    Kind kind = Kind::Rect;
    // Screen rectangle in pixels, bottom-left origin; `rotationDegrees` turns it about its centre.
    Vec2 min{0, 0};
    Vec2 max{0, 0};
    float rotationDegrees = 0;
    Color color{1, 1, 1, 1};
    // Rect: an optional sprite (path under assets/, empty for a plain colour), rounded corners in pixels,
    // and a fill (0..1) cut horizontally, vertically or radially from the top, clockwise.
    std::string sprite;
    float cornerRadius = 0;
    UIFillMethod fill = UIFillMethod::None;
    float fillAmount = 1;
    // Text: the text, its font (path under assets/, empty for the default), size in pixels, alignment.
    std::string text;
    std::string font;
    float fontSize = 24;
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Middle;
    bool bold = false;
    // Clip rectangle (scroll views); empty (max <= min) means none.
    Vec2 clipMin{0, 0};
    Vec2 clipMax{0, 0};
};

struct UIDrawList {
    std::vector<UIDrawCommand> commands;
    void Clear() { commands.clear(); }
};

}  // namespace engine
