#pragma once
// Small builders for the SDK's screens and popups, so the templates read as layouts, and the colours
// they share (the game's sky blue, gold buttons, white cards).
#include "engine/core/math.h"
#include "engine/render/ui_draw_list.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
class Transform;
class UIImage;
}  // namespace engine

namespace ZenkoSDK::ui {

namespace colors {
inline const engine::Color Sky = engine::Color::FromHex(0x6FA8DC);
inline const engine::Color SkyLight = engine::Color::FromHex(0xD9ECF7);
inline const engine::Color Card = engine::Color::FromHex(0xFFFFFF);
inline const engine::Color CardShadow = engine::Color::FromHex(0x1B2A41, 0.18f);
inline const engine::Color Ink = engine::Color::FromHex(0x23324A);
inline const engine::Color InkSoft = engine::Color::FromHex(0x5A6780);
inline const engine::Color Gold = engine::Color::FromHex(0xFFC83D);
inline const engine::Color GoldDark = engine::Color::FromHex(0xE39A0B);
inline const engine::Color Blue = engine::Color::FromHex(0x3F7FD0);
inline const engine::Color Green = engine::Color::FromHex(0x3BB273);
inline const engine::Color Red = engine::Color::FromHex(0xE8334F);
inline const engine::Color Dim = engine::Color::FromHex(0x0D1626, 0.62f);
inline const engine::Color Muted = engine::Color::FromHex(0xEEF3F9);
}  // namespace colors

// An object under `parent` with a rectangle: anchored at `anchor` (a point of the parent, 0..1), of
// `size` canvas units, its centre `offset` from the anchor.
engine::GameObject* Rect(const std::string& name, engine::Transform& parent, engine::Vec2 anchor, engine::Vec2 size,
                         engine::Vec2 offset = {0, 0});
// An object covering its parent.
engine::GameObject* Fill(const std::string& name, engine::Transform& parent);
engine::UIImage* AddImage(engine::GameObject& object, const engine::Color& color, float cornerRadius = 0,
                          const std::string& sprite = {});
engine::Text* AddText(engine::GameObject& object, const std::string& text, float fontSize, const engine::Color& color,
                      bool bold = false, engine::TextAlign align = engine::TextAlign::Center);
// A rounded card with a soft shadow under it; returns the card.
engine::GameObject* Card(const std::string& name, engine::Transform& parent, engine::Vec2 size, engine::Vec2 offset = {0, 0});
// A rounded button with a centred caption (its first Text). `onClick` may be empty.
engine::Button* PillButton(const std::string& name, engine::Transform& parent, engine::Vec2 anchor, engine::Vec2 size,
                           engine::Vec2 offset, const std::string& caption, const engine::Color& fill, const engine::Color& ink,
                           std::function<void()> onClick = {});

}  // namespace ZenkoSDK::ui
