#pragma once
// A textured quad in the world (coins on the cubes, the coin timer rings, lane lines): centred on its
// object in the object's xy plane, seen from its -z side (like a label), or turned to the camera when
// `billboard` is set. Sprites
// draw blended after the opaque scene: lower `sortingOrder` first, and within an order farthest first.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/ui_draw_list.h"

#include <string>

namespace engine {

// Final: the renderer finds it among all components by its exact type.
class SpriteRenderer final : public Component {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(std::string spritePath) : sprite(std::move(spritePath)) {}

    std::string sprite;       // image under assets/ ("sprites/coin.png"); empty: plain colour
    Color color{1, 1, 1, 1};  // multiplies the image
    Vec2 size{1, 1};          // world units before the object's scale
    UIFillMethod fillMethod = UIFillMethod::None;
    float fillAmount = 1;  // 0..1 of the fill: radial starts at the top and runs clockwise
    bool billboard = false;
    int sortingOrder = 0;  // higher draws later (on top)
};

}  // namespace engine
