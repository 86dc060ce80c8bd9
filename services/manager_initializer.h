#pragma once
// The start-up component: before its first frame it creates the game's plain managers and loads the
// first level.
#include "engine/core/component.h"
#include "services/test_variants/custom_dimensions_settings.h"
#include "services/test_version.h"

#include <string>
#include <vector>

class ManagerInitializer : public engine::Component {
public:
    void OnStart() override;

    // The start-up sequence, in this order: game manager (60 fps), level manager (scene-load
    // subscription), save manager, the test-variant step, then the first level load.
    void RunStartUp();

    // Development start: when set, the last step loads this scene instead of the level.
    std::string sceneInsteadOfLevel;

    // The A/B test settings, copied into the variant manager (set from the Init scene's data asset).
    std::string currentFirebaseKey;
    std::string previousABTestVersion;  // store key of the previous test; empty: there was none
    std::string customDimensionIfPastVersion;
    TestVersion currentFirebaseDefaultValue = TestVersion::TestVersion1;
    std::vector<CustomDimensionsSettings> customDimensionsSettings;
    // Store key of the running test's variant; the variant decision needs one before it can run.
    std::string currentABTestVersion;

private:
    // Creates the variant manager with the settings above; its variant decision does not run here.
    void InitializeTestVariants();
};
