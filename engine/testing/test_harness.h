#pragma once
// A small harness for tests and benchmarks: an engine with a fixed frame time, stepped by hand, with
// pointer and key input injected between frames and the log captured.
//
//   engine::testing::Harness h;              // headless, 1/60 s frames, store in memory
//   auto* go = engine::GameObject::Create("Box");
//   h.Frames(3);
//   h.PointerDown({100, 200}); h.PointerMove({160, 200}); h.PointerUp({160, 200});
//   EXPECT_TRUE(h.Log().Contains("..."));
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

#include <functional>
#include <memory>
#include <string>

namespace engine::testing {

struct HarnessOptions {
    float frameTime = 1.0f / 60.0f;
    uint64_t seed = 1;
    std::string dataDir;  // empty: the store lives in memory
    bool quietConsole = true;
    Vec2 screenSize{540, 960};
    bool drawsUI = true;  // EngineConfig::drawsUI
};

class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();

    Engine& GetEngine() { return *engine; }
    LogCapture& Log() { return capture; }
    float FrameTime() const { return options.frameTime; }

    // Runs frames of the configured frame time.
    void Frame() { engine->RunFrame(options.frameTime); }
    void Frames(int count);
    // Runs frames until at least `seconds` of real (unscaled) frame time have passed.
    void Seconds(float seconds);
    // Runs frames until the condition holds or `maxFrames` ran; true when it held.
    bool FramesUntil(const std::function<bool()>& condition, int maxFrames = 600);

    // Pointer input in screen pixels (bottom-left origin), delivered at the start of the next frame.
    void PointerDown(Vec2 position, int pointerId = 0);
    void PointerMove(Vec2 position, int pointerId = 0);
    void PointerUp(Vec2 position, int pointerId = 0);
    // Press at `from`, move to `to` in `steps` frames, release: a finger drag.
    void Drag(Vec2 from, Vec2 to, int steps = 10);
    void Tap(Vec2 position);
    void Key(KeyCode key);  // press now, release after the next frame

private:
    HarnessOptions options;
    LogCapture capture;
    std::unique_ptr<Engine> engine;
};

}  // namespace engine::testing
