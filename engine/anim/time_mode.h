#pragma once
// Which clock drives an animator or a tween.
namespace engine {

enum class TimeMode {
    Scaled,    // the game clock: stops while the time scale is 0 (pause)
    Unscaled,  // real frame time: keeps running through a pause (pause menus, fades)
};

}  // namespace engine
