/*
 * Builds the SDK's interface pieces in layers. Rect and Fill create a child object with its
 * rectangle, AddImage and AddText put a graphic on an object that already exists, and Card and
 * PillButton combine these into finished parts.
 */
#include "sdk/manager/sdk_ui.h"

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"

namespace ZenkoSDK::ui {

engine::GameObject* Rect(const std::string& name, engine::Transform& parent, engine::Vec2 anchor, engine::Vec2 size,
                         engine::Vec2 offset) {
    auto* object = engine::GameObject::Create(name, &parent);
    auto* rect = object->AddComponent<engine::RectTransform>();
    // Both anchors are the same point, so the rectangle does not stretch with its parent and
    // sizeDelta is its full size.
    rect->SetAnchors(anchor, anchor);
    rect->sizeDelta = size;
    rect->anchoredPosition = offset;
    return object;
}

engine::GameObject* Fill(const std::string& name, engine::Transform& parent) {
    auto* object = engine::GameObject::Create(name, &parent);
    object->AddComponent<engine::RectTransform>()->Stretch();
    return object;
}

engine::UIImage* AddImage(engine::GameObject& object, const engine::Color& color, float cornerRadius, const std::string& sprite) {
    auto* image = object.AddComponent<engine::UIImage>();
    image->color = color;
    image->cornerRadius = cornerRadius;
    image->sprite = sprite;
    return image;
}

engine::Text* AddText(engine::GameObject& object, const std::string& text, float fontSize, const engine::Color& color, bool bold,
                      engine::TextAlign align) {
    auto* label = object.AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->bold = bold;
    label->align = align;
    return label;
}

engine::GameObject* Card(const std::string& name, engine::Transform& parent, engine::Vec2 size, engine::Vec2 offset) {
    // The shadow is created before the card so that it lies underneath. For a 460 by 500 card it
    // is 468 by 508 and 8 lower, so it shows 4 units at each side and 12 below. It is the card's
    // sibling, not its child: moving or destroying the returned card leaves the shadow where it
    // was.
    auto* shadow = Rect(name + "Shadow", parent, {0.5f, 0.5f}, size + engine::Vec2{8, 8}, offset + engine::Vec2{0, -8});
    AddImage(*shadow, colors::CardShadow, 34);
    auto* card = Rect(name, parent, {0.5f, 0.5f}, size, offset);
    AddImage(*card, colors::Card, 30);
    return card;
}

engine::Button* PillButton(const std::string& name, engine::Transform& parent, engine::Vec2 anchor, engine::Vec2 size,
                           engine::Vec2 offset, const std::string& caption, const engine::Color& fill, const engine::Color& ink,
                           std::function<void()> onClick) {
    auto* object = Rect(name, parent, anchor, size, offset);
    // Half the height as radius gives fully round ends: 38 for a button 76 high.
    AddImage(*object, fill, size.y * 0.5f);
    auto* button = object->AddComponent<engine::Button>();
    auto* label = Fill("Caption", object->GetTransform());
    // The font size follows the height too, about 29 for 76, but not the caption's length, so a
    // long caption needs a wider button.
    AddText(*label, caption, size.y * 0.38f, ink, true);
    // An empty function adds no listener, which leaves the caller free to add one later.
    if (onClick) button->onClick.Add(engine::Callback<>::Make(button, "onClick", std::move(onClick)));
    return button;
}

}  // namespace ZenkoSDK::ui
