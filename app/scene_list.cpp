#include "app/scene_list.h"

#include "app/scenes/engine_demo_scene.h"
#include "app/scenes/init_scene.h"
#include "app/scenes/menu_scene.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "sdk/login/login_scene.h"

namespace {
StartOptions startOptions;
}  // namespace

const StartOptions& CurrentStartOptions() { return startOptions; }

bool RegisterGame(const StartOptions& options) {
    startOptions = options;
    engine::SceneManager::Register("Login", BuildLoginScene);
    engine::SceneManager::Register("Init", [](engine::Scene& s) { BuildInitScene(s, startOptions.scene); });
    engine::SceneManager::Register("Menu", BuildMenuScene);
    engine::SceneManager::Register("Gameplay", [](engine::Scene&) {});
    engine::SceneManager::Register("EngineDemo", BuildEngineDemoScene);

    if (!options.scene.empty() && engine::SceneManager::BuildIndexOf(options.scene) < 0) {
        engine::Log::Error("Unknown scene '{}'", options.scene);
        return false;
    }
    // Development starts skip the login: the Init scene creates the start-up managers, then loads the
    // asked scene instead of the level. Without platform settings there is nobody to log in with, so
    // the game starts at Init as well and plays on its local data.
    if (options.scene.empty() && options.deployment.baseUrl.empty())
        engine::Log::Warning("No platform settings (--settings): starting without the login");
    const bool login = options.scene.empty() && !options.deployment.baseUrl.empty();
    engine::SceneManager::LoadScene(login ? "Login" : "Init");
    return true;
}
