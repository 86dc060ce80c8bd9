/*
 * Replaces the hit cube with one of twice its number, thrown from the midpoint between heart and
 * cube, then tells listeners and plays the effect.
 */
#include "gameplay/heart.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "gameplay/cube.h"
#include "gameplay/gameplay_manager.h"

void Heart::HitCube(Cube& cube) {
    const engine::Vec3 position = GetTransform().Position();
    Vanish();
    Cube* newCube = nullptr;
    GameplayManager* manager = GameplayManager::Instance();
    if (!manager || !manager->isMaxCube(cube.Number())) {
        // No chain bonus and no coins, and the chain list is left as it is.
        const engine::Vec3 mid = (position + cube.GetTransform().Position()) * 0.5f;
        newCube = Cube::ThrowMergedCube(mid, GetTransform().Parent(), cube.Number() * 2, cube.explodeForce, false);
        if (!newCube) engine::Log::Error("The heart found no cube pool; the cube it hit leaves the board");
    }
    // newCube is null for a cube of the highest number and after a failed throw, so listeners must
    // accept null.
    OnBoosterMatch.Raise(&cube, newCube);
    MakeEffect(position, engine::QuatIdentity());
}
