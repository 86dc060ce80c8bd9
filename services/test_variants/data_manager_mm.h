#pragma once
// The A/B test-variant manager: decides the variant from the key-value store and the start-up settings
// and puts it into GameManager::Instance (CurrentTestVersion).
//
// Start-up creates it and copies its settings in, but does not run the decision: the game plays
// TestVersion1 until LoadABTestVersion is called. The decision, in order:
//   1. the store holds the current test's key: that variant, by name;
//   2. else, no previous test (empty name, or its key not stored): nothing is decided;
//   3. else the player took part in the previous test: CurrentFirebaseDefaultValue, stored under the
//      current test's key (with a flush).
// A stored name that names no variant is logged and the variant stays as it was.
#include "engine/core/event.h"
#include "services/i_manager.h"
#include "services/test_variants/custom_dimensions_settings.h"
#include "services/test_version.h"

#include <memory>
#include <string>
#include <vector>

class DataManagerMM : public IManager, public std::enable_shared_from_this<DataManagerMM> {
public:
    // The newest initialized variant manager. Create it with std::make_shared.
    static std::shared_ptr<DataManagerMM> Instance;

    // Becomes Instance.
    void Initialize() override;
    void LoadABTestVersion();
    // Puts `version` into the game manager and raises OnDataLoaded (when it has subscribers).
    void SetUpGameVersion(TestVersion version);

    // The store key of the running test's variant (SavingKeys::KEY_CURRENT_TEST).
    const std::string& CurrentABTestVersion() const { return currentABTestVersion; }
    void SetCurrentABTestVersion(std::string key) { currentABTestVersion = std::move(key); }

    std::string CurrentFirebaseKey;                                       // remote-configuration key of the running test; carried
    std::string PreviousABTestVersion;                                    // store key of the previous test; empty: there was none
    std::string CustomDimensionIfPastVersion;                             // carried
    TestVersion CurrentFirebaseDefaultValue = TestVersion::TestVersion1;  // for players of the previous test
    std::vector<::CustomDimensionsSettings> CustomDimensionsSettings;     // carried

    engine::Event<> OnDataLoaded;  // the variant has been set

private:
    std::string currentABTestVersion;
};
