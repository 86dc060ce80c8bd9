// The Gameplay scene headless: one 60 Hz frame with a full-looking board, and the built-in player's
// speed in simulated seconds per second of wall time.
#include "engine/core/game_object.h"
#include "gameplay/autoplay/autoplayer.h"
#include "gameplay/board_autosave.h"
#include "tests/gameplay/gameplay_test_support.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

// One frame (per-frame work and the physics steps due) with 40 cubes on the board: 5 lanes by 8 rows,
// settled, the launcher holding its cube.
void BM_GameplayFrame40Cubes(benchmark::State& state) {
    gameplay_test::SceneHarness s;
    s.Load();
    s.FillBoard(40);
    for (auto _ : state) s.h.Frame();
    state.counters["cubes"] = static_cast<double>(s.Manager().Cubes().size());
}
BENCHMARK(BM_GameplayFrame40Cubes)->Unit(benchmark::kMicrosecond);

// The frame on which the board of 40 cubes is saved after a launch, with the store in a file (SQLite,
// as on a device): the frame's work including the save. Compare with BM_GameplayFrame40Cubes.
void BM_GameplayFrameSavingTheBoard40Cubes(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("twofold-bench-" + std::to_string(::getpid()));
    {
        engine::testing::HarnessOptions options;
        options.dataDir = dir.string();
        gameplay_test::SceneHarness s(options);
        s.Load();
        s.FillBoard(40);
        engine::testing::Harness& h = s.h;
        BoardAutosave& autosave = *s.Manager().Owner().GetComponent<BoardAutosave>();
        for (auto _ : state) {
            state.PauseTiming();
            h.Frames(static_cast<int>(BoardAutosave::MIN_INTERVAL * 60) + 1);  // the debounce has passed
            autosave.OnLaunched();
            const int before = autosave.Saves();
            state.ResumeTiming();
            h.Frame();
            state.PauseTiming();
            if (autosave.Saves() != before + 1) state.SkipWithError("the frame did not save the board");
            state.ResumeTiming();
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_GameplayFrameSavingTheBoard40Cubes)->Unit(benchmark::kMicrosecond);

// The built-in player from a fresh scene: each iteration plays 10 simulated seconds.
void BM_AutoplayThroughput(benchmark::State& state) {
    gameplay_test::SceneHarness s;
    s.Load();
    engine::testing::Harness& h = s.h;
    engine::GameObject::Create("Autoplayer")->AddComponent<Autoplayer>();
    int64_t frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < 600; ++i) {
            h.Frame();
            ++frames;
            if (GameplayManager::Instance()->IsLost()) {
                state.PauseTiming();
                engine::SceneManager::LoadScene("Gameplay");
                h.Frames(3);
                engine::GameObject::Create("Autoplayer")->AddComponent<Autoplayer>();
                state.ResumeTiming();
            }
        }
    }
    state.counters["sim_seconds_per_second"] =
        benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutoplayThroughput)->Unit(benchmark::kMillisecond);

}  // namespace
