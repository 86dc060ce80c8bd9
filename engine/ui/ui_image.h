#pragma once
// A coloured rectangle, optionally with a sprite, rounded corners and a partial fill. (Named UIImage:
// engine::Image is the render module's picture in memory.)
#include "engine/ui/graphic.h"

#include <string>

namespace engine {

class UIImage : public Graphic {
public:
    std::string sprite;      // path under assets/; empty draws plain colour
    float cornerRadius = 0;  // canvas units
    UIFillMethod fillMethod = UIFillMethod::None;
    float fillAmount = 1;  // 0..1, used with a fill method

    void Populate(const UIElement& element, UIDrawList& list) const override;
};

}  // namespace engine
