#pragma once
// One spawn pattern (a data asset under "Datas/Sequences/"): the numbers of its cubes and the resting
// pose of each. All cubes of a pattern start flying in the same frame.
//
//   { "numbersToSpawn": [8, 16, 8], "positions": [ { "position": [0, 0.5, 6], "rotation": [0, 0, 0] }, ... ] }
//
// An entry of numbersToSpawn is the cube's number only when the weighted draw yields nothing.
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

struct SequenceSpawner {
    std::vector<int32_t> numbersToSpawn;
    // Child i gives the resting position and rotation of cube i.
    engine::Handle<engine::GameObject> sequencePositions;

    // Reads a pattern and builds its position object (named `name`) under `parent`; nothing (logged)
    // for a malformed asset.
    static std::optional<SequenceSpawner> FromJson(const nlohmann::json& data, const std::string& name,
                                                   engine::Transform* parent);
    static std::optional<SequenceSpawner> Load(const std::string& path, engine::Transform* parent);
};
