#include "gameplay/bomb.h"

#include "engine/core/game_object.h"
#include "gameplay/cube.h"

void Bomb::HitCube(Cube& cube) {
    // The manager takes the cube off the board and back to the pool, so a coin it carried is not collected.
    OnBoosterMatch.Raise(&cube, nullptr);
    MakeEffect(GetTransform().Position() + engine::Vec3(0, 1, 0), GetTransform().Rotation());
    Vanish();
}
