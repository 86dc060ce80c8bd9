// The frame loop's own cost: components that do nothing, and routines waiting for their time.
#include "engine/core/game_object.h"
#include "engine/testing/test_harness.h"

#include <benchmark/benchmark.h>

namespace {
struct Idle : engine::Component {
    // Empty so that the measured time is the loop's cost of reaching the component, not work done
    // in it.
    void OnUpdate() override {}
};
struct Waiter : engine::Component {
    // 1e9 seconds is over 31 years, so no routine finishes during a run and the number waiting
    // stays constant.
    engine::Routine Wait() { co_await engine::WaitSeconds{1e9f}; }
};
}  // namespace

static void BM_FrameWithIdleComponents(benchmark::State& state) {
    engine::testing::Harness h;
    for (int i = 0; i < state.range(0); ++i) engine::GameObject::Create("Idle")->AddComponent<Idle>();
    // Two untimed frames keep the components' first-frame work out of the figures.
    h.Frames(2);
    for (auto _ : state) h.Frame();
    // One item is one frame, not one component.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(1000)->Unit(benchmark::kMicrosecond);

static void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    engine::testing::Harness h;
    auto* w = engine::GameObject::Create("Waiter")->AddComponent<Waiter>();
    for (int i = 0; i < state.range(0); ++i) w->StartRoutine(w->Wait());
    h.Frames(2);
    for (auto _ : state) h.Frame();
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);
