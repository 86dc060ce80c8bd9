/*
 * Connects the menu and pause controls to the run's state, which lives in the game config and is
 * read afresh whenever it is needed. Enabling the component starts a routine that zeroes the run
 * values step by step; starting a game spends energy and then loads the gameplay scene from a
 * second routine. Both wait in real time, because pausing sets the game's time scale to 0. Leaving
 * a run is handed to GameplayManager, directly or after the keep-coins panel.
 */
#include "screens/canvas_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_instance.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "gameplay/gameplay_manager.h"
#include "progress/config_keys.h"
#include "progress/game_data_manager.h"
#include "progress/online/health_manager.h"
#include "screens/shop_panel.h"
#include "sdk/manager/zenko_sdk_manager.h"
#include "services/audio_haptics/music_controller.h"
#include "services/audio_haptics/vibration_manager.h"
#include "services/ui_service.h"

#include <fmt/format.h>

#include <chrono>

namespace {
// Taken when the program is loaded: the start that the menu's first interactive frame is measured from.
const std::chrono::steady_clock::time_point programStart = std::chrono::steady_clock::now();
bool menuInteractiveLogged = false;  // once per process

using Slot = engine::SceneInstance<CanvasController, engine::InstancePolicy::NewestWins>;

// A key that was never stored reads as 0.
int32_t ConfigInt(const char* key) { return GameDataManager::Instance()->GetGameConfig(key, engine::Json(0)).AsInt(); }
void SetConfig(const char* key, int32_t value) { GameDataManager::Instance()->UpdateGameConfig(key, engine::Json(value)); }
// Unset handles are skipped, so a scene can leave out the panels it does not have.
void Show(const engine::Handle<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
}  // namespace

CanvasController* CanvasController::Instance() { return Slot::Get(); }

void CanvasController::OnCreate() { Slot::Claim(this); }
void CanvasController::OnDestroy() { Slot::Release(this); }

void CanvasController::OnEnable() { StartRoutine(ClearRunValues()); }

void CanvasController::OnUpdate() {
    // The flag is tested first, so once the line has been logged each later frame costs a single
    // check.
    if (menuInteractiveLogged || !menuCanvas || !menuCanvas->ActiveInHierarchy()) return;
    UIService* ui = UIService::Instance();
    // A mask that still covers the screen takes the presses; one that uncovers it lets them through.
    if (ui && ui->fadeMask && ui->fadeMask->Owner().ActiveInHierarchy() && ui->fadeMask->raycastTarget) return;
    menuInteractiveLogged = true;
    const std::chrono::duration<double> since = std::chrono::steady_clock::now() - programStart;
    engine::Log::Info("Menu interactive {:.3f} s after the start (frame {})", since.count(), engine::Time::FrameCount());
}

engine::Routine CanvasController::ClearRunValues() {
    // Read before the first wait, so a change to the flag during that wait does not alter the
    // decision.
    const bool continuing = GameDataManager::Instance()->GetGameConfig(ConfigKeys::IsReviveUsed, engine::Json(false)).AsBool();
    co_await engine::WaitRealSeconds{CLEAR_STEP_SECONDS};
    // A continue after a watched ad keeps the run's values through the scene reload.
    if (continuing) co_return;
    co_await engine::WaitRealSeconds{CLEAR_STEP_SECONDS};
    // The writes are spread out: the score is cleared about 0.2 s after enabling, the starting
    // score at 0.3 s and the coins at 0.4 s. Code that reads these values sooner still sees those
    // of the last run.
    SetConfig(GameConfigNames::Score, 0);
    co_await engine::WaitRealSeconds{CLEAR_STEP_SECONDS};
    SetConfig(GameConfigNames::StartingScore, 0);
    co_await engine::WaitRealSeconds{CLEAR_STEP_SECONDS};
    SetConfig(ConfigKeys::CollectedCoinAmount, 0);
}

void CanvasController::StartGame() {
    HealthManager* health = HealthManager::Instance();
    // A missing health manager counts as no energy, so no game can start without one; the panel is
    // then skipped as well, since its handle belongs to that manager.
    if (!health || health->currentHealth <= 0) {
        engine::Log::Info("Lack of Lives");
        if (health) Show(health->MarketplacePanel, true);
        if (VibrationManager* haptics = VibrationManager::Instance()) haptics->Vibration(HapticTypes::Failure);
    } else if (!starting) {
        // Set before anything is spent, so a second press during the start delay cannot take
        // another point or queue a second load. Nothing in this class sets it back.
        starting = true;
        if (engine::GameObject* play = engine::GameObject::Find(PLAY_BUTTON_NAME))
            if (auto* button = play->GetComponent<engine::Button>()) button->interactable = false;
        if (ZenkoSDK::ZenkoSDKManager* sdk = ZenkoSDK::ZenkoSDKManager::Existing()) sdk->OnGameStart.Raise();
        health->AddHealth(-1);
        if (MusicController* music = MusicController::Instance()) music->PlayGameMusic();
        Show(menuCanvas, false);
        Show(pauseCanvas, false);
        StartRoutine(LoadGameplayLater());
    }
    Show(playAgainPanel, false);
}

engine::Routine CanvasController::LoadGameplayLater() {
    // Real time keeps this wait running even if the time scale is 0.
    co_await engine::WaitRealSeconds{START_DELAY_SECONDS};
    engine::SceneManager::LoadScene(GAMEPLAY_SCENE);
}

void CanvasController::PauseOnOff(bool onoff) {
    GameplayManager* gameplay = GameplayManager::Instance();
    // The coin label belongs to the gameplay manager, so it is refreshed only while a run's scene
    // provides one.
    if (gameplay && gameplay->collectedCoinAmount)
        gameplay->collectedCoinAmount->text = fmt::format("{}", ConfigInt(ConfigKeys::CollectedCoinAmount));
    Show(menuCanvas, false);
    Show(pauseCanvas, onoff);
    // The running score display is the inverse of the pause screen: pausing closes it and resuming
    // opens it.
    if (gameplay) gameplay->ScoreOpenCloseOnPause(!onoff);
    currentScore = ConfigInt(GameConfigNames::Score);
    bestScore = ConfigInt(GameConfigNames::HighScore);
    if (CurrentTextOnPause) CurrentTextOnPause->text = fmt::format("{}", currentScore);
    if (BestTextOnPause) BestTextOnPause->text = fmt::format("{}", bestScore);
    // Scale 0 freezes scaled game time, while routines that wait in real seconds go on.
    engine::Time::SetTimeScale(onoff ? 0.0f : 1.0f);
}

void CanvasController::LeaveButtonFunc() {
    const int32_t coins = ConfigInt(ConfigKeys::CollectedCoinAmount);
    engine::Log::Warning("Collected coin: {}", coins);
    // With 12 coins collected the panel opens and the run goes on until the player chooses; with 0
    // there is nothing to keep and the run ends at once.
    if (coins != 0) {
        Show(playAgainPanel, true);
    } else if (GameplayManager* gameplay = GameplayManager::Instance()) {
        gameplay->OnLeave();
    }
}

void CanvasController::KeepCoinsAndLeave() {
    if (GameplayManager* gameplay = GameplayManager::Instance()) gameplay->EarnBeforeLeave();
}

void CanvasController::LeaveWithoutCoins() {
    // The panel is hidden first, so it closes even when there is no gameplay manager to end the
    // run.
    Show(playAgainPanel, false);
    if (GameplayManager* gameplay = GameplayManager::Instance()) gameplay->OnLeave();
}

void CanvasController::OpenShopPanel() {
    // From the marketplace panel too: the shop takes its place.
    CloseMarketplacePanel();
    ShopPanel::Open();
}

void CanvasController::CloseMarketplacePanel() {
    if (HealthManager* health = HealthManager::Instance()) Show(health->MarketplacePanel, false);
}
