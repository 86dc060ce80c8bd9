/*
 * Plays merge bursts from a fixed list: an inactive object is tinted, moved and handed to a
 * routine that switches it on and, after the wait, off again, which frees it for reuse.
 */
#include "gameplay/particle_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/scene_instance.h"
#include "engine/render/particle_system.h"

namespace {
// Scene-bound: the latest created takes over.
using TheInstance = engine::SceneInstance<ParticleManager, engine::InstancePolicy::NewestWins>;
}  // namespace

ParticleManager* ParticleManager::Instance() { return TheInstance::Get(); }

void ParticleManager::OnCreate() { TheInstance::Claim(this); }

void ParticleManager::OnDestroy() { TheInstance::Release(this); }

bool ParticleManager::EmitCubeExplosionParticle(engine::Color color, engine::Vec3 position) {
    for (auto& effect : cubeExplosionParticles) {
        if (!effect || effect->ActiveSelf()) continue;
        // Tint and position are set while the object is still inactive, so the burst never shows
        // with its previous colour or place.
        for (engine::ParticleSystem* p : effect->GetComponentsInChildren<engine::ParticleSystem>(true)) p->startColor = color;
        effect->GetTransform().SetPosition(position);
        StartRoutine(ShowFor(effect, BURST_SECONDS));
        return true;
    }
    return false;
}

engine::Routine ParticleManager::ShowFor(engine::Handle<engine::GameObject> effect, float seconds) {
    effect->SetActive(true);
    co_await engine::WaitSeconds{seconds};
    // The object may have been destroyed during the wait, so the handle is tested again.
    if (effect) effect->SetActive(false);
}
