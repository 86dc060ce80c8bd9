#pragma once
// The popups the UI service opens; each value's name is also the name of its template under "Popups/".
#include <cstdint>
#include <string>

enum class PopupType : int32_t {
    None = 0,
    LosePopup = 1,
    HighResultPopup = 2,
};

std::string ToString(PopupType type);
