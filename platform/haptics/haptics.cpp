/*
 * Holds the process-wide haptics backend and the table of pulse lengths and strengths that
 * backends scale to their own units.
 */
#include "platform/haptics/haptics.h"

#include "platform/haptics/desktop_haptics.h"

namespace platform {
namespace {
std::unique_ptr<Haptics>& Installed() {
    static std::unique_ptr<Haptics> backend;
    return backend;
}
}  // namespace

Haptics& Haptics::Current() {
    std::unique_ptr<Haptics>& backend = Installed();
    // Created on first use, without looking for a rumble device. Installing null leads back here
    // on the next call.
    if (!backend) backend = std::make_unique<DesktopHaptics>();
    return *backend;
}

// The caller receives the old backend and can reinstall it later; dropping the result destroys it,
// along with references from Current.
std::unique_ptr<Haptics> Haptics::Install(std::unique_ptr<Haptics> backend) {
    std::unique_ptr<Haptics> previous = std::move(Installed());
    Installed() = std::move(backend);
    return previous;
}

// Strengths stay within 0 to 1, which the scaling in the backends relies on.
HapticPulse PulseOf(HapticTypes type) {
    switch (type) {
        case HapticTypes::Selection:
            return {10, 0.3f};
        case HapticTypes::Success:
            return {40, 0.6f};
        case HapticTypes::Warning:
            return {60, 0.7f};
        case HapticTypes::Failure:
            return {90, 0.9f};
        case HapticTypes::LightImpact:
            return {15, 0.35f};
        case HapticTypes::MediumImpact:
            return {25, 0.6f};
        case HapticTypes::HeavyImpact:
            return {35, 1.0f};
        case HapticTypes::VibrationImpact:
            return {400, 1.0f};
        case HapticTypes::Default:
            return {50, 0.6f};
    }
    return {50, 0.6f};
}

}  // namespace platform
