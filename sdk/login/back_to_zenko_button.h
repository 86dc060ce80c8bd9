#pragma once
// A button that sends the player back to the launcher from anywhere in the game. Put it on an object
// with an engine::Button: its clicks call Do.
#include "engine/core/component.h"

namespace ZenkoSDK {

class BackToZenkoButton : public engine::Component {
public:
    void Do();    // opens the launcher through the login manager (nothing when there is none)
    void Hide();  // deactivates the button's own object
    void Show();

    void OnCreate() override;
};

}  // namespace ZenkoSDK
