/*
 * Keeps the score in memory and in the game config, and animates the text towards it. AddScore
 * stores the new total at once and only the display lags behind, so config readers needn't wait
 * for the count-up.
 */
#include "gameplay/score.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "gameplay/gameplay_rules.h"
#include "progress/config_keys.h"
#include "progress/game_data_manager.h"

#include <fmt/format.h>
#include <algorithm>
#include <charconv>

bool Score::highScore() const { return highscoreView && highscoreView->ActiveSelf(); }

void Score::OnEnable() { UpdateTexts(); }

void Score::OnStart() { StartRoutine(RefreshLater()); }

engine::Routine Score::RefreshLater() {
    co_await engine::WaitSeconds{REFRESH_DELAY};
    UpdateTexts();
}

void Score::UpdateTexts() {
    GameDataManager* data = GameDataManager::Instance();
    highSCR = data->GetGameConfig(GameConfigNames::HighScore, 0).AsInt();
    currentScore_ = data->GetGameConfig(GameConfigNames::Score, 0).AsInt();
    if (scoreText) scoreText->text = fmt::format("{}", currentScore_);
    if (highscoreText) highscoreText->text = fmt::format(formatHighscore, highSCR);
}

void Score::AddScore(int32_t num) {
    GameDataManager* data = GameDataManager::Instance();
    currentScore_ += num;
    data->UpdateGameConfig(GameConfigNames::Score, currentScore_);
    // highSCR isn't raised here, so with a best of 100 both 110 and a later 115 pass and are
    // stored. Equalling the best doesn't count.
    if (currentScore_ > highSCR) {
        if (highscoreText) highscoreText->Owner().SetActive(false);
        data->UpdateGameConfig(GameConfigNames::HighScore, currentScore_);
        if (highscoreView) highscoreView->SetActive(true);
    }
    // The running count-up must stop first, or two routines would write the same text each frame.
    if (currentCountUp) StopRoutine(currentCountUp);
    if (anim) anim->SetTrigger("score");
    currentCountUp = StartRoutine(ScoreUpRoutine());
}

engine::Routine Score::ScoreUpRoutine() {
    // Counting starts from the number on screen, so a gain during a count-up carries on without a
    // jump. Text that isn't a number leaves the start at 0.
    int64_t start = 0;
    if (scoreText) {
        const std::string& shown = scoreText->text;
        std::from_chars(shown.data(), shown.data() + shown.size(), start);
    }
    float t = 0;
    while (t < 1) {
        const float p = std::clamp(animCurve.Evaluate(t), 0.0f, 1.0f);
        if (scoreText) scoreText->text = fmt::format("{}", GameRules::CountUpValue(start, currentScore_, p));
        t += engine::Time::DeltaTime();
        co_await engine::WaitFrame{};
    }
    // The loop ends once t reaches 1 without drawing that step, so the exact total is written
    // here.
    if (scoreText) scoreText->text = fmt::format("{}", currentScore_);
    currentCountUp = {};
}
