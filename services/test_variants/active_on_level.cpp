/*
 * Switches an object by level. OnCreate subscribes SetState to the level manager; each raise first
 * asks the neighbouring ActiveOnDimension, if there is one, whether its variant applies, then
 * EvaluateLevel picks the bounds and compares them with the current level.
 */
#include "services/test_variants/active_on_level.h"

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/storage/key_value_store.h"
#include "services/game_manager.h"
#include "services/level_manager.h"
#include "services/test_variants/active_on_dimension.h"

namespace {
engine::Callback<> StateCallback(ActiveOnLevel* self) { return engine::Callback<>::Bind(self, &ActiveOnLevel::SetState); }
}  // namespace

int ActiveOnLevel::LevelSource() {
    if (LevelManager::Instance) return LevelManager::Instance->CurrentLevel();
    return engine::Store::GetInt(LevelManager::CURRENT_LEVEL_KEY, LevelManager::DEFAULT_LEVEL);
}

void ActiveOnLevel::SetState() {
    const ActiveOnDimension* dimension = GetComponent<ActiveOnDimension>();
    // Returns without touching the object, so outside its variants the state set by
    // ActiveOnDimension stands.
    if (dimension && !dimension->IsTestVersion()) return;
    Owner().SetActive(EvaluateLevel(dimension));
}

bool ActiveOnLevel::EvaluateLevel(const ActiveOnDimension* dimension) const {
    // Starts from the component's own bounds, which are used when there is no ActiveOnDimension;
    // the Dim given here is not read.
    ValuesPerDimension bounds{TestVersion::TestVersion1, EnableOnLevel, EnableAfterLevel, EnableBeforeLevel};
    if (dimension) {
        const TestVersion current =
            GameManager::Instance ? GameManager::Instance->CurrentTestVersion() : TestVersion::TestVersion1;
        int matches = 0;
        // Runs through the whole list rather than stopping at the first hit, because the count is
        // what reveals duplicates. The copied bounds are used only when exactly one entry matched.
        for (const ValuesPerDimension& entry : GetValuesPerDimension) {
            if (entry.Dim != current) continue;
            bounds = entry;
            ++matches;
        }
        if (matches != 1) {
            engine::Log::Error("ActiveOnLevel on '{}': {} level entries for the variant {} (one is needed); it stays off",
                               Owner().Name(), matches, ToString(current));
            return false;
        }
    }
    const int level = LevelSource();
    // Both range rules exclude the bound itself. With EnableAfterLevel 5, level 5 is off and level
    // 6 is on; with EnableBeforeLevel 5, level 4 is on and level 5 is off.
    switch (Type) {
        case ActivationType::ON_MIN_LEVEL_ENABLE:
            return bounds.EnableAfterLevel < level;
        case ActivationType::ON_MAX_LEVEL_DISABLE:
            return level < bounds.EnableBeforeLevel;
        case ActivationType::ON_EQUAL_LEVEL_ENABLE:
            return level == bounds.EnableOnLevel;
        // NONE lands here too, so a component left at the default type switches its object off.
        default:
            return false;
    }
}

void ActiveOnLevel::OnCreate() {
    if (LevelManager::Instance) LevelManager::Instance->OnLevelChanged.Add(StateCallback(this));
}

void ActiveOnLevel::OnDestroy() {
    if (LevelManager::Instance) LevelManager::Instance->OnLevelChanged.Remove(StateCallback(this));
}
