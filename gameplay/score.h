#pragma once
// The in-game score view: the run's score counting up, the best score line and the new-best badge.
// Both numbers live in the game config ("Score", "HighScore") so the pause screen, the lose popup and
// later runs read the same values.
#include "engine/anim/animation_curve.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

#include <cstdint>

namespace engine {
class Animator;
class Text;
}  // namespace engine

class Score : public engine::Component {
public:
    static constexpr const char* formatHighscore = "Best: {}";
    static constexpr float REFRESH_DELAY = 0.75f;  // seconds after the first frame begins

    int32_t currentScore() const { return currentScore_; }
    // The run has beaten the stored best (the badge shows).
    bool highScore() const;

    // Reads the score and the best score back from the game config.
    void UpdateTexts();
    // Adds points, updates the best score and restarts the count-up.
    void AddScore(int32_t num);
    engine::Routine ScoreUpRoutine();

    int32_t highSCR = 0;
    engine::Handle<engine::GameObject> highscoreView;  // the new-best badge
    engine::Handle<engine::Text> scoreText;
    engine::Handle<engine::Text> highscoreText;
    engine::Handle<engine::Animator> anim;  // trigger "score" at each gain
    engine::AnimationCurve animCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    engine::RoutineHandle currentCountUp;

    void OnEnable() override;
    void OnStart() override;

private:
    engine::Routine RefreshLater();
    int32_t currentScore_ = 0;
};
