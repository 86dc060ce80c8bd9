#pragma once
// The Gameplay scene on a test harness: loaded, stepped and played through the input surface.
#include "engine/core/key_value_store.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/testing/test_harness.h"
#include "engine/window/window.h"
#include "gameplay/cube.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/player.h"
#include "gameplay/pool_object_manager.h"
#include "gameplay/scene/gameplay_scene.h"

#include <memory>
#include <vector>

namespace gameplay_test {

// The window the game opens (its settings from assets/Datas/Window.json), offscreen.
inline engine::WindowSettings GameWindowSettings() {
    engine::WindowSettings settings;
    settings.surface = engine::WindowSurface::Offscreen;
    if (auto json = engine::Resources::LoadJson("Datas/Window")) engine::ReadWindowSettings(*json, settings);
    return settings;
}

// A harness with the Gameplay scene registered (at build index 3, after three empty scenes, as the app
// lists it) and not yet loaded.
class SceneHarness {
public:
    explicit SceneHarness(engine::testing::HarnessOptions options = {}) : h(options) {
        engine::SceneManager::ClearBuildList();
        for (const char* name : {"Login", "Init", "Menu"}) engine::SceneManager::Register(name, [](engine::Scene&) {});
        engine::SceneManager::Register("Gameplay", BuildGameplayScene);
    }
    // Loads the scene and runs its first frames (starts, pool, first launcher cube).
    void Load(int frames = 3) {
        engine::SceneManager::LoadScene("Gameplay");
        h.Frames(frames);
    }

    GameplayManager& Manager() const { return *GameplayManager::Instance(); }
    Player& Launcher() const { return *Manager().player; }
    PoolObjectManager& Pool() const { return *PoolObjectManager::Instance(); }

    // A finger on the lower middle of the screen, moved sideways by `dx` pixels, then lifted.
    void Swipe(float dx, int steps = 6) {
        const engine::Vec2 from{270, 200};
        h.Drag(from, from + engine::Vec2(dx, 0), steps);
    }
    void Tap() { h.Tap({270, 200}); }

    // Stops the launcher (its waiting cube goes back to the pool) and empties the board, leaving a quiet
    // board to set cases on.
    void QuietBoard() {
        Launcher().ActivePlayer(false, true);
        Manager().ClearStage();
        h.Frames(2);
    }
    // A board cube of `number` resting at `position`, full size.
    Cube* Place(int32_t number, engine::Vec3 position, engine::Vec3 velocity = engine::Vec3(0)) {
        Cube* cube = Pool().GetCubeFromPool(position, engine::QuatIdentity(), nullptr, number, false);
        cube->AlreadySpawned();
        cube->SetInitialVelocity(velocity);
        Manager().AddCube(cube);
        return cube;
    }
    // `count` full-size cubes resting in rows of five from the near end of the board, neighbours different
    // so nothing merges, then `settleFrames` frames for them to settle (the launcher keeps its cube). The
    // board of the gameplay frame benchmarks and the pictures compared with the reference images.
    void FillBoard(int count, int settleFrames = 120) {
        const int32_t numbers[] = {2, 4, 8, 16, 32, 64, 128, 256};
        for (int i = 0; i < count; ++i) {
            const int row = i / 5, lane = i % 5;
            const int32_t n = numbers[(row * 3 + lane * 5) % 8];
            Place(n, {-2.0f + static_cast<float>(lane), 0.5f, 3.0f + static_cast<float>(row) * 1.1f});
        }
        h.Frames(settleFrames);
    }
    bool OnBoard(const Cube* cube) const {
        for (const auto& c : Manager().Cubes())
            if (c.Get() == cube) return true;
        return false;
    }
    std::vector<int32_t> BoardNumbers() const {
        std::vector<int32_t> out;
        for (const auto& c : Manager().Cubes())
            if (c) out.push_back(c->Number());
        return out;
    }

    engine::testing::Harness h;
};

}  // namespace gameplay_test
