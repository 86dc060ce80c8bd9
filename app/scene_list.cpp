#include "app/scene_list.h"

#include "app/scenes/engine_demo_scene.h"
#include "app/scenes/init_scene.h"
#include "app/scenes/menu_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "gameplay/autoplay/autoplayer.h"
#include "gameplay/autoplay/run_loop_player.h"
#include "gameplay/scene/gameplay_scene.h"
#include "progress/online/first_data_checker.h"
#include "screens/popup_templates.h"
#include "sdk/login/login_scene.h"

namespace {
StartOptions startOptions;

// The login waits for the player's document, which the first-data checker loads.
void BuildLogin(engine::Scene& scene) {
    BuildLoginScene(scene);
    AddFirstDataChecker();
}

void BuildGameplay(engine::Scene& scene) {
    BuildGameplayScene(scene);
    // The built-in player plays every run of this start; the loop player answers the lose popup.
    if (startOptions.autoplay) engine::GameObject::Create("Autoplayer")->AddComponent<Autoplayer>()->playAgain = false;
}
}  // namespace

const StartOptions& CurrentStartOptions() { return startOptions; }

bool RegisterGame(const StartOptions& options) {
    startOptions = options;
    PopupTemplates::Register();
    engine::SceneManager::Register("Login", BuildLogin);
    engine::SceneManager::Register("Init", [](engine::Scene& s) { BuildInitScene(s, startOptions.scene); });
    engine::SceneManager::Register("Menu", BuildMenuScene);
    engine::SceneManager::Register("Gameplay", BuildGameplay);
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
    if (options.autoplay && !engine::FindAnyComponent<RunLoopPlayer>()) {
        auto* loop = engine::GameObject::Create("RunLoopPlayer")->AddComponent<RunLoopPlayer>();
        loop->runs = options.autoplayRuns;
        loop->keepCoins = options.autoplayKeepCoins;
    }
    const bool login = options.scene.empty() && !options.deployment.baseUrl.empty();
    engine::SceneManager::LoadScene(login ? "Login" : "Init");
    return true;
}
