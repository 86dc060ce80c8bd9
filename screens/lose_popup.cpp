/*
 * Ends or continues a lost run and updates the stored score, coin and continue values to match the
 * choice. OnStart reads those values and, for a run already continued, finishes the stage at once.
 * The controls then lead to a new level load, a revival of the board or the menu. Two flags guard
 * against overlapping presses: closing marks that the popup is leaving, rewardUsed that the coin
 * choice is made. Waits use real time, so they pass even while game time is stopped.
 */
#include "screens/lose_popup.h"

#include "engine/core/game_object.h"
#include "engine/core/key_value_store.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "gameplay/cube.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/saved_board.h"
#include "progress/config_keys.h"
#include "progress/game_data_manager.h"
#include "screens/ads_manager.h"
#include "services/audio_haptics/music_play_interface.h"
#include "services/audio_haptics/sound_playing_interface.h"
#include "services/audio_haptics/vibration_manager.h"
#include "services/level_manager.h"
#include "services/save_manager.h"

#include <fmt/format.h>

#include <optional>
#include <vector>

namespace {
GameDataManager& Data() { return *GameDataManager::Instance(); }
// A key that is missing reads as 0, so an unset continue flag means the run was not continued.
int32_t ConfigInt(const char* key) { return Data().GetGameConfig(key, engine::Json(0)).AsInt(); }
void SetConfig(const char* key, int32_t value) { Data().UpdateGameConfig(key, engine::Json(value)); }
void Show(const engine::Handle<engine::GameObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}
void ClickSound() {
    if (SoundPlayingInterface* sounds = SoundPlayingInterface::Instance()) sounds->PlaySoundButtonClick();
}
}  // namespace

void LosePopup::Setup(float score, bool highScore) {
    if (highscoreText) highscoreText->Owner().SetActive(highScore);
    if (scoreText) scoreText->text = fmt::format("{}", score);
    // bestScore is read in OnStart; if Setup comes first, this shows 0 until OnStart writes the
    // label again.
    if (bestScoreText) bestScoreText->text = fmt::format("{}", bestScore);
    if (nextLevelButton) {
        // Removing first keeps a repeated Setup from binding Close twice.
        nextLevelButton->onClick.Remove(engine::Callback<>::Bind(this, &LosePopup::Close));
        nextLevelButton->onClick.Add(engine::Callback<>::Bind(this, &LosePopup::Close));
    }
}

void LosePopup::ShowSwitch(const engine::Handle<engine::Button>& button, bool shown) {
    if (button) button->Owner().SetActive(shown);
}

void LosePopup::OnStart() {
    const bool music = engine::Store::GetInt("music", 0) == 1;
    const bool vibration = engine::Store::GetInt(VibrationManager::VIBRATION_KEY, 0) == 1;
    // A switch shows the present state and its press selects the opposite: the "on" button is
    // visible while music is 1, and SoundOn passes 0 and shows the "off" button.
    ShowSwitch(soundOnButton, isSoundShow && music);
    ShowSwitch(soundOffButton, isSoundShow && !music);
    ShowSwitch(vibrationButtonOn, isSoundShow && vibration);
    ShowSwitch(vibrationButtonOff, isSoundShow && !vibration);

    if (GameplayManager* gameplay = GameplayManager::Instance()) gameplay->ScoreOpenCloseOnPause(false);
    AddListeners();
    currentScore = ConfigInt(GameConfigNames::Score);
    bestScore = ConfigInt(GameConfigNames::HighScore);
    if (bestScoreText) bestScoreText->text = fmt::format("{}", bestScore);

    engine::Handle<LosePopup> self(this);
    // Builds the handler for either button; `on` is the state to enter, so the "on" button gets
    // false. The vibration setting changes even if the popup is gone, while the buttons are
    // touched only through a live handle.
    auto vibrationSwitch = [self](bool on) {
        return engine::Callback<>::Make(self.Get(), on ? "vibration on" : "vibration off", [self, on] {
            if (VibrationManager* haptics = VibrationManager::Instance()) haptics->ChangeVibrationOnOff(on);
            if (self) {
                self->ShowSwitch(self->vibrationButtonOn, on);
                self->ShowSwitch(self->vibrationButtonOff, !on);
            }
        });
    };
    if (vibrationButtonOn) vibrationButtonOn->onClick.Add(vibrationSwitch(false));
    if (vibrationButtonOff) vibrationButtonOff->onClick.Add(vibrationSwitch(true));

    collectableCoinAmount = ConfigInt(ConfigKeys::DailyCollectableCoinLimit);
    collectedCoinAmount = ConfigInt(ConfigKeys::CollectedCoinAmount);
    if (coinCountText) coinCountText->text = fmt::format("{}", collectedCoinAmount);

    const int32_t revived = ConfigInt(ConfigKeys::IsReviveUsed);
    // WatchToContinue wrote the 1, so this loss gets no second continue. The flag goes back to 0
    // in this branch at once, while the scores follow in steps through UpdateScores.
    isAgain = revived == 1;
    if (isAgain) {
        // This loss ends a run that was already continued once.
        Show(againPanel, false);
        Show(losePanel, true);
        Show(rewardPanel, true);
        if (GameplayManager* gameplay = GameplayManager::Instance()) gameplay->ClearData();
        if (LevelManager::Instance) LevelManager::Instance->CompleteLevel();
        StartRoutine(UpdateScores());
        SetConfig(ConfigKeys::IsReviveUsed, 0);
        isAgain = false;
    }
}

void LosePopup::AddListeners() {
    if (soundOnButton) soundOnButton->onClick.Add(engine::Callback<>::Bind(this, &LosePopup::SoundOn));
    if (soundOffButton) soundOffButton->onClick.Add(engine::Callback<>::Bind(this, &LosePopup::SoundOff));
    if (restartButton) restartButton->onClick.Add(engine::Callback<>::Bind(this, &LosePopup::Close));
}

void LosePopup::OnUpdate() {
    // Traces of the continue flag, every frame (the log collapses and rotates them).
    engine::Log::Warning("Is again: {}", isAgain ? "True" : "False");
    engine::Log::Warning("XXXX {}", ConfigInt(ConfigKeys::IsReviveUsed));
    engine::Log::Info("isAgain");
}

// The argument is ignored: gaining and losing focus both put the flag back to 0.
void LosePopup::OnAppFocus(bool) { SetConfig(ConfigKeys::IsReviveUsed, 0); }

void LosePopup::WatchADToContinue() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewarded(engine::Callback<>::Bind(this, &LosePopup::WatchToContinue));
}

void LosePopup::RewardsTaken() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewarded(engine::Callback<>::Bind(this, &LosePopup::RewardsTake));
}

void LosePopup::WatchToContinue() {
    if (closing) return;
    engine::Log::Info("WatchToContinue Kazandin");
    Show(tryAgainPanel, false);
    Show(coinRewardPanel, false);
    if (SaveManager::Instance) SaveManager::Instance->Save(SavedBoard::CUBES_KEY, std::optional<std::vector<Cube::Data>>{});
    const int32_t startingScore = ConfigInt(GameConfigNames::StartingScore);
    // Compared before Score is overwritten. A score and best of 900 with a starting score of 300
    // both become 300; a best of 2000 stays.
    if (ConfigInt(GameConfigNames::Score) == ConfigInt(GameConfigNames::HighScore))
        SetConfig(GameConfigNames::HighScore, startingScore);
    SetConfig(GameConfigNames::Score, startingScore);
    SetConfig(ConfigKeys::IsReviveUsed, 1);
    Show(againPanel, false);
    Show(losePanel, false);
    Show(rewardPanel, false);
    closing = true;  // the level restarts: no other control of this popup may load it again
    // closing is already set, so the base Close is called below: this class's own would return at
    // its guard.
    if (GameplayManager* gameplay = GameplayManager::Instance()) gameplay->Revive();
    // The popup lives under the UI service, which outlives the restart: it goes with the lost board.
    IPopUp::Close();
}

// With 40 coins collected and a daily limit of 100, the balance gains 40, the limit drops to 60
// and the collected count to 0. closing stays false, because CloseRestart, run after the wait,
// returns early when it is set.
void LosePopup::RewardsTake() {
    if (rewardUsed || closing) return;
    rewardUsed = true;
    Data().UpdateCoin(collectedCoinAmount);
    collectableCoinAmount -= collectedCoinAmount;
    SetConfig(ConfigKeys::DailyCollectableCoinLimit, collectableCoinAmount);
    SetConfig(ConfigKeys::CollectedCoinAmount, 0);
    StartRoutine(WaitOneSecForRestart());
}

// Shares rewardUsed with RewardsTake, so just one of the two takes effect. The coins are dropped
// and the daily limit stays as it was.
void LosePopup::UserDoesntWantToEarn() {
    if (rewardUsed || closing) return;
    rewardUsed = true;
    ClickSound();
    SetConfig(ConfigKeys::CollectedCoinAmount, 0);
    StartRoutine(WaitOneSecForRestart());
}

// Finishes the stage but leaves the popup open on the lose panel; closing is not touched, so the
// controls can still leave it.
void LosePopup::ClearDataOnClose() {
    Show(againPanel, false);
    Show(losePanel, true);
    if (GameplayManager* gameplay = GameplayManager::Instance()) gameplay->ClearData();
    if (LevelManager::Instance) LevelManager::Instance->CompleteLevel();
    StartRoutine(UpdateScores());
}

void LosePopup::Menu() {
    if (closing) return;
    // Also stops a pending CloseRestart from loading a level over the menu.
    closing = true;
    ClickSound();
    engine::GameObject::Destroy(&Owner());
    engine::SceneManager::LoadScene("Menu");
}

void LosePopup::SoundOn() {
    if (MusicPlayInterface* music = MusicPlayInterface::Instance()) music->UpdateState(0);
    ShowSwitch(soundOffButton, true);
    ShowSwitch(soundOnButton, false);
    ClickSound();
}

void LosePopup::SoundOff() {
    if (MusicPlayInterface* music = MusicPlayInterface::Instance()) music->UpdateState(1);
    ShowSwitch(soundOnButton, true);
    ShowSwitch(soundOffButton, false);
    ClickSound();
}

engine::Routine LosePopup::WaitOneSecForRestart() {
    co_await engine::WaitRealSeconds{RESTART_WAIT_SECONDS};
    CloseRestart();
}

// Score is set to 0 after 0.1 s, the starting score after 0.2 s and the continue flag after 0.3 s.
engine::Routine LosePopup::UpdateScores() {
    co_await engine::WaitRealSeconds{RESET_STEP_SECONDS};
    SetConfig(GameConfigNames::Score, 0);
    co_await engine::WaitRealSeconds{RESET_STEP_SECONDS};
    SetConfig(GameConfigNames::StartingScore, 0);
    co_await engine::WaitRealSeconds{RESET_STEP_SECONDS};
    SetConfig(ConfigKeys::IsReviveUsed, 0);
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
    ClickSound();
    if (nextLevelButton) nextLevelButton->interactable = false;
    Restart();
    IPopUp::Close();
}

// The same exit as Close but without the click sound, since here it follows a timed wait and not a
// press.
void LosePopup::CloseRestart() {
    if (closing) return;
    closing = true;
    Restart();
    IPopUp::Close();
}
