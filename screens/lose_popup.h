#pragma once
// The popup shown when a run is lost: the run's score and the best score, and the panels the gameplay
// manager turns on: the plain lose panel or the offer to continue once for a rewarded ad, and either
// the offer to keep the run's coins for an ad (or give them up) or the play-again control. The menu
// control is always there, so a player whose ads never come is never stuck.
//
// A run is continued at most once: continuing writes 1 to "isReviveUsed"; when that run is lost again
// the popup ends it at once (stage progress cleared, the flag back to 0).
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "services/i_pop_up.h"

#include <cstdint>

namespace engine {
class Button;
class Text;
}  // namespace engine

class LosePopup : public IPopUp {
public:
    static constexpr float RESTART_WAIT_SECONDS = 0.3f;  // real time from a coin choice to the level load
    static constexpr float RESET_STEP_SECONDS = 0.1f;    // real time between the score resets

    // Shows the run's score (and the new-best mark when `highScore`) and binds the next-level control.
    void Setup(float score, bool highScore);
    // The continue control: a rewarded ad, then WatchToContinue.
    void WatchADToContinue();
    // The keep-coins control: a rewarded ad, then RewardsTake.
    void RewardsTaken();
    // The give-up-coins control.
    void UserDoesntWantToEarn();
    void ClearDataOnClose();
    // The menu control: removes the popup and loads "Menu".
    void Menu();
    void AddListeners();
    void SoundOn();
    void SoundOff();
    void Close() override;
    void CloseRestart() override;

    // The reward actions.
    void WatchToContinue();
    void RewardsTake();

    engine::Handle<engine::Text> scoreText;
    engine::Handle<engine::Text> bestScoreText;
    engine::Handle<engine::Text> highscoreText;
    int32_t currentScore = 0;
    int32_t bestScore = 0;
    engine::Handle<engine::Button> nextLevelButton;
    engine::Handle<engine::Button> restartButton;
    engine::Handle<engine::Button> soundOnButton, soundOffButton;
    engine::Handle<engine::Button> vibrationButtonOn, vibrationButtonOff;
    engine::Handle<engine::GameObject> losePanel;
    engine::Handle<engine::GameObject> AdPanel;
    engine::Handle<engine::GameObject> tryAgainPanel;
    engine::Handle<engine::GameObject> coinRewardPanel;
    engine::Handle<engine::GameObject> againPanel;
    engine::Handle<engine::GameObject> rewardPanel;
    engine::Handle<engine::Text> coinCountText;
    int32_t collectedCoinAmount = 0;
    int32_t collectableCoinAmount = 0;
    bool isAgain = false;
    bool isSoundShow = true;  // show the sound and vibration switches

    void OnStart() override;
    void OnUpdate() override;
    void OnAppFocus(bool focused) override;

private:
    engine::Routine WaitOneSecForRestart();
    engine::Routine UpdateScores();
    void Restart();
    void ShowSwitch(const engine::Handle<engine::Button>& button, bool shown);
    bool closing = false;
    bool rewardUsed = false;  // a reward action or the give-up control has run: the coin choice is made
};
