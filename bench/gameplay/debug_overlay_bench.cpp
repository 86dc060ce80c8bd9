// The debug overlay over a headless Gameplay scene: a frame with the overlay closed, with its camera
// page open, and with a camera button held down (an offset moved and stored every frame), the store in
// memory and on disk.
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/testing/test_harness.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/scene/gameplay_scene.h"
#include "services/debug/debug_menu.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string_view>

namespace {

// The states build on each other: Open taps its way to the camera page, and Held does the same and
// then presses a button there.
enum class Overlay { Closed, Open, Held };

// Searches depth first, the root included, and returns the first match, so with duplicate names
// the earlier one in the tree wins. Null when nothing matches.
engine::GameObject* FindBelow(engine::Transform& root, std::string_view name) {
    if (root.Owner().Name() == name) return &root.Owner();
    for (engine::Transform* child : root.Children())
        if (engine::GameObject* found = FindBelow(*child, name)) return found;
    return nullptr;
}

// A name that is not found gives (-1, -1), a point off the screen. The menu instance is
// dereferenced unchecked, so callers must first make sure it exists.
engine::Vec2 Centre(std::string_view name) {
    engine::GameObject* part = FindBelow(DebugMenu::Instance()->GetTransform(), name);
    return part ? part->GetComponent<engine::RectTransform>()->ScreenRect().Center() : engine::Vec2(-1);
}

void OverlayFrame(benchmark::State& state, Overlay overlay, bool storeOnDisk) {
    engine::testing::HarnessOptions options;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "twofold_debug_overlay_bench";
    if (storeOnDisk) {
        // Clears what an interrupted run may have left, so the store starts empty.
        std::filesystem::remove_all(dir);
        options.dataDir = dir.string();
    }
    {
        // The harness lives in its own block so that it is destroyed before its data directory is
        // removed below.
        engine::testing::Harness h(options);
        engine::SceneManager::ClearBuildList();
        // These scenes get empty builders; only Gameplay is really built.
        for (const char* name : {"Login", "Init", "Menu"}) engine::SceneManager::Register(name, [](engine::Scene&) {});
        engine::SceneManager::Register("Gameplay", BuildGameplayScene);
        engine::SceneManager::LoadScene("Gameplay");
        h.Frames(3);
        // Has to come before the first Centre call, which needs the instance.
        if (!DebugMenu::Instance()) {
            state.SkipWithError("no debug overlay in this build");
            return;
        }
        if (overlay != Overlay::Closed) {
            // Each position is looked up only after the frames that follow the previous tap, since
            // the page button is reached through the opened overlay.
            h.Tap(Centre("DebugButton"));
            h.Frames(2);
            h.Tap(Centre("CameraPage"));
            h.Frames(20);
        }
        // No release follows, so the button stays down through the ten warm-up frames and the
        // whole timed loop.
        if (overlay == Overlay::Held) h.PointerDown(Centre("Up"));
        h.Frames(10);
        for (auto _ : state) h.Frame();
        // Shows whether the held button really moved the camera offset during the run.
        state.counters["offsetY"] = DebugMenu::Instance()->CameraOffsetPosition().y;
    }
    if (storeOnDisk) std::filesystem::remove_all(dir);
}

void BM_GameplayFrameOverlayClosed(benchmark::State& state) { OverlayFrame(state, Overlay::Closed, false); }
void BM_GameplayFrameOverlayOpen(benchmark::State& state) { OverlayFrame(state, Overlay::Open, false); }
void BM_GameplayFrameOverlayButtonHeld(benchmark::State& state) { OverlayFrame(state, Overlay::Held, false); }
// Differs from the run above only in where the store lives, so the gap between the two is the cost
// of the disk.
void BM_GameplayFrameOverlayButtonHeldStoreOnDisk(benchmark::State& state) { OverlayFrame(state, Overlay::Held, true); }

BENCHMARK(BM_GameplayFrameOverlayClosed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameplayFrameOverlayOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameplayFrameOverlayButtonHeld)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameplayFrameOverlayButtonHeldStoreOnDisk)->Unit(benchmark::kMicrosecond);

}  // namespace
