#include "sdk/manager/status_popup.h"

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "sdk/manager/status_types.h"
#include "sdk/manager/time_scale_hold.h"

namespace ZenkoSDK {

void StatusPopup::ShowPopup(const std::vector<std::any>& Variables) {
    if (Variables.empty()) return;
    const auto* data = std::any_cast<StatusData>(&Variables[0]);
    if (!data) return;
    if (Image) Image->sprite = data->statusSprite;
    if (TitleText) TitleText->text = data->statusTitle;
    if (DescriptionText) DescriptionText->text = data->statusDescription;
    if (ActionButton) {
        if (auto* caption = ActionButton->Owner().GetComponentInChildren<engine::Text>(true))
            caption->text = data->statusButtonTitle;
        auto action = data->statusButtonAction;
        auto listener = engine::Callback<>::Make(this, "statusButtonAction", [action] {
            if (action) action();
        });
        ActionButton->onClick.Remove(listener);  // a popup filled again runs only its newest action
        ActionButton->onClick.Add(std::move(listener));
    }
    // A popup filled twice still holds the time scale once, so hiding it gives back what it took.
    if (!holdsTimeScale) {
        holdsTimeScale = true;
        TimeScaleHold::Acquire();
    }
}

void StatusPopup::OnDisable() {
    if (!holdsTimeScale) return;
    holdsTimeScale = false;
    TimeScaleHold::Release();
}

}  // namespace ZenkoSDK
