#include "screens/lose_popup.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "progress/config_keys.h"
#include "progress/game_data_manager.h"
#include "services/level_manager.h"

#include <fmt/format.h>

void LosePopup::Setup(float score, bool highScore) {
    if (highscoreText) highscoreText->Owner().SetActive(highScore);
    if (scoreText) scoreText->text = fmt::format("{}", score);
    shownScore = score;
    if (bestScoreText) bestScoreText->text = fmt::format("{}", bestScore);
    if (nextLevelButton) {
        nextLevelButton->onClick.Remove(engine::Callback<>::Bind(this, &LosePopup::Close));
        nextLevelButton->onClick.Add(engine::Callback<>::Bind(this, &LosePopup::Close));
    }
}

void LosePopup::OnStart() {
    GameDataManager* data = GameDataManager::Instance();
    if (restartButton) restartButton->onClick.Add(engine::Callback<>::Bind(this, &LosePopup::Close));
    currentScore = data->GetGameConfig(GameConfigNames::Score, 0).AsInt();
    bestScore = data->GetGameConfig(GameConfigNames::HighScore, 0).AsInt();
    if (bestScoreText) bestScoreText->text = fmt::format("{}", bestScore);
    collectableCoinAmount = data->GetGameConfig(ConfigKeys::DailyCollectableCoinLimit, 0).AsInt();
    collectedCoinAmount = data->GetGameConfig(ConfigKeys::CollectedCoinAmount, 0).AsInt();
    if (coinCountText) coinCountText->text = fmt::format("{}", collectedCoinAmount);
    engine::Log::Info("Lose popup: score {}, best {}, coins {}",
                      shownScore ? fmt::format("{}", *shownScore) : fmt::format("{}", currentScore), bestScore,
                      collectedCoinAmount);
}

void LosePopup::Restart() {
    if (LevelManager::Instance) {
        LevelManager::Instance->LoadLevel();
    } else {
        // A scene started on its own (no start-up sequence) simply runs again.
        engine::Scene* active = engine::SceneManager::ActiveScene();
        if (active) engine::SceneManager::LoadScene(active->Name());
    }
}

void LosePopup::Close() {
    if (closing) return;  // one level load per popup, however often its controls are pressed
    closing = true;
    if (nextLevelButton) nextLevelButton->interactable = false;
    Restart();
    IPopUp::Close();
}

void LosePopup::CloseRestart() {
    if (closing) return;
    closing = true;
    Restart();
    IPopUp::Close();
}
