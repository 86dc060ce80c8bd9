/*
 * Builds the world, the store and the clock, then drives them and the modules frame by frame. Run
 * asks a FrameClock for each frame's times, passes them to RunFrame and sleeps until the next
 * frame is due. A single global pointer makes the engine reachable from game code, so one engine
 * can exist at a time. Quitting only sets a flag that Run tests between frames; the quit callbacks
 * and the store flush happen in Shutdown.
 */
#include "engine/core/engine.h"

#include "engine/core/application.h"
#include "engine/core/frame_clock.h"
#include "engine/core/key_value_store.h"
#include "engine/core/log.h"
#include "engine/core/scene_instance.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <thread>

namespace engine {
namespace {
Engine* currentEngine = nullptr;
constexpr int kMaxFixedStepsPerFrame = 8;  // a long frame catches up at most 0.16 s of physics
}  // namespace

Engine& Engine::Current() {
    assert(currentEngine && "no engine is running");
    return *currentEngine;
}
bool Engine::Exists() { return currentEngine != nullptr; }

// The generator can be seeded from the config member because config is declared, and so
// initialised, before rng. A store that fails to open is logged and does not stop the engine.
Engine::Engine(EngineConfig cfg) : config(std::move(cfg)), rng(config.seed) {
    assert(!currentEngine && "only one engine at a time");
    currentEngine = this;
    clock.unscaledDeltaTime = config.frameTime;
    world = std::make_unique<World>(clock);
    store = std::make_unique<KeyValueStore>();
    if (!config.dataDir.empty()) {
        std::string error;
        if (!store->Open(config.dataDir + "/store.sqlite", error)) Log::Error("Key-value store: {}", error);
    }
    Application::Reset(config.appVersion, config.developmentBuild);
}

Engine::~Engine() {
    // Does nothing if Run has already shut down; otherwise quit callbacks run here, while the
    // world, modules and store still exist.
    Shutdown();
    for (auto& m : modules) m->BeforeTeardown();
    world->DestroyAll();
    for (auto it = modules.rbegin(); it != modules.rend(); ++it) (*it)->Shutdown();
    modules.clear();
    world.reset();
    store.reset();
    detail::ResetSceneInstances();
    // Cleared last, so callbacks run during the teardown can still use Engine::Current.
    currentEngine = nullptr;
}

// The list stays sorted by phase, which the binary search relies on. upper_bound finds the place
// after equal phases: a second UIEvents module goes behind the first and before Physics.
void Engine::InsertByPhase(std::unique_ptr<EngineModule> module) {
    const ModulePhase phase = module->Phase();
    auto after = std::upper_bound(modules.begin(), modules.end(), phase,
                                  [](ModulePhase p, const std::unique_ptr<EngineModule>& m) { return p < m->Phase(); });
    modules.insert(after, std::move(module));
}

void Engine::RunFrame(float stepSeconds, float realSeconds) {
    // 1. clock
    clock.unscaledDeltaTime = realSeconds;
    clock.deltaTime = stepSeconds * clock.timeScale;
    clock.now += clock.deltaTime;
    clock.realNow += realSeconds;
    clock.frameCount += 1;
    // 2. input
    Keyboard::BeginFrame();
    for (auto& m : modules) m->BeginFrame();
    // 3. starts
    world->RunPendingStarts();
    // 4. fixed steps
    clock.fixedAccumulator =
        std::min<double>(clock.fixedAccumulator + clock.deltaTime, clock.fixedDeltaTime * kMaxFixedStepsPerFrame);
    // Saved because the fixed steps overwrite deltaTime, and the per-frame callbacks need the
    // frame's own value back.
    const float frameDelta = clock.deltaTime;
    // The tolerance lets a step run when rounding leaves the sum just short. With 0.02 s steps and
    // frames of 1/60 s, the first frame runs none and the next five run one each, the last of them
    // using up the remainder exactly.
    while (clock.fixedAccumulator >= clock.fixedDeltaTime - 1e-7) {
        clock.fixedAccumulator -= clock.fixedDeltaTime;
        clock.inFixedStep = true;
        clock.deltaTime = clock.fixedDeltaTime;
        world->CallFixedUpdate();
        for (auto& m : modules) m->FixedStep(clock.fixedDeltaTime);
        clock.inFixedStep = false;
        // Components created in this step get OnStart before the next step's OnFixedUpdate.
        world->RunPendingStarts();
    }
    clock.deltaTime = frameDelta;
    // 5.-6. starts and per-frame work
    world->RunPendingStarts();
    world->CallUpdate();
    // 7. routines
    world->ResumeRoutines();
    // 8. late work
    world->CallLateUpdate();
    // 9. end of frame
    world->ResumeEndOfFrameRoutines();
    // 10. destruction, 11. scene loads
    world->ProcessDestroyQueue();
    world->ProcessSceneRequests();
    // 12. rendering
    for (auto& m : modules) m->BeforeRender();
    for (auto& m : modules) m->Render();
}

void Engine::Run(int64_t maxFrames) {
    using Steady = FrameClock::Steady;
    FrameClockSettings timing;
    timing.fixedStep = config.headless || config.fixedFrameTime;
    // Headless but paced frames still advance the game by the fixed time, while real time is
    // measured.
    timing.fixedRealTime = config.fixedFrameTime || (config.headless && !config.paced);
    timing.frameTime = config.frameTime;
    timing.paced = config.paced;
    timing.headless = config.headless;
    timing.defaultFrameRate = config.defaultFrameRate;
    FrameClock frameClock(timing, Steady::now());
    std::unique_ptr<FrameTimeLog> frameLog;
    if (!config.frameTimesPath.empty()) {
        frameLog = std::make_unique<FrameTimeLog>();
        std::string error;
        if (!frameLog->WriteTo(config.frameTimesPath, error)) Log::Error("Frame times: {}", error);
    }
    int64_t frames = 0;
    Steady::time_point previousBegin{};
    std::optional<Steady::time_point> due;  // when this frame was to begin; none: at once
    // A quit request lets the current frame finish; one made before Run means no frame runs at
    // all.
    while (!quitRequested && (maxFrames <= 0 || frames < maxFrames)) {
        const Steady::time_point begin = Steady::now();
        const FrameTimes times = frameClock.BeginFrame(begin);
        RunFrame(times.stepSeconds, times.realSeconds);
        const Steady::time_point end = Steady::now();
        if (frameLog) {
            const auto seconds = [](Steady::duration d) { return std::chrono::duration<double>(d).count(); };
            const double interval = frames == 0 ? 0.0 : seconds(begin - previousBegin);
            // Measures how far past its due time the frame began; a frame without a due time, such
            // as the first, counts as 0.
            const double lateStart = due ? std::max(0.0, seconds(begin - *due)) : 0.0;
            frameLog->Add(interval, seconds(end - begin), frameClock.Period(clock.targetFrameRate), lateStart);
        }
        previousBegin = begin;
        ++frames;
        // The target rate is read after the frame, so a change made by the game during it applies
        // to this wait.
        due = frameClock.NextFrameStart(end, clock.targetFrameRate);
        if (due) std::this_thread::sleep_until(*due);
    }
    if (frameLog) {
        frameTimes = frameLog->Summarize();
        Log::Info("Frame times: {}", FrameTimeLog::Describe(*frameTimes));
    }
    Shutdown();
}

void Engine::RequestQuit() { quitRequested = true; }

void Engine::SetAppPaused(bool paused) {
    world->Broadcast(&Component::OnAppPause, paused);
    // Flushed after the callbacks, so values they store on pausing are included.
    if (paused) store->Flush();
}

void Engine::SetAppFocused(bool focused) { world->Broadcast(&Component::OnAppFocus, focused); }

void Engine::Shutdown() {
    if (shutDown) return;
    // Set before the callbacks, so a call to Shutdown from inside one returns at once.
    shutDown = true;
    world->BroadcastQuit();
    store->Flush();
}

}  // namespace engine
