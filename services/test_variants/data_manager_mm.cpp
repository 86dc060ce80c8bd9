/*
 * Decides the variant from stored names and passes it on. LoadABTestVersion gets its store keys
 * through SavingKeys, and both successful paths end in SetUpGameVersion, which updates the game
 * manager and then notifies subscribers.
 */
#include "services/test_variants/data_manager_mm.h"

#include "engine/core/log.h"
#include "engine/core/scene_instance.h"
#include "engine/storage/key_value_store.h"
#include "services/game_manager.h"
#include "services/test_variants/saving_keys.h"

std::shared_ptr<DataManagerMM> DataManagerMM::Instance;
namespace {
[[maybe_unused]] const bool kInstanceReset = engine::ResetWithEngine([] { DataManagerMM::Instance.reset(); });
}  // namespace

void DataManagerMM::Initialize() { Instance = shared_from_this(); }

void DataManagerMM::LoadABTestVersion() {
    const std::string& currentKey = SavingKeys::KEY_CURRENT_TEST();
    if (currentKey.empty()) {
        engine::Log::Warning("No key is set for the current A/B test; the variant stays as it is");
        return;
    }
    // A stored variant wins over the settings, and an unreadable one ends the decision here
    // without being overwritten.
    if (engine::Store::HasKey(currentKey)) {
        const std::string name = engine::Store::GetString(currentKey);
        const std::optional<TestVersion> version = TryParseTestVersion(name);
        if (!version) {
            engine::Log::Error("The stored A/B test variant '{}' under '{}' names no variant; the variant stays as it is", name,
                               currentKey);
            return;
        }
        SetUpGameVersion(*version);
        return;
    }
    const std::string& previousKey = SavingKeys::KEY_PREVIOUS_TEST();
    // The first test reads this manager's field, the others the copy kept by SavingKeys.
    if (PreviousABTestVersion.empty() || previousKey.empty() || !engine::Store::HasKey(previousKey)) return;
    // Storing the choice fixes it for this player: with a default of TestVersion2, the next call
    // finds "TestVersion2" in the store and ignores any changed default.
    engine::Store::SetString(currentKey, ToString(CurrentFirebaseDefaultValue));
    engine::Store::Flush();
    SetUpGameVersion(CurrentFirebaseDefaultValue);
}

void DataManagerMM::SetUpGameVersion(TestVersion version) {
    if (GameManager::Instance)
        GameManager::Instance->SetCurrentTestVersion(version);
    else
        engine::Log::Error("SetUpGameVersion: no game manager to take the variant {}", ToString(version));
    // Raised after the game manager has the variant, because ActiveOnDimension reads it from
    // there. It is raised even when there is no game manager.
    OnDataLoaded.RaiseIfSubscribed();
}
