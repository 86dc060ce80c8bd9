#include "gameplay/particle_manager.h"

#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"

namespace {
engine::Handle<ParticleManager>& LiveInstance() {
    static engine::Handle<ParticleManager> instance;
    return instance;
}
}  // namespace

ParticleManager* ParticleManager::Instance() { return LiveInstance().Get(); }

void ParticleManager::OnCreate() { LiveInstance() = this; }

void ParticleManager::OnDestroy() {
    if (LiveInstance().Get() == this) LiveInstance().Reset();
}

bool ParticleManager::EmitCubeExplosionParticle(engine::Color color, engine::Vec3 position) {
    for (auto& effect : cubeExplosionParticles) {
        if (!effect || effect->ActiveSelf()) continue;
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
    if (effect) effect->SetActive(false);
}
