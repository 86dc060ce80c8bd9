/*
 * Scales the shared pulse's strength to the vibrator's integer amplitude, then keeps the result as
 * a request and logs it.
 */
#include "platform/android/android_haptics.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

namespace platform {

VibratorEffect VibratorEffectOf(HapticTypes type) {
    const HapticPulse pulse = PulseOf(type);
    // Strength 0.6 becomes 153 and 1.0 becomes 255; the clamp turns a rounded 0 into 1.
    const int amplitude = std::clamp(static_cast<int>(std::lround(pulse.strength * 255.0f)), 1, 255);
    return {pulse.milliseconds, amplitude};
}

void AndroidHaptics::Play(HapticTypes type) {
    const VibratorEffect effect = VibratorEffectOf(type);
    // The Java side calls Vibrator.vibrate(VibrationEffect.createOneShot(milliseconds, amplitude)).
    requested.push_back(effect);
    engine::Log::Info("Haptic: {} ({} ms at {})", ToString(type), effect.milliseconds, effect.amplitude);
}

}  // namespace platform
