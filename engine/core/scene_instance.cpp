/*
 * Gathers reset functions in a list built on first use, so registering works during static
 * initialisation, and runs them in order of registration without emptying it.
 */
#include "engine/core/scene_instance.h"

namespace engine::detail {
namespace {
std::vector<void (*)()>& Resets() {
    static std::vector<void (*)()> resets;
    return resets;
}
}  // namespace

void RegisterSceneInstanceReset(void (*reset)()) { Resets().push_back(reset); }

void ResetSceneInstances() {
    for (auto* reset : Resets()) reset();
}

}  // namespace engine::detail

namespace engine {
bool ResetWithEngine(void (*reset)()) {
    detail::RegisterSceneInstanceReset(reset);
    return true;
}
}  // namespace engine
