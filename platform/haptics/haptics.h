#pragma once
// The device's haptics, behind one interface: the game asks for a haptic of a type and the installed
// backend realises it. The desktop backend rumbles a connected device that has rumble and logs every
// request; the Android backend maps the types to the platform vibrator; tests install a recording one.
//
// Main thread only; Play returns at once (the device plays on its own).
#include "platform/haptics/haptic_types.h"

#include <memory>
#include <vector>

namespace platform {

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Play(HapticTypes type) = 0;

    // The installed backend; a desktop backend without a device until another is installed.
    static Haptics& Current();
    // Installs `backend` (null: back to the plain desktop backend) and returns the one it replaced.
    static std::unique_ptr<Haptics> Install(std::unique_ptr<Haptics> backend);
};

// Keeps every request, for tests.
class RecordingHaptics : public Haptics {
public:
    void Play(HapticTypes type) override { played.push_back(type); }
    std::vector<HapticTypes> played;
};

// How long and how strongly a type is felt on a device without its own haptic patterns.
struct HapticPulse {
    int milliseconds;
    float strength;  // 0..1
};
HapticPulse PulseOf(HapticTypes type);

}  // namespace platform
