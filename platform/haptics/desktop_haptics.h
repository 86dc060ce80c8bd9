#pragma once
// Haptics on the desktop: every request is written to the log at info level with its type name
// ("Haptic: Success"), and felt through SDL's rumble when a game controller or haptic device with
// rumble is connected. Without such a device only the log line remains.
#include "platform/haptics/haptics.h"

namespace platform {

class DesktopHaptics : public Haptics {
public:
    enum class Device { None, Open };  // Open: look for a rumble device (needs SDL; not for headless runs)

    explicit DesktopHaptics(Device device = Device::None);
    ~DesktopHaptics() override;
    DesktopHaptics(const DesktopHaptics&) = delete;
    DesktopHaptics& operator=(const DesktopHaptics&) = delete;

    void Play(HapticTypes type) override;
    bool HasRumble() const { return controller || haptic; }

private:
    void* controller = nullptr;  // SDL_GameController*
    void* haptic = nullptr;      // SDL_Haptic*
    bool subsystemsStarted = false;
};

}  // namespace platform
