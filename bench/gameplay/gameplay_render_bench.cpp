// The Gameplay scene as the game builds it, drawn offscreen at 540 x 960 with the game's window
// settings (assets/Datas/Window.json): a fixed seed, a board filled with settled cubes, the launcher
// holding its cube. Most cases time each frame to the end of its drawing (the GPU is waited for); those run
// as in the game time frames start to start (see the arguments below). Counters: frame time median, 99th percentile and slowest
// (ms), the frames over the 60 fps budget, CPU time of the whole process per frame (the software rasteriser's threads included)
// and of the main thread alone (ms), the mean share of the scene drawn again per frame, and the share of frames drawn at a
// lower resolution. No display is needed. Run on two
// cores with `LP_NUM_THREADS=2 taskset -c 0,1 gameplay_render_bench`. With `FRAME_LOG=file`, every timed frame
// is also written to the file, one line each: its number, milliseconds, scene scale, share of the scene and of
// the shadow map drawn again, particles, draw calls, UI draw calls, programs built, mesh triangles, and the
// CPU milliseconds of the main thread and of the whole process since the frame before. A frame much longer
// than its CPU over the cores it may use waited for a core, not for its own work. `RENDER_BENCH_FRAMES=N`
// times N frames instead of 400 in the RenderFrame runs (tools/render-instructions.sh counts instructions
// over a few frames under a simulator, where 400 would take half an hour).
#include "engine/core/frame_clock.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/window/window.h"
#include "gameplay/autoplay/autoplayer.h"
#include "tests/gameplay/gameplay_test_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <thread>
#include <vector>

namespace {

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Frame times and CPU per frame of a run, as counters.
class FrameFigures {
public:
    FrameFigures()
        : process0(CpuSeconds(CLOCK_PROCESS_CPUTIME_ID)),
          thread0(CpuSeconds(CLOCK_THREAD_CPUTIME_ID)),
          lastProcess(process0),
          lastThread(thread0) {
        if (const char* path = std::getenv("FRAME_LOG")) {
            log = std::fopen(path, "w");
            if (!log) std::fprintf(stderr, "FRAME_LOG: cannot write %s\n", path);
        }
    }
    FrameFigures(const FrameFigures&) = delete;
    FrameFigures& operator=(const FrameFigures&) = delete;
    ~FrameFigures() {
        if (log) std::fclose(log);
    }
    void Add(double milliseconds) {
        frames.push_back(milliseconds);
        const engine::RenderStats stats = engine::Window::LastRenderStats();
        if (log) {
            const double process = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), thread = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            std::fprintf(log, "%zu %.3f %.2f %.3f %.3f %d %d %d %d %d %.3f %.3f\n", frames.size(), milliseconds, stats.sceneScale,
                         stats.sceneRedrawn, stats.shadowMapRedrawn, stats.particles, stats.drawCalls, stats.uiDrawCalls,
                         stats.programsBuilt, stats.meshTriangles, (thread - lastThread) * 1e3, (process - lastProcess) * 1e3);
            lastProcess = process;
            lastThread = thread;
        }
        redrawn += stats.sceneRedrawn;
        scaled += stats.sceneScale < 1.0f ? 1 : 0;
    }
    void Report(benchmark::State& state) {
        const double n = static_cast<double>(frames.size());
        state.counters["cpu_ms"] = (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0) * 1e3 / n;
        state.counters["main_cpu_ms"] = (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread0) * 1e3 / n;
        std::sort(frames.begin(), frames.end());
        state.counters["median_ms"] = frames[frames.size() / 2];
        state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
        state.counters["budget_ratio"] = frames[frames.size() / 2] / (1000.0 / 60.0);
        // Frames a player sees as a stutter at 60 fps.
        state.counters["over_budget"] =
            static_cast<double>(frames.end() - std::upper_bound(frames.begin(), frames.end(), 1000.0 / 60.0));
        state.counters["max_ms"] = frames.back();
        // The mean share of the scene's pixels drawn again each frame (1: all of it every frame).
        state.counters["redrawn"] = redrawn / n;
        // The share of frames whose scene was drawn at a lower resolution (adaptive resolution).
        state.counters["scaled"] = scaled / n;
    }

private:
    std::vector<double> frames;
    double process0, thread0;
    double lastProcess, lastThread;  // at the last frame written to the log
    double redrawn = 0;
    double scaled = 0;
    std::FILE* log = nullptr;
};

// The frames a RenderFrame run times: RENDER_BENCH_FRAMES when it is a whole number above 0, else 400.
int TimedFrames() {
    const char* text = std::getenv("RENDER_BENCH_FRAMES");
    if (!text || !*text) return 400;
    char* end = nullptr;
    const long frames = std::strtol(text, &end, 10);
    if (*end != '\0' || frames < 1 || frames > 1000000) {
        std::fprintf(stderr, "RENDER_BENCH_FRAMES: '%s' is not a number of frames; timing 400\n", text);
        return 400;
    }
    return static_cast<int>(frames);
}

using Clock = std::chrono::steady_clock;
double Milliseconds(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

// Arguments: the number of cubes on the board; 1 to let the adaptive resolution of the game's settings
// work, 2 to draw the scene always at its lowest scale (where a slow device settles), 0 to draw it always
// at full resolution (the look of the reference images), 3 the same with frames run as in the game; 1 to draw
// again only what changed, as the game does (on a settled board, next to nothing), 0 to draw the whole
// scene every frame (what a frame costs when everything moves).
// Without adaptive resolution each frame is timed to the end of its drawing (the GPU is waited for);
// with it, and with 3, frames run as in the game (the driver may still draw one while the next is sent,
// as many as the settings' framesInFlight) and are timed start to start.
void BM_GameplayRenderFrame(benchmark::State& state) {
    gameplay_test::SceneHarness s;
    s.Load();
    s.FillBoard(static_cast<int>(state.range(0)));  // settled headless: faster
    const bool adaptive = state.range(1) == 1;
    const bool asInGame = adaptive || state.range(1) == 3;
    engine::WindowSettings settings = gameplay_test::GameWindowSettings();
    if (state.range(1) == 0 || state.range(1) == 3) settings.minSceneScale = 1;
    if (state.range(1) == 2) settings.maxSceneScale = settings.minSceneScale;
    settings.redrawChangedOnly = state.range(2) != 0;
    std::string error;
    if (!engine::Window::Install(s.h.GetEngine(), settings, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    s.h.Frames(adaptive ? 120 : 3);  // uploads happen once; the adaptive resolution finds its level
    engine::Window::Finish();
    FrameFigures figures;
    auto last = Clock::now();
    for (auto _ : state) {
        const auto start = Clock::now();
        s.h.Frame();
        if (asInGame) {
            figures.Add(Milliseconds(last));
            last = Clock::now();
        } else {
            engine::Window::Finish();
            figures.Add(Milliseconds(start));
        }
    }
    figures.Report(state);
    state.counters["cubes"] = static_cast<double>(s.Manager().Cubes().size());
}
BENCHMARK(BM_GameplayRenderFrame)
    ->Args({40, 0, 0})
    ->Args({40, 3, 0})
    ->Args({5, 0, 0})
    ->Args({40, 0, 1})
    ->Args({5, 0, 1})
    ->Args({40, 1, 0})
    ->Args({40, 1, 1})
    ->Args({40, 2, 0})
    ->Args({40, 2, 1})
    ->Iterations(TimedFrames())
    ->Unit(benchmark::kMillisecond);

// The built-in player for 60 s of game time (3600 frames) drawn as the game draws them, adaptive
// resolution on. Argument 1: frames paced at 60 fps as the game paces them (engine::FrameClock), each
// timed from when it was due to the end of its work, the driver's waits included; a frame over the budget
// ends after its display refresh would have come, the stutter a player sees (over_budget). Argument 0:
// frames as fast as the machine allows, timed start to start: the driver's backlog then falls on
// whichever frame waits for it, so with two frames in flight a cheap frame and a dear one alternate and
// the dear one counts as late though two frames take less than two budgets.
void BM_GameplayAutoplayRender(benchmark::State& state) {
    const bool paced = state.range(0) == 1;
    gameplay_test::SceneHarness s;
    s.Load();
    std::string error;
    if (!engine::Window::Install(s.h.GetEngine(), gameplay_test::GameWindowSettings(), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::GameObject::Create("Autoplayer")->AddComponent<Autoplayer>();
    s.h.Frames(60);  // the first second: uploads and the first cube
    FrameFigures figures;
    engine::FrameClockSettings timing;
    timing.paced = true;
    for (auto _ : state) {
        engine::FrameClock clock(timing, Clock::now());
        auto last = Clock::now();
        std::optional<Clock::time_point> due;  // when the frame was to begin; none: at once
        for (int i = 0; i < 3600; ++i) {
            const auto start = Clock::now();
            s.h.Frame();
            if (paced) {
                figures.Add(Milliseconds(due ? std::min(*due, start) : start));
                due = clock.NextFrameStart(Clock::now(), 0);
                if (due) std::this_thread::sleep_until(*due);
            } else {
                figures.Add(Milliseconds(last));
                last = Clock::now();
            }
        }
    }
    figures.Report(state);
    state.counters["launches"] = static_cast<double>(engine::FindAnyComponent<Autoplayer>()->Launches());
}
BENCHMARK(BM_GameplayAutoplayRender)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
