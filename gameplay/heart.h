#pragma once
// The heart booster (stored as "Thunder"): doubles the cube it hits as if an equal cube had merged with
// it, and throws the new cube like a merge does; a cube of the highest number is only removed and scored.
#include "gameplay/booster.h"

class Heart : public Booster {
protected:
    void HitCube(Cube& cube) override;
};
