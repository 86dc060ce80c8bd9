/*
 * Runs a headless, unpaced engine that advances only when a method here calls Frame(). Pointer and
 * key helpers queue input, and Drag, Tap and Key also run the frames that separate its steps.
 * Pointer input is static, so it is cleared before the engine is built and again after it is gone.
 */
#include "engine/testing/test_harness.h"

#include "engine/input/pointer_input.h"
#include "engine/physics/physics.h"
#include "engine/ui/event_system.h"

namespace engine::testing {

Harness::Harness(HarnessOptions opts) : options(std::move(opts)) {
    if (options.quietConsole) Log::SetConsoleEnabled(false);
    PointerInput::Clear();
    PointerInput::SetScreenSize(options.screenSize);
    EngineConfig config;
    config.headless = true;
    config.paced = false;
    config.frameTime = options.frameTime;
    config.seed = options.seed;
    config.dataDir = options.dataDir;
    config.drawsUI = options.drawsUI;
    engine = std::make_unique<Engine>(config);
    engine->AddModule(std::make_unique<EventSystem>());
    Physics::Install(*engine);
}

Harness::~Harness() {
    // Destroyed explicitly so that the console stays quiet during teardown when quietConsole is
    // set.
    engine.reset();
    PointerInput::Clear();
    Log::SetConsoleEnabled(true);
}

void Harness::Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

void Harness::Seconds(float seconds) {
    // The small slack keeps rounding in the summed frame times from costing an extra frame.
    const double end = engine->GetClock().realNow + seconds - 1e-6;
    while (engine->GetClock().realNow < end) Frame();
}

bool Harness::FramesUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        Frame();
    }
    // The last frame may have met the condition, so it is checked once more.
    return condition();
}

void Harness::PointerDown(Vec2 p, int id) { PointerInput::Queue({RawPointerEvent::Type::Down, p, id}); }
void Harness::PointerMove(Vec2 p, int id) { PointerInput::Queue({RawPointerEvent::Type::Move, p, id}); }
void Harness::PointerUp(Vec2 p, int id) { PointerInput::Queue({RawPointerEvent::Type::Up, p, id}); }

void Harness::Drag(Vec2 from, Vec2 to, int steps) {
    PointerDown(from);
    Frame();
    // Starts at 1 so the last move lands on `to`: from x 0 to 100 in 10 steps gives 10, 20, up to
    // 100.
    for (int i = 1; i <= steps; ++i) {
        PointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        Frame();
    }
    PointerUp(to);
    Frame();
}

void Harness::Tap(Vec2 position) {
    PointerDown(position);
    Frame();
    PointerUp(position);
    Frame();
}

void Harness::Key(KeyCode key) {
    Keyboard::QueueKey(key, true);
    Frame();
    Keyboard::QueueKey(key, false);
}

}  // namespace engine::testing
