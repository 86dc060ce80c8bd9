#pragma once
// Plugs the HTTP client into the frame: its completions run at the start of every frame, on the main
// thread, before any component's frame work. Shutting the engine down aborts what is still in flight.
#include "engine/core/engine.h"

namespace platform {

class HttpPumpModule : public engine::EngineModule {
public:
    engine::ModulePhase Phase() const override { return engine::ModulePhase::NetworkCompletions; }
    void BeginFrame() override;
    void BeforeTeardown() override;
    // Adds the module to `engine` unless it has one already.
    static void Install(engine::Engine& engine);
};

}  // namespace platform
