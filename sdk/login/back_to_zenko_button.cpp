/*
 * Wires the click of the button on the same object to the login manager, which opens the launcher.
 */
#include "sdk/login/back_to_zenko_button.h"

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "sdk/login/process_deep_link_mngr.h"

namespace ZenkoSDK {

void BackToZenkoButton::OnCreate() {
    if (auto* button = GetComponent<engine::Button>())
        button->onClick.Add(engine::Callback<>::Bind(this, &BackToZenkoButton::Do));
}

void BackToZenkoButton::Do() {
    // Looked up at each click instead of being kept, because the manager may be created or
    // destroyed after this button.
    auto* manager = ProcessDeepLinkMngr::Instance();
    if (!manager) {
        engine::Log::Warning("BackToZenkoButton: there is no login manager to open the launcher with");
        return;
    }
    manager->ConnectWithZenkoButton();
}

void BackToZenkoButton::Hide() { Owner().SetActive(false); }
void BackToZenkoButton::Show() { Owner().SetActive(true); }

}  // namespace ZenkoSDK
