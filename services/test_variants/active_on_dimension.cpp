/*
 * Ties an object's active state to the variant: OnCreate subscribes SetStatus to the variant
 * manager, each raise makes it compare the game manager's variant with the list, and OnDestroy
 * unsubscribes.
 */
#include "services/test_variants/active_on_dimension.h"

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "services/game_manager.h"
#include "services/test_variants/data_manager_mm.h"

#include <algorithm>

namespace {
// Shared by Add and Remove, so both name the same object and method.
engine::Callback<> StatusCallback(ActiveOnDimension* self) {
    return engine::Callback<>::Bind(self, &ActiveOnDimension::SetStatus);
}
}  // namespace

bool ActiveOnDimension::IsTestVersion() const {
    const TestVersion current = GameManager::Instance ? GameManager::Instance->CurrentTestVersion() : TestVersion::TestVersion1;
    // An empty list matches no variant, so the object is switched off at each raise.
    return std::find(VersionsToBeActive.begin(), VersionsToBeActive.end(), current) != VersionsToBeActive.end();
}

void ActiveOnDimension::SetStatus() { Owner().SetActive(IsTestVersion()); }

void ActiveOnDimension::OnCreate() {
    if (DataManagerMM::Instance) DataManagerMM::Instance->OnDataLoaded.Add(StatusCallback(this));
}

void ActiveOnDimension::OnDestroy() {
    if (DataManagerMM::Instance) DataManagerMM::Instance->OnDataLoaded.Remove(StatusCallback(this));
}
