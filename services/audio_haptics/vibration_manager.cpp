/*
 * Plays haptics through the platform backend while the stored switch is on. Every request passes
 * through Vibration, which reads the switch from the store each time, so no cached copy can fall
 * out of step.
 */
#include "services/audio_haptics/vibration_manager.h"

#include "engine/core/key_value_store.h"
#include "engine/core/scene_instance.h"
#include "engine/core/world.h"
#include "platform/haptics/haptics.h"
#include "services/audio_haptics/switch_marks.h"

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
    // Must come before IsOn: on a first run it writes 1, so the switch starts on and not at the
    // fallback of 0.
    StoredSwitch::EnsureStored(VIBRATION_KEY);
    const bool on = IsOn();
    if (on) Vibration(HapticTypes::Success);
    SwitchMarks::ShowVibration(on);
}

bool VibrationManager::IsOn() { return engine::Store::GetInt(VIBRATION_KEY, 0) == 1; }

void VibrationManager::Vibration(HapticTypes type) {
    if (!IsOn()) return;
    platform::Haptics::Current().Play(type);
}

void VibrationManager::ChangeVibrationOnOff(bool value) {
    // Stored before the haptic is asked for, so switching off is silent and switching on is felt.
    engine::Store::SetInt(VIBRATION_KEY, value ? 1 : 0);
    Vibration(HapticTypes::Success);
    SwitchMarks::ShowVibration(value);
}
