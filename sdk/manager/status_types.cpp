/*
 * Turns popup kinds into names and back. Parsing compares with ToString's results instead of
 * keeping a second table, so the two directions cannot disagree.
 */
#include "sdk/manager/status_types.h"

namespace ZenkoSDK {

std::string_view ToString(StatusTypes type) {
    switch (type) {
        case StatusTypes::None:
            return "None";
        case StatusTypes::NoConnection:
            return "NoConnection";
        case StatusTypes::UpdateGameVersion:
            return "UpdateGameVersion";
        case StatusTypes::UpdateSDKVersion:
            return "UpdateSDKVersion";
        case StatusTypes::Maintenance:
            return "Maintenance";
    }
    // Reached only by a number cast to the enum, such as 7.
    return "Unknown";
}

std::optional<StatusTypes> ParseStatusType(std::string_view name) {
    // A new kind must be added here as well as to the switch, or its name gives nullopt. The match
    // is exact, including case.
    for (auto t : {StatusTypes::None, StatusTypes::NoConnection, StatusTypes::UpdateGameVersion, StatusTypes::UpdateSDKVersion,
                   StatusTypes::Maintenance})
        if (ToString(t) == name) return t;
    return std::nullopt;
}

}  // namespace ZenkoSDK
