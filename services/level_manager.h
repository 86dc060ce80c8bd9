#pragma once
// The level manager: keeps the current level in the key-value store and moves between levels behind the
// UI service's screen fade.
//
// A level load: LoadLevel fades the screen out; once it is covered, the frame-loop service drops its
// timed actions and scene-bound handlers and the level's scene is loaded (replacing the loaded scenes);
// every scene load then raises OnLevelChanged, to which the UI service answers with its fade-in.
#include "engine/core/event.h"
#include "engine/core/scene.h"
#include "services/i_manager.h"

#include <memory>

class LevelManager : public IManager, public std::enable_shared_from_this<LevelManager> {
public:
    // The newest initialized level manager, cleared by the engine when it goes away. Create managers with std::make_shared: the
    // scene-loaded subscription keeps a manager alive for as long as the engine's world lives, even once replaced.
    static std::shared_ptr<LevelManager> Instance;

    static constexpr const char* CURRENT_LEVEL_KEY = "clvl";
    static constexpr int DEFAULT_LEVEL = 1;
    static constexpr int RESTART_SCENE_INDEX = 3;

    // Becomes Instance and subscribes to the engine's scene-loaded notification.
    void Initialize() override;

    // Fades out, then loads the current level's scene. Each call adds its own load request.
    void LoadLevel();
    // Raises OnLevelEnd(current level, true) and stores level 1. Loads nothing.
    void CompleteLevel();
    // Loads build index 3 at once: no fade, no clearing of the frame-loop service.
    void RestartLevel();

    // Stored under "clvl"; a missing key reads as 1. Writing stores at once.
    int CurrentLevel() const;
    void SetCurrentLevel(int level);

    // The scene index of `level` in a build list of `sceneCount` scenes: 1 ... sceneCount for levels
    // from 1 on, then again from 1. The scene loaded is this index + 1.
    static int SceneIndexOf(int level, int sceneCount);

    engine::Event<int> OnLevelStart;      // offered to subscribers; the game does not raise it
    engine::Event<int, bool> OnLevelEnd;  // level, completed
    engine::Event<> OnLevelChanged;       // after every scene load

private:
    void OnFinishUIFadeOut();
    void OnLevelLoad(engine::Scene* scene, engine::LoadSceneMode mode);
    engine::Callback<> FinishFadeOutCallback();
};
