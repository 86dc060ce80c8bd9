// The Gameplay scene as the game builds it, drawn offscreen at 540 x 960 with the game's window
// settings (assets/Datas/Window.json): a fixed seed, a board filled with settled cubes, the launcher
// holding its cube. Each frame is timed to the end of drawing (the GPU is waited for), so the figures are
// whole frames as a device would show them. Counters: frame time median and 99th percentile (ms), CPU
// time of the whole process per frame (the software rasteriser's threads included) and of the main
// thread alone (ms). No display is needed. Run on two cores with
// `LP_NUM_THREADS=2 taskset -c 0,1 gameplay_render_bench`.
#include "tests/gameplay/gameplay_test_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace {

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Argument: the number of cubes on the board.
void BM_GameplayRenderFrame(benchmark::State& state) {
    gameplay_test::SceneHarness s;
    s.Load();
    s.FillBoard(static_cast<int>(state.range(0)));  // settled headless: faster
    std::string error;
    if (!engine::Window::Install(s.h.GetEngine(), gameplay_test::GameWindowSettings(), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    s.h.Frames(3);  // meshes and text textures upload once
    engine::Window::Finish();
    std::vector<double> frames;
    const double process0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), thread0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        s.h.Frame();
        engine::Window::Finish();
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const double n = static_cast<double>(frames.size());
    state.counters["cpu_ms"] = (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0) * 1e3 / n;
    state.counters["main_cpu_ms"] = (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread0) * 1e3 / n;
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
    state.counters["budget_ratio"] = frames[frames.size() / 2] / (1000.0 / 60.0);
    state.counters["cubes"] = static_cast<double>(s.Manager().Cubes().size());
}
BENCHMARK(BM_GameplayRenderFrame)->Arg(40)->Arg(5)->Iterations(400)->Unit(benchmark::kMillisecond);

}  // namespace
