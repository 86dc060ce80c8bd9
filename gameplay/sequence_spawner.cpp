/*
 * Builds a spawn pattern from JSON: the numbers are checked and copied first, then a root object
 * receives one child for each position entry. Children are created in file order, so a child's
 * index matches the index of its number. Load reads the asset and hands it to FromJson with the
 * path as its name.
 */
#include "gameplay/sequence_spawner.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "gameplay/scene/scene_json.h"

#include <fmt/format.h>

std::optional<SequenceSpawner> SequenceSpawner::FromJson(const nlohmann::json& data, const std::string& name,
                                                         engine::Transform* parent) {
    // For a JSON value that is not an object find returns end(), so both lookups may come before
    // the is_object test.
    const auto numbers = data.find("numbersToSpawn");
    const auto positions = data.find("positions");
    if (!data.is_object() || numbers == data.end() || !numbers->is_array() || positions == data.end() || !positions->is_array()) {
        engine::Log::Error("Spawn pattern '{}' needs the arrays \"numbersToSpawn\" and \"positions\"", name);
        return std::nullopt;
    }
    SequenceSpawner pattern;
    for (const auto& n : *numbers) {
        if (!n.is_number_integer()) {
            engine::Log::Error("Spawn pattern '{}': numbers must be whole numbers", name);
            return std::nullopt;
        }
        pattern.numbersToSpawn.push_back(n.get<int32_t>());
    }
    // Created only after the numbers have passed, so the returns above leave nothing in the scene;
    // a later failure has to destroy it.
    engine::GameObject* root = engine::GameObject::Create(name, parent);
    int index = 0;
    for (const auto& entry : *positions) {
        engine::Vec3 position{0, 0, 0};
        engine::Vec3 euler{0, 0, 0};
        // The position is required, while a missing rotation stays at zero. The contains tests
        // come first because reading a missing key of a const JSON object is undefined.
        const bool ok = entry.is_object() && entry.contains("position") && SceneJson::ReadVec3(entry["position"], position) &&
                        (!entry.contains("rotation") || SceneJson::ReadVec3(entry["rotation"], euler));
        if (!ok) {
            engine::Log::Error("Spawn pattern '{}': position {} is malformed", name, index);
            engine::GameObject::Destroy(root);
            return std::nullopt;
        }
        engine::GameObject* point = engine::GameObject::Create(fmt::format("{} {}", name, index), &root->GetTransform());
        point->GetTransform().SetLocalPosition(position);
        point->GetTransform().SetLocalEulerAngles(euler);
        ++index;
    }
    // The pattern is still returned: with 5 numbers and 3 positions, three cubes can be placed.
    // Surplus positions are not reported.
    if (index < static_cast<int>(pattern.numbersToSpawn.size()))
        engine::Log::Error("Spawn pattern '{}' has {} numbers but only {} positions", name, pattern.numbersToSpawn.size(), index);
    pattern.sequencePositions = root;
    return pattern;
}

std::optional<SequenceSpawner> SequenceSpawner::Load(const std::string& path, engine::Transform* parent) {
    const auto data = engine::Resources::LoadJson(path);
    if (!data) return std::nullopt;
    return FromJson(*data, path, parent);
}
