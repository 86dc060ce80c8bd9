/*
 * Plays the screens around the board by queuing presses at the centres of named buttons. Each
 * frame logs a continued run if one is due, then offers itself to the video, the menu and the lose
 * popup in that order, and the first that claims it stops the rest. They share one screen timer:
 * Looked restarts it when the screen changes and TapNamed after a press, which spaces out the
 * presses on the menu and the popup.
 */
#include "gameplay/autoplay/run_loop_player.h"

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/key_value_store.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/pointer_input.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/player.h"
#include "platform/ads/desktop_rewarded_ads.h"
#include "progress/config_keys.h"
#include "progress/game_data_manager.h"
#include "progress/online/data_manager.h"
#include "progress/online/health_manager.h"
#include "screens/canvas_controller.h"
#include "screens/lose_popup.h"
#include "services/ui_service.h"

namespace {
bool Shown(const engine::Handle<engine::GameObject>& o) { return o && o->ActiveInHierarchy(); }

// A hidden object, a missing button and a disabled button all give null, so the caller makes no
// press that would go nowhere.
engine::Button* LiveButton(const char* name) {
    engine::GameObject* o = engine::GameObject::Find(name);
    if (!o || !o->ActiveInHierarchy()) return nullptr;
    engine::Button* button = o->GetComponent<engine::Button>();
    return button && button->interactable ? button : nullptr;
}
}  // namespace

// The counters and the flags of a run have to outlive the change between the menu and the board.
void RunLoopPlayer::OnCreate() { engine::DontDestroyOnLoad(&Owner()); }

void RunLoopPlayer::Tap(engine::Vec2 at) {
    engine::PointerInput::Queue({engine::RawPointerEvent::Type::Down, at, 0});
    engine::PointerInput::Queue({engine::RawPointerEvent::Type::Up, at, 0});
}

// Restarting onScreen after a press keeps the same button from being pressed again on the next
// frame. A failed press leaves the timer running, so it is tried again each frame and
// giveUpSeconds can still be reached.
bool RunLoopPlayer::TapNamed(const char* name) {
    engine::Button* button = LiveButton(name);
    auto* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return false;
    Tap(rect->ScreenRect().Center());
    onScreen = 0;
    return true;
}

void RunLoopPlayer::OnUpdate() {
    ReportContinuedRun();
    // Forgetting the screen when none is claimed makes the same menu or popup count as new when it
    // comes back, with a full look time.
    if (!OnVideo() && !OnMenu() && !OnLosePopup()) screen = nullptr;
    // Added after the handlers, so a new screen is judged at zero: with frames of 0.5 s and
    // lookSeconds 1.5, the fourth frame is the first to pass. Unscaled time keeps the waits
    // running while game time is stopped.
    onScreen += engine::Time::UnscaledDeltaTime();
}

bool RunLoopPlayer::Looked(const void* at) {
    if (screen != at) {
        screen = at;
        onScreen = 0;
    }
    return onScreen >= lookSeconds;
}

void RunLoopPlayer::ReportContinuedRun() {
    if (!continued) return;
    GameplayManager* manager = GameplayManager::Instance();
    // The flag stays set until the run is no longer lost and the launcher listens, so the values
    // are logged once, from the resumed run.
    if (!manager || manager->IsLost() || !manager->player || !manager->player->IsListening()) return;
    continued = false;
    GameDataManager* data = GameDataManager::Instance();
    engine::Log::Info("Autoplay: continued with isReviveUsed {}, stage {}, stageNum {}, score {}, starting score {}",
                      data->GetGameConfig(ConfigKeys::IsReviveUsed, engine::Json(0)).AsInt(), manager->currentStage,
                      manager->stageNumToReach, data->GetGameConfig(GameConfigNames::Score, engine::Json(0)).AsInt(),
                      data->GetGameConfig(GameConfigNames::StartingScore, engine::Json(0)).AsInt());
}

bool RunLoopPlayer::OnVideo() {
    auto* standIn = dynamic_cast<platform::DesktopRewardedAds*>(&platform::RewardedAdsSdk::Current());
    if (!standIn || !standIn->IsShowing()) return false;
    // The result is not needed: the call makes the video the current screen, so the popup or menu
    // behind it gets a fresh look time afterwards.
    Looked(standIn);
    // Watches to the end of the countdown, then closes the video.
    if (standIn->SecondsLeft() <= -0.5f && TapNamed("CloseVideo")) {
        ++videos;
        engine::Log::Info("Autoplay: watched a video");
    }
    return true;
}

bool RunLoopPlayer::OnMenu() {
    CanvasController* canvas = CanvasController::Instance();
    if (!canvas || !Shown(canvas->menuCanvas)) return false;
    // Claims the frame while waiting; returning false would clear the screen in OnUpdate and the
    // look time would never build up.
    if (!Looked(canvas)) return true;
    HealthManager* health = HealthManager::Instance();
    if (inRun) {
        inRun = false;
        engine::Log::Info("Autoplay: back on the menu after run {}", plays);
    }
    // plays counts presses of PLAY, not finished runs. The press that brings it up to runs also
    // restarts the timer, which holds this test off for another lookSeconds.
    if (runs > 0 && plays >= runs) {
        // A person closes the game once the menu has settled and the progress has reached the platform.
        DataManager* data = DataManager::Existing();
        // 3 seconds with the default lookSeconds. A missing data manager counts as nothing to wait
        // for, while unsaved data holds the quit back.
        if (onScreen >= 2 * lookSeconds && (!data || !data->isDirty())) {
            engine::Log::Info("Autoplay: {} run(s) played; quitting", plays);
            engine::Application::Quit();
            runs = 0;
        }
        return true;
    }
    // The frame is claimed whether or not Close could be pressed, so PLAY is not pressed while
    // this panel shows.
    if (health && Shown(health->MarketplacePanel)) {
        // Out of energy: a person waits for the next point.
        if (TapNamed("Close")) engine::Log::Info("Autoplay: out of energy, waiting for a point");
        return true;
    }
    // TapNamed does the pressing inside the condition, so the energy test has to stand before it.
    if (health && health->currentHealth > 0 && TapNamed(CanvasController::PLAY_BUTTON_NAME)) {
        ++plays;
        inRun = true;
        engine::Log::Info("Autoplay: PLAY with {} energy", health->currentHealth);
    }
    return true;
}

bool RunLoopPlayer::OnLosePopup() {
    // The lose popup is the popup on top while it is open: no search of the scene every frame.
    UIService* ui = UIService::Instance();
    auto* popup = ui ? dynamic_cast<LosePopup*>(ui->CurrentActivePopup()) : nullptr;
    if (!popup) {
        reported = false;
        return false;
    }
    // Looked is not called during the transition, so a popup that is still opening starts its look
    // time only once it stands still.
    if (popup->IsOnTransition()) return true;
    if (!Looked(popup)) return true;
    if (!reported) {
        reported = true;
        GameDataManager* data = GameDataManager::Instance();
        engine::Log::Info("Autoplay: lost with isReviveUsed {}, stage {}, stageNum {}, score {}, coins {}, daily limit {}",
                          data->GetGameConfig(ConfigKeys::IsReviveUsed, engine::Json(0)).AsInt(),
                          engine::Store::GetInt("stage", 0), engine::Store::GetInt("stageNum", 0),
                          data->GetGameConfig(GameConfigNames::Score, engine::Json(0)).AsInt(), popup->collectedCoinAmount,
                          popup->collectableCoinAmount);
    }
    // The order is the preference: continue first, then the coins, then a new run. If the chosen
    // button is not live nothing is pressed, and the time runs on towards giveUpSeconds.
    if (Shown(popup->AdPanel) && Shown(popup->againPanel)) {
        if (TapNamed("Continue")) {
            ++continues;
            // Arms ReportContinuedRun, which waits for the run to play again.
            continued = true;
        }
    } else if (Shown(popup->coinRewardPanel)) {
        if (keepCoins && TapNamed("KeepCoins")) ++keeps;
        if (!keepCoins) TapNamed("GiveUpCoins");
    } else if (Shown(popup->tryAgainPanel)) {
        TapNamed("PlayAgain");
    }
    // An offer whose ad never comes leaves the player on the popup: the menu is always a way out.
    if (onScreen > giveUpSeconds) {
        // A successful press above has set onScreen to zero, so this is reached only after
        // giveUpSeconds without one, 30 s by default.
        engine::Log::Info("Autoplay: no ad came; back to the menu");
        TapNamed("Menu");
    }
    return true;
}
