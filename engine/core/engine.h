#pragma once
// The engine: owns the world, the clock, the key-value store and the platform modules, and runs frames.
//
// The order of one frame (RunFrame), which every component can rely on:
//   1. clock        frame time measured (or fixed when headless or asked for) and scaled by the time
//                   scale; real time follows the monotonic clock (engine/core/frame_clock.h)
//   2. input        modules' BeginFrame, in the order of their phases (below)
//   3. starts       OnStart of components enabled since the last frame
//   4. fixed steps  for every 0.02 s of scaled time due: OnFixedUpdate, then the physics step, then
//                   contact and trigger callbacks (modules' FixedStep)
//   5. starts       again, for components created during the fixed steps
//   6. per-frame    OnUpdate
//   7. routines     timed routines waiting for a frame, seconds or a condition
//   8. late         OnLateUpdate
//   9. end of frame routines waiting for the end of the frame
//  10. destruction  objects and components whose destruction was asked for this frame
//  11. scene loads  requested this frame, with their scene-loaded notifications
//  12. rendering    modules' BeforeRender, then their Render (nothing draws when headless)
//
// Every module belongs to one phase, and the engine calls modules (BeginFrame, FixedStep, BeforeRender,
// Render, BeforeTeardown) in phase order, whatever order they were installed in; Shutdown runs in the
// reverse order. Modules of the same phase keep their installation order. The phases, first to last:
//   WindowInput         window, keyboard and pointer events (pointer presses are queued for the UI)
//   NetworkCompletions  finished HTTP requests deliver their answers (callbacks run here)
//   UIEvents            the UI event system turns queued pointer input into UI events
//   Physics             the physics world (it works in FixedStep; contact callbacks follow each step)
//   Audio               sound mixing and playback bookkeeping
//   DeepLinkRelay       links handed over by a second launch of the game
// So a UI event of a frame already sees every network answer that arrived before that frame.
#include "engine/core/frame_time_log.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class KeyValueStore;

// When a module runs within each step of the frame; see the order at the top of this file.
enum class ModulePhase { WindowInput, NetworkCompletions, UIEvents, Physics, Audio, DeepLinkRelay };

// A platform piece plugged into the frame (window and input, physics, rendering, audio, HTTP).
class EngineModule {
public:
    virtual ~EngineModule() = default;
    // Fixed for the module's lifetime: the engine places it by this when it is added.
    virtual ModulePhase Phase() const = 0;
    virtual void BeginFrame() {}
    virtual void FixedStep(float dt) {}
    // Every module's BeforeRender runs before any module's Render (the UI fills its draw list here).
    virtual void BeforeRender() {}
    virtual void Render() {}
    // The engine is going away: called while every scene object still lives, before they are destroyed.
    virtual void BeforeTeardown() {}
    // Called after every scene object has been destroyed.
    virtual void Shutdown() {}
};

struct EngineConfig {
    bool headless = true;
    // Wait between frames: headless frames then take `frameTime` of real time, windowed and offscreen
    // ones follow the target frame rate (`defaultFrameRate` until the game sets one). False: frames run
    // as fast as the machine allows.
    bool paced = false;
    float frameTime = 1.0f / 60.0f;  // seconds: every headless frame; windowed ones with fixedFrameTime
    bool fixedFrameTime = false;     // windowed and offscreen: advance by frameTime, not the measured time
    int defaultFrameRate = 60;       // frames per second of a paced window before a target rate is set
    std::string dataDir;             // store and log; empty: no store file (in memory)
    uint64_t seed = 1;
    std::string appVersion = "0.1.0";
    bool developmentBuild = true;
    bool drawsUI = true;  // false: nothing will draw the UI (a headless game), so its draw list is not built
    // Run writes each frame's times to this file and sums them up at its end (FrameTimeLog); empty: none.
    std::string frameTimesPath;
};

class Engine {
public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool Exists();

    const EngineConfig& Config() const { return config; }
    World& GetWorld() { return *world; }
    Clock& GetClock() { return clock; }
    KeyValueStore& Store() { return *store; }
    std::mt19937_64& RandomGenerator() { return rng; }
    std::map<std::string, TemplateFactory>& Templates() { return templates; }

    // Modules run in phase order (after those of the same phase added before); the engine owns them.
    template <typename T>
    T* AddModule(std::unique_ptr<T> module) {
        T* raw = module.get();
        InsertByPhase(std::move(module));
        moduleIndex[typeid(T)] = raw;
        return raw;
    }
    template <typename T>
    T* GetModule() const {
        auto it = moduleIndex.find(typeid(T));
        return it == moduleIndex.end() ? nullptr : static_cast<T*>(it->second);
    }

    // One frame that advances the game by `realSeconds` before the time scale, and real time as much.
    void RunFrame(float realSeconds) { RunFrame(realSeconds, realSeconds); }
    // One frame whose game step (before the time scale) and real time differ: a measured frame longer
    // than the game may step at once (see FrameClock).
    void RunFrame(float stepSeconds, float realSeconds);
    // Runs frames until quit (or `maxFrames` when positive), timed by a FrameClock: headless frames use
    // the configured frame time, paced in real time when asked; windowed frames measure the monotonic
    // clock (or use the fixed frame time) and, when paced, follow the target frame rate.
    void Run(int64_t maxFrames = 0);
    // Quits as the app does: quit callbacks, a flush of the store, then Run returns.
    void RequestQuit();
    bool QuitRequested() const { return quitRequested; }
    // App lifecycle from the platform (window minimised, focus changes).
    void SetAppPaused(bool paused);
    void SetAppFocused(bool focused);
    // Called once by Run's end or by the owner before destruction: quit callbacks and flush.
    void Shutdown();
    // The frame times of the last Run with `frameTimesPath` set (also in the log); none before.
    const std::optional<FrameTimeLog::Summary>& LastFrameTimes() const { return frameTimes; }

private:
    void InsertByPhase(std::unique_ptr<EngineModule> module);

    EngineConfig config;
    Clock clock;
    std::unique_ptr<World> world;
    std::unique_ptr<KeyValueStore> store;
    std::mt19937_64 rng;
    std::map<std::string, TemplateFactory> templates;
    std::vector<std::unique_ptr<EngineModule>> modules;
    std::map<std::type_index, EngineModule*> moduleIndex;
    std::optional<FrameTimeLog::Summary> frameTimes;
    bool quitRequested = false;
    bool shutDown = false;
};

}  // namespace engine
