#pragma once
// The crown of a ranking row: gold, silver and bronze for the first three places (0, 1, 2); any other
// place shows nothing.
#include "engine/core/component.h"
#include "engine/core/object.h"

#include <string>

namespace engine {
class UIImage;
}

class PlayerCrownPositionTabMB : public engine::Component {
public:
    void Setup(int indexPosition);

    // Settings, set in the template (sprites are asset paths).
    engine::Handle<engine::UIImage> crownImagePlaceholder;
    std::string goldCrown = "sprites/crown_gold.png";
    std::string silverCrown = "sprites/crown_silver.png";
    std::string bronzeCrown = "sprites/crown_bronze.png";
};
