#include "app/scene_list.h"

#include "app/scenes/engine_demo_scene.h"
#include "app/scenes/init_scene.h"
#include "app/scenes/menu_scene.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace {
StartOptions startOptions;

// Stands for the login until the deep-link login lands: straight on to the Init scene.
void BuildLoginPlaceholder(engine::Scene&) { engine::SceneManager::LoadScene("Init"); }
}  // namespace

const StartOptions& CurrentStartOptions() { return startOptions; }

bool RegisterGame(const StartOptions& options) {
    startOptions = options;
    engine::SceneManager::Register("Login", BuildLoginPlaceholder);
    engine::SceneManager::Register("Init", [](engine::Scene& s) { BuildInitScene(s, startOptions.scene); });
    engine::SceneManager::Register("Menu", BuildMenuScene);
    engine::SceneManager::Register("Gameplay", [](engine::Scene&) {});
    engine::SceneManager::Register("EngineDemo", BuildEngineDemoScene);

    if (!options.scene.empty() && engine::SceneManager::BuildIndexOf(options.scene) < 0) {
        engine::Log::Error("Unknown scene '{}'", options.scene);
        return false;
    }
    // Development starts skip the login: the Init scene creates the start-up managers, then loads the
    // asked scene instead of the level.
    engine::SceneManager::LoadScene(options.scene.empty() ? "Login" : "Init");
    return true;
}
