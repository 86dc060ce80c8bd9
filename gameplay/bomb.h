#pragma once
// The bomb booster: removes exactly the cube it hits, scored by its number, with no blast on the cubes
// around it; a coin cube it hits gives no coin.
#include "gameplay/booster.h"

class Bomb : public Booster {
protected:
    void HitCube(Cube& cube) override;
};
