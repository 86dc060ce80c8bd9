/*
 * Sets the frame rate and publishes the shared manager, then hands the first level load to the
 * level manager.
 */
#include "services/game_manager.h"

#include "engine/core/log.h"
#include "engine/core/scene_instance.h"
#include "engine/core/time.h"
#include "services/level_manager.h"

std::shared_ptr<GameManager> GameManager::Instance;
namespace {
[[maybe_unused]] const bool kInstanceReset = engine::ResetWithEngine([] { GameManager::Instance.reset(); });
}  // namespace

void GameManager::Initialize() {
    engine::Time::SetTargetFrameRate(TARGET_FRAME_RATE);
    // Needs a shared_ptr to own the manager already; without one, shared_from_this throws
    // std::bad_weak_ptr.
    Instance = shared_from_this();
}

void GameManager::GameInit() {
    if (!LevelManager::Instance) {
        engine::Log::Error("GameInit: no level manager has been initialized; no level is loaded");
        return;
    }
    LevelManager::Instance->LoadLevel();
}
