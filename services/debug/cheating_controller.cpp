#include "services/debug/cheating_controller.h"

#include "engine/core/log.h"
#include "engine/core/scene_instance.h"

bool CheatingController::IsCheating = false;
namespace {
// The app runs one engine: its end is the restart that clears the switch (and no test inherits it).
[[maybe_unused]] const bool kSwitchReset = engine::ResetWithEngine([] { CheatingController::IsCheating = false; });
}  // namespace

void CheatingController::Cheat() {
    if (!IsCheating) engine::Log::Warning("Cheat switch on: game configuration updates are ignored until the app restarts");
    IsCheating = true;
}
