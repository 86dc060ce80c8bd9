#pragma once
// Sprites the game can use before an artist's file exists: drawn in code when "sprites/<name>.png" is
// missing under assets/. Names: white, circle, soft_circle, ring, coin, star, heart, bomb, energy; game
// code adds its own drawings with Register (flags, crowns, emoji faces).
#include "engine/render/image.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class BuiltinSprites {
public:
    // The picture for an asset path such as "sprites/coin.png", or nothing when it is not a built-in one.
    static std::optional<Image> Make(std::string_view assetPath);
    static std::vector<std::string> Names();  // asset paths, "sprites/coin.png" ... (the engine's own)

    // The colour at a point of the unit square ([-1, 1] both ways, y up); alpha 0 outside the shape.
    using Shade = std::function<Color(Vec2)>;
    // A `size` x `size` picture of `shade`, supersampled 4 x 4 per pixel for smooth edges.
    static Image Draw(int size, const Shade& shade);
    // True when `p` is inside the polygon (even-odd rule); a helper for shades.
    static bool InPolygon(Vec2 p, const std::vector<Vec2>& polygon);
    // Adds a drawing at an asset path ("sprites/flag_usa.png"); a second registration of a path replaces
    // the first. Drawn when the sprite is first used, on the main thread.
    static void Register(std::string assetPath, std::function<Image()> draw);
};

}  // namespace engine
