#include "services/debug/cheating_controller.h"

#include "engine/core/log.h"

bool CheatingController::IsCheating = false;

void CheatingController::Cheat() {
    if (!IsCheating) engine::Log::Warning("Cheat switch on: game configuration updates are ignored until the app restarts");
    IsCheating = true;
}
