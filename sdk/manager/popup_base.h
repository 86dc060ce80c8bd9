#pragma once
// Base of every SDK popup (status popups and the payment popups).
#include "engine/core/component.h"

#include <any>
#include <vector>

namespace ZenkoSDK {

class PopupBase : public engine::Component {
public:
    // Fills the popup from caller values; what they are is each popup's own. Nothing in the base.
    virtual void ShowPopup(const std::vector<std::any>& Variables) {}
    // Removes the popup: its object is destroyed at the end of the frame.
    virtual void HidePopup();
};

}  // namespace ZenkoSDK
