#include "services/audio_haptics/vibration_manager.h"

#include "engine/core/key_value_store.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {
engine::Handle<VibrationManager>& LiveInstance() {
    static engine::Handle<VibrationManager> instance;
    return instance;
}
}  // namespace

VibrationManager* VibrationManager::Instance() { return LiveInstance().Get(); }

void VibrationManager::OnCreate() {
    LiveInstance() = this;
    engine::DontDestroyOnLoad(&Owner());
}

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
