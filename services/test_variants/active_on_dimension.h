#pragma once
// Switches its own object on in the listed test variants and off in the others, each time the variant
// manager has set the variant (OnDataLoaded). Until then the object keeps the state its scene gave it.
#include "engine/core/component.h"
#include "services/test_version.h"

#include <vector>

class ActiveOnDimension : public engine::Component {
public:
    // True when the variant in force (TestVersion1 without a game manager) is one of VersionsToBeActive.
    bool IsTestVersion() const;
    // Activates the object when IsTestVersion(), deactivates it otherwise.
    void SetStatus();

    std::vector<TestVersion> VersionsToBeActive;

    // Subscribes SetStatus to DataManagerMM::Instance's OnDataLoaded (when a manager exists).
    void OnCreate() override;
    void OnDestroy() override;
};
