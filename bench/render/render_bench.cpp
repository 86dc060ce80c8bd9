// One offscreen frame of a full board: 60 numbered cubes (six labels each) on the board under the light,
// at 540 x 960. Arguments: cubes, multisampling samples, shadow map size (0: no shadows). No display is
// needed: the window is an offscreen surface.
#include "engine/render/screenshot.h"
#include "engine/testing/test_harness.h"
#include "engine/window/window.h"
#include "tests/engine/render/render_scene.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {
void BuildBoard(int cubes) {
    testscene::AddCamera();
    testscene::AddLight();
    testscene::AddBoard();
    auto mesh = Mesh::Box({1, 1, 1}, 0.12f, 3);
    const unsigned colours[] = {0xE8443A, 0xF2A23A, 0x4A90E2, 0x9B59B6, 0x2ECC71, 0xF1C40F, 0xE67E22, 0x1ABC9C};
    std::vector<std::shared_ptr<Material>> materials;
    for (unsigned c : colours) materials.push_back(Material::Create(ShaderKind::Lit, Color::FromHex(c)));
    for (int i = 0; i < cubes; ++i) {
        const int column = i % 5, row = i / 5;
        const int power = 1 + i % 11;
        testscene::AddNumberedBox(mesh, materials[static_cast<size_t>(i) % materials.size()],
                                  {-2.0f + static_cast<float>(column), 0.5f, -3.0f + static_cast<float>(row) * 1.05f},
                                  std::to_string(1 << power));
    }
}

void RenderFrame(benchmark::State& state, bool readBack) {
    engine::testing::Harness h;
    WindowSettings settings;
    settings.surface = WindowSurface::Offscreen;
    settings.msaaSamples = static_cast<int>(state.range(1));
    settings.shadowMapSize = static_cast<int>(state.range(2));
    std::string error;
    if (!Window::Install(h.GetEngine(), settings, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    BuildBoard(static_cast<int>(state.range(0)));
    h.Frames(3);  // uploads and text textures happen once
    for (auto _ : state) {
        if (readBack) Screenshot::RequestCapture();
        h.Frame();
        if (readBack) benchmark::DoNotOptimize(Screenshot::TakeCapture());
    }
}

// The frame as the game runs it (the driver may still be drawing when it returns).
void BM_OffscreenFrame(benchmark::State& state) { RenderFrame(state, false); }
// The frame read back into memory: every pixel finished, as a screenshot needs.
void BM_OffscreenFrameReadBack(benchmark::State& state) { RenderFrame(state, true); }
}  // namespace

// The game's window settings (no multisampling, 1024 shadow map), a richer picture (4x multisampling,
// 2048 shadow map) and the cheapest one for comparison.
BENCHMARK(BM_OffscreenFrame)
    ->Args({60, 0, 1024})
    ->Args({60, 4, 2048})
    ->Args({60, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OffscreenFrameReadBack)
    ->Args({60, 4, 2048})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
