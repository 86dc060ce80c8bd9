#pragma once
// Haptics on Android: each type becomes a one-shot effect of the platform vibrator (duration in
// milliseconds and amplitude 1..255), handed to the app's Java side through the bridge. No Android
// build can be made on the development machines, so the bridge call is the last step done here: the
// effect is kept as the request the Java side receives.
#include "platform/haptics/haptics.h"

#include <vector>

namespace platform {

// The vibrator's one-shot effect for a type.
struct VibratorEffect {
    long milliseconds;
    int amplitude;  // 1..255, as the vibrator takes it
};
VibratorEffect VibratorEffectOf(HapticTypes type);

class AndroidHaptics : public Haptics {
public:
    void Play(HapticTypes type) override;
    // The effects handed to the bridge, oldest first.
    const std::vector<VibratorEffect>& Requested() const { return requested; }

private:
    std::vector<VibratorEffect> requested;
};

}  // namespace platform
