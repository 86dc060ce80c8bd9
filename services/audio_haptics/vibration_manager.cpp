#include "services/audio_haptics/vibration_manager.h"

#include "engine/core/key_value_store.h"
#include "engine/core/log.h"
#include "engine/core/scene_instance.h"
#include "engine/core/world.h"

namespace {
// The latest created takes over (each copy survives scene loads).
using TheInstance = engine::SceneInstance<VibrationManager, engine::InstancePolicy::NewestWins>;
}  // namespace

VibrationManager* VibrationManager::Instance() { return TheInstance::Get(); }

void VibrationManager::OnCreate() {
    TheInstance::Claim(this);
    engine::DontDestroyOnLoad(&Owner());
}

void VibrationManager::OnDestroy() { TheInstance::Release(this); }

void VibrationManager::OnStart() {
    if (!engine::Store::HasKey(VIBRATION_KEY)) engine::Store::SetInt(VIBRATION_KEY, 1);
    if (engine::Store::GetInt(VIBRATION_KEY, 0) == 1) Vibration(HapticTypes::Success);
}

void VibrationManager::Vibration(HapticTypes type) {
    if (engine::Store::GetInt(VIBRATION_KEY, 0) != 1) return;
    ++hapticsPlayed;
    engine::Log::Info("Haptic: {}", ToString(type));
}

void VibrationManager::ChangeVibrationOnOff(bool value) {
    engine::Store::SetInt(VIBRATION_KEY, value ? 1 : 0);
    Vibration(HapticTypes::Success);
}
