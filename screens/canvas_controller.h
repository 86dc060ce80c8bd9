#pragma once
// The main screen's controller: the menu with the play control, the pause screen of a run, and the
// panel that offers to keep the coins of a run the player leaves. It starts a game (one point of
// energy), pauses and resumes, ends a run on request, and, each time it is enabled, clears the run
// values of a finished run (unless a continue after a watched ad is pending).
//
// One per scene: the Menu scene's holds the menu, the Gameplay scene's the pause screen; the newest
// enabled scene's controller is the instance. Its public operations are bound to controls.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <cstdint>

namespace engine {
class Text;
}

class CanvasController : public engine::Component {
public:
    static constexpr float START_DELAY_SECONDS = 0.8f;  // real time from PLAY to the Gameplay load
    static constexpr float CLEAR_STEP_SECONDS = 0.1f;   // real time between the run-value resets
    static constexpr const char* PLAY_BUTTON_NAME = "PlayButton";
    static constexpr const char* GAMEPLAY_SCENE = "Gameplay";

    // The controller of the current scene, or null.
    static CanvasController* Instance();

    // Starts a game: spends one point of energy and loads "Gameplay" 0.8 s of real time later. With no
    // energy it logs "Lack of Lives", shows the marketplace panel and starts nothing.
    void StartGame();
    // Shows (true) or hides the pause screen and stops (restarts) game time.
    void PauseOnOff(bool onoff);
    void Pause() { PauseOnOff(true); }
    void Resume() { PauseOnOff(false); }
    // Ends the run, or first offers to keep the coins collected in it.
    void LeaveButtonFunc();
    // The keep-coins panel's controls: watch an ad and keep the coins, or leave without them.
    void KeepCoinsAndLeave();
    void LeaveWithoutCoins();
    // Opens the shop (ShopPanel), closing the marketplace panel when it is shown.
    void OpenShopPanel();
    // Hides the marketplace panel shown for lack of energy.
    void CloseMarketplacePanel();

    engine::Handle<engine::GameObject> menuCanvas;   // set in the scene (the Menu scene)
    engine::Handle<engine::GameObject> pauseCanvas;  // set in the scene (the Gameplay scene)
    int32_t currentScore = 0;
    int32_t bestScore = 0;
    engine::Handle<engine::Text> CurrentTextOnPause;
    engine::Handle<engine::Text> BestTextOnPause;
    // The music marks of the menu and of the pause screen, switched by the music setting.
    engine::Handle<engine::GameObject> MenuSoundOn, MenuSoundOff, PauseSoundOn, PauseSoundOff;
    engine::Handle<engine::GameObject> playAgainPanel;  // the keep-coins offer when leaving a run

    // True once StartGame has spent a point and the Gameplay load is on its way.
    bool IsStarting() const { return starting; }

    void OnCreate() override;
    void OnDestroy() override;
    void OnEnable() override;
    // Logs, once per process, how long after the start the menu first took presses (the fade-in over).
    void OnUpdate() override;

private:
    engine::Routine ClearRunValues();
    engine::Routine LoadGameplayLater();
    bool starting = false;
};
