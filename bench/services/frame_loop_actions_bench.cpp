// The frame loop's own cost with the game's services in place: idle components plus pending timed
// actions counted down by the update service every frame.
#include "engine/core/game_object.h"
#include "engine/testing/test_harness.h"
#include "services/update_service.h"

#include <benchmark/benchmark.h>

namespace {
struct Idle : engine::Component {
    void OnUpdate() override {}
    void Never() {}
};
}  // namespace

static void BM_FrameWithIdleComponentsAndPendingActions(benchmark::State& state) {
    engine::testing::Harness h;
    engine::GameObject::Create("UpdateService")->AddComponent<UpdateService>();
    std::vector<Idle*> idle;
    for (int i = 0; i < state.range(0); ++i) idle.push_back(engine::GameObject::Create("Idle")->AddComponent<Idle>());
    h.Frames(2);
    for (int i = 0; i < state.range(1); ++i)
        UpdateService::Instance()->AddActionToExecuteInSeconds(
            engine::Callback<>::Bind(idle[static_cast<size_t>(i) % idle.size()], &Idle::Never), 1e9f);
    for (auto _ : state) h.Frame();
}
BENCHMARK(BM_FrameWithIdleComponentsAndPendingActions)->Args({1000, 1000})->Unit(benchmark::kMicrosecond);
