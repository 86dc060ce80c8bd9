#pragma once
// Haptic feedback, switched by the stored setting "Vibration" (1 on). It survives scene loads; the newest
// manager is the instance. Requests go to the installed haptics backend (platform::Haptics).
#include "engine/core/component.h"
#include "platform/haptics/haptic_types.h"

class VibrationManager : public engine::Component {
public:
    static constexpr const char* VIBRATION_KEY = "Vibration";

    // The newest live manager, or null.
    static VibrationManager* Instance();

    // Asks for the haptic of `type` when "Vibration" is 1 (a missing key counts as off).
    void Vibration(HapticTypes type);
    // Stores the switch and confirms it with a Success haptic (felt only when switching on); shows the
    // on-marks (true) or the off-marks of the main screen and the pause screen.
    void ChangeVibrationOnOff(bool value);
    static bool IsOn();

    void OnCreate() override;
    void OnDestroy() override;
    void OnStart() override;
};
