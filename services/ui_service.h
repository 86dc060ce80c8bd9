#pragma once
// The UI service: the screen fade used by level changes, and the stack of open popups (only the top
// one is active). One for the whole run; it survives scene loads.
//
// Fades run on scaled frame time, one step per frame at the end of the frame: at time scale 0 they
// wait. A fade-out ends with the mask shown and opaque and raises OnFadeComplete; a fade-in ends with
// the mask hidden and transparent.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "services/popup_type.h"

#include <vector>

class IPopUp;

namespace engine {
class UIImage;
}

class UIService : public engine::Component {
public:
    // The live service, or null.
    static UIService* Instance();

    // Puts the mask above its siblings and fades it in to opaque (covers the screen).
    void StartFadeOut();
    // Puts the mask above its siblings and fades it out to transparent (uncovers the screen).
    void StartFadeIn();

    // The top of the popup stack, or null.
    IPopUp* CurrentActivePopup() const;
    bool ArePopupsOpen() const;
    // Opens a copy of the template "Popups/<type name>" under this object and puts it on top. Returns
    // null and changes nothing while the current popup is in a transition (after closing the others,
    // when `closeOthers` is true), or when the template is missing.
    IPopUp* OpenPopup(PopupType popUpType, bool closeOthers);
    void CloseAllPopups();

    engine::Event<> OnFadeComplete;  // a fade-out has covered the screen

    // Settings, set on the scene.
    engine::Handle<engine::UIImage> fadeMask;  // the full-screen mask; its colour's alpha is the fade's
    float fadeTime = 0.5f;                     // seconds per fade

    void OnCreate() override;
    void OnStart() override;
    void OnAppPause(bool paused) override;

private:
    engine::Routine FadeOut();
    engine::Routine FadeIn();
    float FadeStep() const;
    void OnLevelChanged();
    void OnPopupClose(IPopUp* popUp);
    engine::Callback<IPopUp*> PopupCloseCallback();

    std::vector<engine::Handle<IPopUp>> allPopupsActive;  // the stack; back() is the top
};
