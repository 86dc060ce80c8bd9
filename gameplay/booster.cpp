/*
 * Takes a booster from its launch to its end. Launch frees the body, pushes it and books Vanish
 * with the update service; the first contact with a cube in play marks the booster spent and hands
 * that cube to the subclass's HitCube. The launched and spent flags together allow one hit at
 * most. OnDestroy takes back both the manager's callback and the booked Vanish, so neither
 * outlives the booster.
 */
#include "gameplay/booster.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/physics/contact.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/trail_renderer.h"
#include "gameplay/cube.h"
#include "gameplay/gameplay_manager.h"
#include "services/update_service.h"

namespace {
engine::Callback<Cube*, Cube*> ManagerCallback(GameplayManager* manager) {
    return engine::Callback<Cube*, Cube*>::Bind(manager, &GameplayManager::OnBoosterMatch);
}
}  // namespace

void Booster::OnStart() {
    if (GameplayManager* manager = GameplayManager::Instance()) OnBoosterMatch.Add(ManagerCallback(manager));
    if (!rb) rb = Owner().GetComponent<engine::Rigidbody>();
    if (trail) trail->emitting = false;
}

void Booster::OnDestroy() {
    if (GameplayManager* manager = GameplayManager::Instance()) OnBoosterMatch.Remove(ManagerCallback(manager));
    if (UpdateService* updates = UpdateService::Instance())
        updates->RemoveActionToExecute(engine::Callback<>::Bind(this, &Booster::Vanish), true);
}

void Booster::Launch(float force, engine::Vec3 direction) {
    launched = true;
    if (rb) {
        // Comes before the impulse, because a kinematic body does not respond to forces.
        rb->SetKinematic(false);
        rb->AddForce(direction * force, engine::ForceMode::Impulse);
    }
    if (trail) trail->emitting = true;
    if (UpdateService* updates = UpdateService::Instance())
        updates->AddActionToExecuteInSeconds(engine::Callback<>::Bind(this, &Booster::Vanish), VANISH_SECONDS);
}

void Booster::OnContactBegin(const engine::Contact& contact) {
    // Only once launched: a cube that rolls against a booster still waiting in the launcher does not
    // spend it. Cubes already merging or back in the pool are not on the board any more.
    if (!launched || spent || !contact.otherObject || !contact.otherObject->CompareTag(Cube::CUBE_TAG)) return;
    Cube* cube = contact.otherObject->GetComponent<Cube>();
    if (!cube || cube->IsMerging() || cube->Number() < 0) return;
    // Set before HitCube, so a booster touching two cubes at once spends itself on the first
    // contact only.
    spent = true;
    HitCube(*cube);
}

void Booster::MakeEffect(engine::Vec3 position, engine::Quat rotation) {
    // No template name means no effect and no message; a name that cannot be instantiated is
    // logged, and the hit still counts.
    if (explotionVfx.empty()) return;
    engine::GameObject* effect = engine::Resources::Instantiate(explotionVfx);
    if (!effect) {
        engine::Log::Error("The booster's hit effect \"{}\" is missing", explotionVfx);
        return;
    }
    effect->GetTransform().SetPosition(position);
    effect->GetTransform().SetRotation(rotation);
    effect->SetActive(true);
    // The effect may be destroyed before its time is up, so the delayed call holds a handle and
    // does nothing once that is null.
    engine::Handle<engine::GameObject> handle(effect);
    if (UpdateService* updates = UpdateService::Instance())
        updates->AddActionToExecuteInSeconds(engine::Callback<>::Make(effect, "destroy",
                                                                      [handle] {
                                                                          if (handle) engine::GameObject::Destroy(handle.Get());
                                                                      }),
                                             EFFECT_SECONDS);
}

void Booster::Vanish() {
    // The object lives until the end of the frame and may still get contacts. When the timer ends
    // the flight no hit has set the flag, so it is set here too.
    spent = true;
    engine::GameObject::Destroy(&Owner());
}
