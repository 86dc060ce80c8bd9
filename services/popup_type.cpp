/*
 * Gives a popup value its enumerator name; a number outside the enum, such as 7, comes back as
 * "7".
 */
#include "services/popup_type.h"

#include <fmt/format.h>

std::string ToString(PopupType type) {
    switch (type) {
        case PopupType::None:
            return "None";
        case PopupType::LosePopup:
            return "LosePopup";
        case PopupType::HighResultPopup:
            return "HighResultPopup";
    }
    return fmt::format("{}", static_cast<int32_t>(type));
}
