#pragma once
// Haptic feedback, switched by the stored setting "Vibration" (1 on). One for the whole run; it survives
// scene loads.
//
// FIXME: there is no haptics backend on the desktop; a request that would be felt is logged and
// counted so the game's feedback can be followed in tests and logs.
#include "engine/core/component.h"
#include "services/audio_haptics/haptic_types.h"

class VibrationManager : public engine::Component {
public:
    static constexpr const char* VIBRATION_KEY = "Vibration";

    // The newest live manager, or null.
    static VibrationManager* Instance();

    // Asks for the haptic of `type` when "Vibration" is 1 (a missing key counts as off).
    void Vibration(HapticTypes type);
    // Stores the switch and confirms it with a Success haptic (felt only when switching on).
    void ChangeVibrationOnOff(bool value);

    // Haptics asked for and allowed by the switch since creation.
    int HapticsPlayed() const { return hapticsPlayed; }

    void OnCreate() override;
    void OnDestroy() override;
    void OnStart() override;

private:
    int hapticsPlayed = 0;
};
