#pragma once
// Sprites the game can use before an artist's file exists: drawn in code when "sprites/<name>.png" is
// missing under assets/. Names: white, circle, soft_circle, ring, coin, star, heart, bomb, energy.
#include "engine/render/image.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class BuiltinSprites {
public:
    // The picture for an asset path such as "sprites/coin.png", or nothing when it is not a built-in one.
    static std::optional<Image> Make(std::string_view assetPath);
    static std::vector<std::string> Names();  // asset paths, "sprites/coin.png" ...
};

}  // namespace engine
