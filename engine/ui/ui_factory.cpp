/*
 * Builds UI objects in code from a placement and a few style values. Element creates the object
 * and its rectangle, Panel and Label add a graphic to an Element, and Button combines a Panel with
 * a Label child. The class's static functions hide the component types of the same name, hence the
 * engine:: qualifiers.
 */
#include "engine/ui/ui_factory.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"

namespace engine {

UIPlacement UIPlacement::Stretch(float margin) {
    UIPlacement p;
    p.anchorMin = {0, 0};
    p.anchorMax = {1, 1};
    // The size is added to the parent's, so margin 10 in a 540 wide parent gives 540 - 20 = 520;
    // the centred pivot splits the gap into 10 per side.
    p.size = {-2 * margin, -2 * margin};
    return p;
}

UIPlacement UIPlacement::At(Vec2 anchor, Vec2 size, Vec2 position) {
    UIPlacement p;
    p.anchorMin = anchor;
    p.anchorMax = anchor;
    p.size = size;
    p.position = position;
    return p;
}

GameObject* UIFactory::Canvas(const std::string& name, int sortOrder, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->sortOrder = sortOrder;
    canvas->shrinkToFit = true;  // the game's layouts stay whole in a landscape desktop window
    return go;
}

// Overwrites all five layout fields, so it can also move an existing element; the rectangle is
// added when missing.
void UIFactory::Place(GameObject* object, const UIPlacement& placement) {
    RectTransform* r = Rect(object);
    r->anchorMin = placement.anchorMin;
    r->anchorMax = placement.anchorMax;
    r->pivot = placement.pivot;
    r->sizeDelta = placement.size;
    r->anchoredPosition = placement.position;
}

RectTransform* UIFactory::Rect(GameObject* object) {
    if (auto* r = object->GetComponent<RectTransform>()) return r;
    return object->AddComponent<RectTransform>();
}

GameObject* UIFactory::Element(const std::string& name, Transform* parent, const UIPlacement& placement) {
    GameObject* go = GameObject::Create(name, parent);
    Place(go, placement);
    return go;
}

GameObject* UIFactory::Panel(const std::string& name, Transform* parent, const UIPlacement& placement, Color color,
                             float cornerRadius) {
    GameObject* go = Element(name, parent, placement);
    auto* image = go->AddComponent<UIImage>();
    image->color = color;
    image->cornerRadius = cornerRadius;
    return go;
}

GameObject* UIFactory::Label(const std::string& name, Transform* parent, const UIPlacement& placement, const std::string& text,
                             float fontSize, Color color, TextAlign align, bool bold) {
    GameObject* go = Element(name, parent, placement);
    auto* label = go->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->align = align;
    label->bold = bold;
    return go;
}

GameObject* UIFactory::Button(const std::string& name, Transform* parent, const UIPlacement& placement, const std::string& text,
                              Color color, float fontSize, Color textColor) {
    // The corner radius is 0.3 of the height: 100 gives 30. That holds for equal vertical anchors;
    // a stretched placement has a size of zero or less with a non-negative margin, and UIImage
    // then draws square corners.
    GameObject* go = Panel(name, parent, placement, color, placement.size.y * 0.3f);
    go->AddComponent<engine::Button>();
    // The label fills the panel and, as a Text, is no raycast target by default.
    Label("Label", &go->GetTransform(), UIPlacement::Stretch(), text, fontSize, textColor);
    return go;
}

}  // namespace engine
