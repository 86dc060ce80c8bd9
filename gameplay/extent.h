#pragma once
// Stateless helpers shared by the gameplay code: interpolation, the short number texts of cube faces
// and doors, and scene-object housekeeping.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/random.h"

#include <cstdint>
#include <string>
#include <vector>

class Extent {
public:
    // Maps `from` linearly from [fromMin, fromMax] onto [toMin, toMax], without clamping.
    // fromMin == fromMax divides by zero (infinite or NaN); callers pass distinct bounds.
    static float Remap(float from, float fromMin, float fromMax, float toMin, float toMax);

    // A point on a vertical arc from `start` (t = 0) to `end` (t = 1), `height` above the straight line
    // at t = 0.5. The horizontal and linear parts use t clamped to [0, 1]; the arc uses t as given.
    static engine::Vec3 Parabola(const engine::Vec3& start, const engine::Vec3& end, float height, float t);

    // The short text of a cube or door number: below 10000 with "," between thousands ("2,048");
    // up to 99999 as thousands with at most one decimal ("12.3K", "10K"); from 100000 on, one "K" per
    // thousand step applied again to the quotient ("100K", "1,048K", "16.8KK").
    static std::string FormatNumber(int32_t num);

    // Destroys every child object of `transform` (at the end of the frame).
    static void ClearTransform(engine::Transform& transform);

    // A uniformly drawn element. Throws std::out_of_range for an empty array; callers pass non-empty ones.
    template <typename T>
    static const T& GetRandomItem(const std::vector<T>& array) {
        return array.at(static_cast<size_t>(engine::Random::Range(0, static_cast<int>(array.size()))));
    }

    // Adds a T to each object, skipping objects that have one already unless `allowMoreThanOnce`.
    template <typename T>
    static void AddComponentToCollection(const std::vector<engine::GameObject*>& objects, bool allowMoreThanOnce) {
        for (engine::GameObject* object : objects) {
            if (!engine::IsLive(object)) continue;
            if (!allowMoreThanOnce && object->HasComponent<T>()) continue;
            object->AddComponent<T>();
        }
    }

    // Destroys the first T of each object that has one (at the end of the frame).
    template <typename T>
    static void RemoveComponentToCollection(const std::vector<engine::GameObject*>& objects) {
        for (engine::GameObject* object : objects) {
            if (!engine::IsLive(object)) continue;
            if (T* component = object->GetComponent<T>()) engine::Component::Destroy(component);
        }
    }
};
