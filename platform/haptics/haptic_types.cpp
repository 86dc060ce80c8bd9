/*
 * Gives each haptic type its enumerator name as text for the log lines.
 */
#include "platform/haptics/haptic_types.h"

std::string_view ToString(HapticTypes type) {
    switch (type) {
        case HapticTypes::Selection:
            return "Selection";
        case HapticTypes::Success:
            return "Success";
        case HapticTypes::Warning:
            return "Warning";
        case HapticTypes::Failure:
            return "Failure";
        case HapticTypes::LightImpact:
            return "LightImpact";
        case HapticTypes::MediumImpact:
            return "MediumImpact";
        case HapticTypes::HeavyImpact:
            return "HeavyImpact";
        case HapticTypes::VibrationImpact:
            return "VibrationImpact";
        case HapticTypes::Default:
            return "Default";
    }
    // Reached only by a value outside the enumerators, such as 9. Without a default case,
    // compilers can warn when a new type is not handled.
    return "Unknown";
}
