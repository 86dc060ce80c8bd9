#pragma once
// Shorthands for scene builders that lay out user interface in code: a canvas, panels, labels, buttons.
// Each returns the new element's object; sizes and positions are canvas units (540 x 960 reference).
#include "engine/core/game_object.h"
#include "engine/render/ui_draw_list.h"

#include <string>

namespace engine {

class Button;
class RectTransform;
class Text;
class UIImage;

struct UIPlacement {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100, 100};
    Vec2 position{0, 0};
    // Fills the parent, inset by `margin` canvas units on every side.
    static UIPlacement Stretch(float margin = 0);
    // A fixed size at `position` from the anchor point (both anchors at `anchor`).
    static UIPlacement At(Vec2 anchor, Vec2 size, Vec2 position = {0, 0});
};

class UIFactory {
public:
    // A root canvas (its own object) with the reference resolution 540 x 960, shrunk to fit screens
    // wider than that.
    static GameObject* Canvas(const std::string& name, int sortOrder = 0, Transform* parent = nullptr);
    // An empty element with only a rectangle.
    static GameObject* Element(const std::string& name, Transform* parent, const UIPlacement& placement);
    static GameObject* Panel(const std::string& name, Transform* parent, const UIPlacement& placement, Color color,
                             float cornerRadius = 0);
    static GameObject* Label(const std::string& name, Transform* parent, const UIPlacement& placement, const std::string& text,
                             float fontSize, Color color = {1, 1, 1, 1}, TextAlign align = TextAlign::Center, bool bold = true);
    // A rounded panel with a centred label child named "Label".
    static GameObject* Button(const std::string& name, Transform* parent, const UIPlacement& placement, const std::string& text,
                              Color color, float fontSize = 30, Color textColor = {1, 1, 1, 1});

    static RectTransform* Rect(GameObject* object);
    static void Place(GameObject* object, const UIPlacement& placement);
};

}  // namespace engine
