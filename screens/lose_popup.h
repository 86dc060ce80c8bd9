#pragma once
// The popup shown when a run is lost: the run's score and the best score, and the panels the gameplay
// manager turns on (the plain lose panel, the continue-for-an-ad offer, the coin reward, try again).
//
// FIXME: the continue and keep-coins flows (ads, revive, coin credit), the sound and vibration switches
// and the menu control come with the full lose screen; this one shows the result and restarts the level.
#include "engine/core/object.h"
#include "services/i_pop_up.h"

#include <cstdint>
#include <optional>

namespace engine {
class Button;
class Text;
}  // namespace engine

class LosePopup : public IPopUp {
public:
    // Shows the run's score (and the new-best mark when `highScore`) and binds the next-level control.
    void Setup(float score, bool highScore);
    void Close() override;
    void CloseRestart() override;

    engine::Handle<engine::Text> scoreText;
    engine::Handle<engine::Text> bestScoreText;
    engine::Handle<engine::Text> highscoreText;
    int32_t currentScore = 0;
    int32_t bestScore = 0;
    engine::Handle<engine::Button> nextLevelButton;
    engine::Handle<engine::Button> restartButton;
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
    bool isSoundShow = true;

    void OnStart() override;

private:
    void Restart();
    bool closing = false;
    // The score Setup put on screen; the log line tells that one, since "Score" is already 0 after a loss.
    std::optional<float> shownScore;
};
