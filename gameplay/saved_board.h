#pragma once
// The board saved under "cubes": read and checked in one place, so the manager that restores it and the
// spawner that asks whether one exists agree. A value that is not JSON, not the wrapper form, or holds a
// record that no board can have (a number that is not a power of two within the colours, a position,
// velocity or rotation that is not finite or lies far off the board) counts as no saved board at all:
// the game starts with an empty board and leaves the stored text alone until the next save.
#include "gameplay/cube.h"

#include <optional>
#include <string>
#include <vector>

class SavedBoard {
public:
    static constexpr const char* CUBES_KEY = "cubes";
    static constexpr float MAX_DISTANCE = 1000.0f;  // world units from the origin a saved cube may lie

    // The saved records; nothing when the key is missing or its value is unusable. `report` logs an
    // unusable value as an error.
    static std::optional<std::vector<Cube::Data>> Load(int colorCount, bool report);
    // Why a record cannot be restored, or empty when it can.
    static std::string Problem(const Cube::Data& record, int colorCount);
};
