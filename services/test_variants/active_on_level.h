#pragma once
// Switches its own object on or off by the current level after every scene load (the level manager's
// OnLevelChanged). With an ActiveOnDimension beside it, it acts only in that switch's variants and
// takes its level bounds from the entry of GetValuesPerDimension for the variant in force.
#include "engine/core/component.h"
#include "services/test_version.h"

#include <cstdint>
#include <vector>

class ActiveOnDimension;

class ActiveOnLevel : public engine::Component {
public:
    enum class ActivationType : int32_t {
        NONE = 0,
        ON_MIN_LEVEL_ENABLE = 1,    // active when EnableAfterLevel < level
        ON_EQUAL_LEVEL_ENABLE = 2,  // active when level == EnableOnLevel
        ON_MAX_LEVEL_DISABLE = 4,   // active when level < EnableBeforeLevel
    };

    struct ValuesPerDimension {
        TestVersion Dim = TestVersion::TestVersion1;
        int EnableOnLevel = 0;
        int EnableAfterLevel = 0;
        int EnableBeforeLevel = 0;
    };

    // The current level: the level manager's, else the stored one (1 when none is stored).
    static int LevelSource();

    // Sets the object active by EvaluateLevel, unless an ActiveOnDimension beside it is not in its
    // variant (then nothing changes).
    void SetState();
    // Whether the rule holds at the current level. With `dimension`, the bounds are those of the one
    // entry for the variant in force; none or several such entries are a set-up fault (logged, false).
    bool EvaluateLevel(const ActiveOnDimension* dimension = nullptr) const;

    ActivationType Type = ActivationType::NONE;
    int EnableOnLevel = 0;
    int EnableAfterLevel = 0;
    int EnableBeforeLevel = 0;
    std::vector<ValuesPerDimension> GetValuesPerDimension;

    // Subscribes SetState to LevelManager::Instance's OnLevelChanged (when a level manager exists).
    void OnCreate() override;
    void OnDestroy() override;
};
