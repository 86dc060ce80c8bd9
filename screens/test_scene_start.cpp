/*
 * Runs as a coroutine: it decides whether the start-up scene has to be added, polls once per frame
 * until that scene is loaded, and then adjusts the services. They are looked up again after the
 * wait, since loading may have brought them in, and a missing one is skipped.
 */
#include "screens/test_scene_start.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "services/input_manager.h"
#include "services/ui_service.h"

engine::Routine StartTestScene(bool logLoadMode) {
    const std::string name = engine::SceneManager::NameOf(0);
    const engine::Scene* first = engine::SceneManager::GetSceneByName(name);
    // Loaded already (this very scene at index 0, or the start-up scene beside it): never twice.
    if (!UIService::Instance() && !(first && first->IsLoaded())) {
        if (logLoadMode) engine::Log::Error("Loading scene 0 in mode {}", "Additive");
        engine::SceneManager::LoadScene(0, engine::LoadSceneMode::Additive);
        for (int frame = 0;; ++frame) {
            co_await engine::WaitEndOfFrame{};
            const engine::Scene* scene = engine::SceneManager::GetSceneByName(name);
            if (scene && scene->IsLoaded()) break;
            // With no name to search for, the wait ends after one frame. Otherwise it gives up
            // once `frame` reaches 601.
            if (name.empty() || frame > 600) {
                engine::Log::Error("The start-up scene did not load; the test scene goes on without it");
                break;
            }
        }
    }
    if (InputManager* input = InputManager::Instance()) input->Owner().SetActive(false);
    if (UIService* ui = UIService::Instance()) ui->StartFadeIn();
}
