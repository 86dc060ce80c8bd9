/*
 * Turns launches into delayed saves. The player's launch event sets pending through OnLaunched,
 * and OnUpdate then waits until saving is allowed, the interval has passed and the cubes rest
 * before it calls SaveState and clears the flag.
 */
#include "gameplay/board_autosave.h"

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "gameplay/cube.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/player.h"

#include <glm/geometric.hpp>

namespace {
// Adding and removing both build their callback here, so that Remove names the same object and
// method as Add.
engine::Callback<> LaunchCallback(BoardAutosave* autosave) {
    return engine::Callback<>::Bind(autosave, &BoardAutosave::OnLaunched);
}
}  // namespace

void BoardAutosave::OnStart() {
    if (player) player->OnLaunch.Add(LaunchCallback(this));
}

void BoardAutosave::OnDestroy() {
    if (player) player->OnLaunch.Remove(LaunchCallback(this));
}

void BoardAutosave::OnLaunched() {
    // Only the first launch sets the time, so quick launches cannot put the save off: after
    // launches at 10 s and 12 s, the wait for rest ends at 13 s.
    if (!pending) launchedAt = engine::Time::Now();
    pending = true;
}

void BoardAutosave::OnUpdate() {
    if (!pending || !MaySave()) return;
    const double now = engine::Time::Now();
    if (now - savedAt < MIN_INTERVAL) return;
    if (now - launchedAt < MAX_WAIT && !Settled()) return;
    manager->SaveState();
    pending = false;
    savedAt = now;
    ++saves;
}

bool BoardAutosave::MaySave() const {
    return manager && player && player->IsListening() && !manager->isInTransition && !manager->IsLost();
}

bool BoardAutosave::Settled() const {
    // Squared speeds are compared, 0.0025 for 0.05 m/s, which saves a square root per cube.
    const float limit = SETTLED_SPEED * SETTLED_SPEED;
    for (const auto& handle : manager->Cubes()) {
        const Cube* cube = handle.Get();
        if (!cube) continue;
        const engine::Rigidbody* body = cube->GetComponent<engine::Rigidbody>();
        if (body && glm::dot(body->Velocity(), body->Velocity()) > limit) return false;
    }
    return true;
}
