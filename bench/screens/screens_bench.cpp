// The screens of the run loop headless: one 60 Hz frame of the main menu (energy countdown, indicators,
// switches) and one of the Gameplay scene with its pause screen open (time scale 0).
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/testing/test_harness.h"
#include "gameplay/scene/gameplay_scene.h"
#include "screens/canvas_controller.h"
#include "screens/main_canvas.h"

#include <benchmark/benchmark.h>

namespace {

void BM_MenuFrame(benchmark::State& state) {
    engine::testing::Harness h;
    BuildMainCanvas();
    h.Frames(120);
    for (auto _ : state) h.Frame();
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

void BM_PauseScreenFrame(benchmark::State& state) {
    engine::testing::Harness h;
    engine::SceneManager::ClearBuildList();
    for (const char* name : {"Login", "Init", "Menu"}) engine::SceneManager::Register(name, [](engine::Scene&) {});
    engine::SceneManager::Register("Gameplay", BuildGameplayScene);
    engine::SceneManager::LoadScene("Gameplay");
    h.Frames(120);
    CanvasController::Instance()->Pause();
    h.Frames(10);
    for (auto _ : state) h.Frame();
    CanvasController::Instance()->Resume();
}
BENCHMARK(BM_PauseScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
