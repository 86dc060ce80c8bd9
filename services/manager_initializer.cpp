/*
 * Creates the managers one after another as shared pointers and ends with a scene load. The locals
 * go out of scope when the sequence returns, so the level, save and variant managers live on
 * through their static Instance pointers.
 */
#include "services/manager_initializer.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "services/game_manager.h"
#include "services/level_manager.h"
#include "services/save_manager.h"
#include "services/test_variants/data_manager_mm.h"

#include <memory>

void ManagerInitializer::OnStart() { RunStartUp(); }

void ManagerInitializer::RunStartUp() {
    auto gameManager = std::make_shared<GameManager>();
    gameManager->Initialize();

    auto levelManager = std::make_shared<LevelManager>();
    levelManager->Initialize();

    // Assigned directly instead of through Initialize, which would do nothing more than this same
    // assignment.
    SaveManager::Instance = std::make_shared<SaveManager>();

    InitializeTestVariants();

    if (sceneInsteadOfLevel.empty()) {
        gameManager->GameInit();
    } else {
        engine::Log::Info("Starting in scene {}", sceneInsteadOfLevel);
        engine::SceneManager::LoadScene(sceneInsteadOfLevel);
    }
}

void ManagerInitializer::InitializeTestVariants() {
    auto variants = std::make_shared<DataManagerMM>();
    // All settings go in before Initialize publishes the manager: SavingKeys copies the two store
    // keys on first read and does not notice a change made to the same manager afterwards.
    variants->CurrentFirebaseKey = currentFirebaseKey;
    variants->PreviousABTestVersion = previousABTestVersion;
    variants->CustomDimensionIfPastVersion = customDimensionIfPastVersion;
    variants->CurrentFirebaseDefaultValue = currentFirebaseDefaultValue;
    variants->CustomDimensionsSettings = customDimensionsSettings;
    variants->SetCurrentABTestVersion(currentABTestVersion);
    variants->Initialize();
}
