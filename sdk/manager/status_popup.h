#pragma once
// A full-screen status popup (no connection, update needed, maintenance): a picture, a title, a
// description and one button. While it is up, timed play stops (see TimeScaleHold).
#include "engine/core/object.h"
#include "sdk/manager/popup_base.h"

namespace engine {
class Button;
class Text;
class UIImage;
}  // namespace engine

namespace ZenkoSDK {

class StatusPopup : public PopupBase {
public:
    // Variables[0] is a StatusData; anything else (or nothing) leaves the popup as it is.
    void ShowPopup(const std::vector<std::any>& Variables) override;

    // Set in the template.
    engine::Handle<engine::UIImage> Image;
    engine::Handle<engine::Text> TitleText;
    engine::Handle<engine::Text> DescriptionText;
    engine::Handle<engine::Button> ActionButton;

    bool HoldsTimeScale() const { return holdsTimeScale; }

    void OnDisable() override;

private:
    bool holdsTimeScale = false;  // this popup lowered the time scale and has not given it back
};

}  // namespace ZenkoSDK
