/*
 * Picks and loads the scene for the stored level number. LoadLevel starts a fade and waits for its
 * completion event; OnFinishUIFadeOut then clears the update handlers and loads the scene, and the
 * engine's scene-loaded event comes back through OnLevelLoad as OnLevelChanged. Initialize must
 * run first, since it makes that last connection.
 */
#include "services/level_manager.h"

#include "engine/core/key_value_store.h"
#include "engine/core/log.h"
#include "engine/core/scene_instance.h"
#include "services/ui_service.h"
#include "services/update_service.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<LevelManager> LevelManager::Instance;
namespace {
[[maybe_unused]] const bool kInstanceReset = engine::ResetWithEngine([] { LevelManager::Instance.reset(); });
}  // namespace

void LevelManager::Initialize() {
    // The subscription captures this shared pointer, so the manager stays alive as long as the
    // scene-loaded event holds the callback.
    auto self = shared_from_this();
    Instance = self;
    engine::SceneManager::SceneLoaded().Add(engine::Callback<engine::Scene*, engine::LoadSceneMode>::Make(
        this, "OnLevelLoad", [self](engine::Scene* scene, engine::LoadSceneMode mode) { self->OnLevelLoad(scene, mode); }));
}

engine::Callback<> LevelManager::FinishFadeOutCallback() {
    // The callback owns the manager, so a pending fade never calls into a manager that is gone.
    return engine::Callback<>::Make(this, "OnFinishUIFadeOut", [self = shared_from_this()] { self->OnFinishUIFadeOut(); });
}

void LevelManager::LoadLevel() {
    UIService* ui = UIService::Instance();
    if (!ui) {
        // Without a UI service there is nothing to fade; load at once rather than never.
        engine::Log::Error("LoadLevel: no UI service; the level is loaded without a fade");
        OnFinishUIFadeOut();
        return;
    }
    ui->StartFadeOut();
    ui->OnFadeComplete.Add(FinishFadeOutCallback());
}

void LevelManager::OnFinishUIFadeOut() {
    // Unsubscribes first, so that a later fade made for another purpose does not load the level
    // again.
    if (UIService* ui = UIService::Instance()) ui->OnFadeComplete.Remove(FinishFadeOutCallback());
    if (UpdateService* updates = UpdateService::Instance()) updates->ClearAllEvents(false);

    const int sceneCount = engine::SceneManager::SceneCountInBuildSettings();
    if (sceneCount <= 0) {
        engine::Log::Error("LoadLevel: the build list is empty; no level is loaded");
        return;
    }
    const int index = SceneIndexOf(CurrentLevel(), sceneCount);
    engine::SceneManager::LoadScene(index + 1, engine::LoadSceneMode::Single);
    engine::Log::Info("{}", index);
    engine::Log::Info("This is scene index: {}", index);
}

// Wraps a level into 1..sceneCount. Level 7 of 3 scenes: ceil(7/3) is 3, k is 2, and 7 - 6 gives
// 1; level 3 stays 3. Levels of zero or below come back unchanged because k is held at 0.
// sceneCount must be positive, which the caller checks.
int LevelManager::SceneIndexOf(int level, int sceneCount) {
    const float laps = std::ceil(static_cast<float>(level) / static_cast<float>(sceneCount));
    const int k = std::max(0, static_cast<int>(laps) - 1);
    return level - k * sceneCount;
}

void LevelManager::OnLevelLoad(engine::Scene*, engine::LoadSceneMode) {
    engine::Log::Warning("Level manager on level load");
    OnLevelChanged.RaiseIfSubscribed();
}

// Raises the event before the store is overwritten, so subscribers that read CurrentLevel still
// see the level just finished.
void LevelManager::CompleteLevel() {
    OnLevelEnd.RaiseIfSubscribed(CurrentLevel(), true);
    engine::Store::SetInt(CURRENT_LEVEL_KEY, DEFAULT_LEVEL);
    engine::Log::Info("{}", engine::Store::GetInt(CURRENT_LEVEL_KEY, 0));
}

void LevelManager::RestartLevel() { engine::SceneManager::LoadScene(RESTART_SCENE_INDEX, engine::LoadSceneMode::Single); }

// A missing key reads as DEFAULT_LEVEL, so a first run needs no setup.
int LevelManager::CurrentLevel() const { return engine::Store::GetInt(CURRENT_LEVEL_KEY, DEFAULT_LEVEL); }
void LevelManager::SetCurrentLevel(int level) { engine::Store::SetInt(CURRENT_LEVEL_KEY, level); }
