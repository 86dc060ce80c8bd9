/*
 * Keeps the list of cubes in play and steers a run through its stages, driven by match events,
 * engine callbacks and the popups. Start-up reads the stored stage and cubes before the door and
 * the spawner are set up from them. From then on AddCube subscribes to a cube's match event, and
 * each merge ends in OnMatch, which scores it and may complete the stage. A completed stage stays
 * in transition until the board reports back; only then are the old cubes cleared and the next
 * pattern spawned. The transition and lost flags decide whether cubes are checked for falling and
 * whether the board may be saved.
 */
#include "gameplay/gameplay_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/key_value_store.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_instance.h"
#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "gameplay/board.h"
#include "gameplay/cube.h"
#include "gameplay/gameplay_rules.h"
#include "gameplay/lose_trigger.h"
#include "gameplay/player.h"
#include "gameplay/plus_score.h"
#include "gameplay/pool_object_manager.h"
#include "gameplay/saved_board.h"
#include "gameplay/score.h"
#include "gameplay/sequence_spawn_manager.h"
#include "progress/config_keys.h"
#include "progress/game_data_manager.h"
#include "screens/ads_manager.h"
#include "screens/high_result_popup.h"
#include "screens/indicator_controller.h"
#include "screens/lose_popup.h"
#include "services/audio_haptics/music_controller.h"
#include "services/audio_haptics/sound_playing_interface.h"
#include "services/level_manager.h"
#include "services/save_manager.h"
#include "services/ui_service.h"

namespace {
// Scene-bound: the first one stays the instance; a later copy is kept but not found.
using TheInstance = engine::SceneInstance<GameplayManager>;

// Creates the save manager on first use, so callers here need no set-up order. The dereference
// relies on Initialize having filled Instance.
SaveManager& Saves() {
    if (!SaveManager::Instance) std::make_shared<SaveManager>()->Initialize();
    return *SaveManager::Instance;
}

void SetConfig(const char* key, engine::Json value) { GameDataManager::Instance()->UpdateGameConfig(key, std::move(value)); }
int32_t ConfigInt(const char* key) { return GameDataManager::Instance()->GetGameConfig(key, 0).AsInt(); }

// Takes a handle, not a pointer, because the object may be destroyed by something else during the
// wait; the handle is then empty and nothing happens.
engine::Routine DestroyAfter(engine::Handle<engine::GameObject> object, float seconds) {
    co_await engine::WaitSeconds{seconds};
    if (object) engine::GameObject::Destroy(object.Get());
}
}  // namespace

GameplayManager* GameplayManager::Instance() { return TheInstance::Get(); }

// Binds afresh on each call. Add and Remove get separate callback values, so unsubscribing depends
// on two bindings of the same object and method counting as equal.
engine::Callback<Cube*, Cube*, Cube*> GameplayManager::MatchCallback() {
    return engine::Callback<Cube*, Cube*, Cube*>::Bind(this, &GameplayManager::OnMatch);
}

void GameplayManager::OnCreate() { TheInstance::Claim(this); }

void GameplayManager::OnDestroy() { TheInstance::Release(this); }

// LoadData must come before the last two calls: the door needs the restored target and the spawner
// the restored stage. The spawner's second argument is true here and false when a later stage
// begins.
void GameplayManager::OnStart() {
    if (engine::GameObject* tagged = engine::GameObject::FindWithTag(Player::PLAYER_TAG)) player = tagged->GetComponent<Player>();
    if (loseTrigger) loseTrigger->OnLose.Add(engine::Callback<>::Bind(this, &GameplayManager::OnLose));
    LoadData();
    if (board) board->SetupNextDoor(stageNumToReach);
    if (spawnManager) spawnManager->Setup(currentStage, true);
}

// Restores the progress first and the cubes second. The cubes are built through the pool, under
// the spawn point if there is one, and join the list through AddCube so that their merges are
// heard.
void GameplayManager::LoadData() {
    const std::optional<std::vector<Cube::Data>> records = SavedBoard::Load(ColorCount(), true);
    SaveManager& saves = Saves();
    stageNumToReach = saves.LoadInt(STAGE_NUM_KEY, DEFAULT_VALUE_STAGE_NUM);
    currentStage = saves.LoadInt(STAGE_KEY, 0);
    highestNumRepeatable = saves.LoadInt(POPUP_SAW_KEY, 128);
    // Stored progress that no game can reach starts the game over at the first stage.
    const int k = GameRules::Log2Floor(stageNumToReach);
    // A usable target is a power of two from 128 up to 2^ColorCount(). The bit test finds powers
    // of two: 256 & 255 is 0 and passes, while 192 & 191 is 128 and fails. Stage and target are
    // reset together, because either one alone would not fit the other.
    if (stageNumToReach < 128 || (stageNumToReach & (stageNumToReach - 1)) != 0 || k > ColorCount() || currentStage < 0) {
        engine::Log::Error("The saved stage (target {}, stage {}) is not usable; the game starts at the first stage",
                           stageNumToReach, currentStage);
        stageNumToReach = DEFAULT_VALUE_STAGE_NUM;
        currentStage = 0;
    }
    // The popup threshold moves only between 128 and 512, so a stored value outside that range
    // falls back to the lowest step.
    if (highestNumRepeatable < 128 || highestNumRepeatable > minNumRepeatable) highestNumRepeatable = 128;
    // With no board to restore, the stage values above are already in place and loading ends. An
    // empty list is different: it goes on and simply adds no cubes.
    if (!records) return;
    PoolObjectManager* pool = PoolObjectManager::Instance();
    engine::Transform* parent = spawnManager && spawnManager->spawnPoint ? &spawnManager->spawnPoint->GetTransform() : nullptr;
    for (const Cube::Data& record : *records) {
        if (!pool) break;
        Cube* cube = pool->GetCubeFromPool(record.position, record.rotation, parent, record.number, false);
        if (!cube) continue;
        cube->AlreadySpawned();
        cube->SetInitialVelocity(record.velocity);
        AddCube(cube);
    }
    if (!records->empty())
        engine::Log::Info("Restored the saved board: {} cubes on stage {} (target {})", cubes.size(), currentStage,
                          stageNumToReach);
    if (IndicatorController* indicators = IndicatorController::Instance()) indicators->UpdateTextCoin();
}

// Gathers the numbers of the live cubes and leaves the limits to the rule: a board of 8, 64 and
// 256 gives 64, and an empty board gives 2.
int32_t GameplayManager::GetHighestNumberOnBoard() const {
    std::vector<int32_t> numbers;
    numbers.reserve(cubes.size());
    for (const auto& c : cubes)
        if (c) numbers.push_back(c->Number());
    return GameRules::HighestLauncherNumber(numbers);
}

int32_t GameplayManager::NextNumber() { return GameRules::DrawNextNumber(GetHighestNumberOnBoard(), numbersWeights); }

// Does not look for duplicates, so a cube must be added once per stay on the board; a second call
// would list it twice and make the stage end count its number twice.
void GameplayManager::AddCube(Cube* cube) {
    if (!cube) return;
    cubes.emplace_back(cube);
    cube->OnMatch.Add(MatchCallback());
}

// Unsubscribes before pooling, so that a reused cube does not still report to this manager from
// its earlier life. The erase also drops handles whose cubes have died. The cube goes back to the
// pool even if it was not in the list.
void GameplayManager::RemoveCube(Cube* cube) {
    if (!cube) return;
    cube->OnMatch.Remove(MatchCallback());
    std::erase_if(cubes, [cube](const engine::Handle<Cube>& c) { return c.Get() == cube || !c; });
    if (PoolObjectManager* pool = PoolObjectManager::Instance()) pool->ReturnCubeToPool(cube);
}

// The number is turned into a list index: 2 gives entry 0 and 128 gives entry 6. The special value
// 1 maps to entry 12, so it has a material only when the list holds at least 13.
std::shared_ptr<engine::Material> GameplayManager::GetMaterialByPow(float n) const {
    const int index = GameRules::ColorIndexOf(n);
    if (index < 0 || index >= ColorCount()) return nullptr;
    return colorMaterials[static_cast<size_t>(index)];
}

bool GameplayManager::isMaxCube(int32_t number) const { return GameRules::IsMaxNumber(number, ColorCount()); }

// Measures from the launcher, or from the world origin when there is no player, and not from the
// reference cube.
Cube* GameplayManager::NearestSameNumberCubePosition(Cube* referenceCube) const {
    if (!referenceCube) return nullptr;
    const engine::Vec3 launcher = player ? player->GetTransform().Position() : engine::Vec3(0);
    const Cube* waiting = player ? player->LastCube.Get() : nullptr;
    Cube* best = nullptr;
    float bestDistance = 0;
    for (const auto& handle : cubes) {
        Cube* c = handle.Get();
        if (!c || c == waiting || c == referenceCube || c->Number() != referenceCube->Number()) continue;
        const engine::Vec3 d = c->GetTransform().Position() - launcher;
        // Squared distances order the cubes just as real distances would, without a square root.
        const float distance = glm::dot(d, d);
        // The comparison is strict, so of equally distant cubes the first in the list wins, and a
        // cube exactly at the launcher's position is not chosen.
        if (distance > bestDistance) {
            best = c;
            bestDistance = distance;
        }
    }
    return best;
}

// A booster uses up one cube, so the second is null and OnMatch takes the first cube's position
// for both.
void GameplayManager::OnBoosterMatch(Cube* cube, Cube* newCube) { OnMatch(cube, nullptr, newCube); }

// Handles merges of two cubes, booster hits on one cube and removals that leave no new cube.
// Number and positions are read first, because RemoveCube hands the old cubes to the pool, after
// which their state is no longer this merge's.
void GameplayManager::OnMatch(Cube* cube1, Cube* cube2, Cube* newCube) {
    const int32_t n = cube1 ? cube1->Number() : 0;
    const engine::Vec3 p1 = cube1 ? cube1->GetTransform().Position() : engine::Vec3(0);
    const engine::Vec3 p2 = cube2 ? cube2->GetTransform().Position() : p1;
    if (cube1) RemoveCube(cube1);
    if (cube2) RemoveCube(cube2);

    int32_t points = 0;
    engine::Vec3 labelPosition = p1;
    if (newCube) {
        const int32_t number = newCube->Number();
        points = number;
        labelPosition = newCube->GetTransform().Position();
        // Every merge chimes, higher for bigger numbers.
        if (SoundPlayingInterface* sounds = SoundPlayingInterface::Instance()) sounds->PlaySoundMerge(number);
        // The old target is kept in `reached`, since the reward and the door below still need it
        // after the member moves on. The next target follows the cube's own number: reaching 128
        // with a 128 sets 256.
        if (number >= stageNumToReach) {
            GameDataManager* data = GameDataManager::Instance();
            const int32_t reached = stageNumToReach;
            const char* flag = reached == 256   ? GameConfigNames::FirstBoosterRewards256
                               : reached == 128 ? GameConfigNames::FirstBoosterRewards128
                                                : nullptr;
            // Completing target 128 brings a bomb and target 256 a heart, each only while its
            // config flag reads false. Other targets have no flag and bring nothing here.
            if (flag && !data->GetGameConfig(flag, false).AsBool() && boostersManager)
                boostersManager->AddBooster(
                    reached == 128 ? BoostersManager::BoosterTypesMM::Bomb : BoostersManager::BoosterTypesMM::Heart, false);
            engine::Store::SetInt(Board::STAGE_NUM_TO_REACH_KEY, reached);
            stageNumToReach = 2 * number;
            if (player) player->ActivePlayer(false, true);
            // Stays set until OnBoardReach. Meanwhile SaveState stores no board, and the thrown
            // cubes are not treated as fallen.
            isInTransition = true;
            currentStage += 1;
            engine::Log::Info("Stage {} complete with {}; the next target is {}", currentStage, number, stageNumToReach);
            // The highest number ends the climb, so the game wraps round to the first stage. The
            // number must be queued before the popup call, which takes it from the queue.
            // ClearData resets the stage member but not the target member, which is why the target
            // is set here.
            if (isMaxCube(number)) {
                stageNumToReach = DEFAULT_VALUE_STAGE_NUM;
                highestNumsToShow.push_back(number);
                ShowHighestScorePopup(true);
                ClearData();
            }
            // The merged cubes have already left the list and the new one joins it only further
            // down, so this throws and scores just the leftovers. Completing 128 with a 4 and a 16
            // still on the board scores 148.
            for (const auto& handle : cubes) {
                Cube* c = handle.Get();
                if (!c) continue;
                points += c->Number();
                c->Launch(15, GameRules::StageEndThrowDirection(c->GetTransform().Position().x));
                c->ActiveCollisions(false);
            }
            if (board) {
                board->MatchToDoor(
                    newCube, reached == 128 ? BoostersManager::BoosterTypesMM::Bomb : BoostersManager::BoosterTypesMM::Heart);
                // Removing before adding keeps a single subscription, so one arrival cannot clear
                // the board and spawn the next pattern twice.
                board->OnReach.Remove(engine::Callback<>::Bind(this, &GameplayManager::OnBoardReach));
                board->OnReach.Add(engine::Callback<>::Bind(this, &GameplayManager::OnBoardReach));
            }
        } else if (number >= highestNumRepeatable) {
            // Reached only below the stage target. The threshold climbs 128, 256, 512, one step
            // per popup, and then stays: with a target of 1024, each merge into 512 is celebrated
            // again.
            highestNumsToShow.push_back(number);
            ShowHighestScorePopup(isMaxCube(number));
            if (highestNumRepeatable < minNumRepeatable) {
                highestNumRepeatable *= 2;
                Saves().Save(POPUP_SAW_KEY, highestNumRepeatable);
            }
        }
        // Joins the list last, so the stage-end loop above cannot throw it off the board. At a
        // stage end it is pooled with the others by ClearStage.
        AddCube(newCube);
    } else if (cube2) {
        // No new cube came of the pair, so both numbers count and the label sits halfway between
        // them: two 64s give 128 points.
        points = 2 * n;
        labelPosition = (p1 + p2) * 0.5f;
    } else if (cube1) {
        points = n;
        labelPosition = p1;
    }
    if (score) score->AddScore(points);
    ShowPlusScore(points, labelPosition);
}

// The label is decoration: without its template the points still count and nothing is shown. It
// has no parent, so it does not move with any cube, and a routine removes it after its set life.
void GameplayManager::ShowPlusScore(int32_t points, engine::Vec3 position) {
    if (!engine::Resources::HasTemplate(plusScoreTemplate)) return;
    engine::GameObject* label = engine::Resources::Instantiate(plusScoreTemplate, nullptr);
    if (!label) return;
    label->GetTransform().SetPosition(position);
    label->GetTransform().SetRotation(engine::QuatIdentity());
    if (PlusScore* plus = label->GetComponent<PlusScore>()) plus->SetScore(points);
    StartRoutine(DestroyAfter(engine::Handle<engine::GameObject>(label), PLUS_SCORE_SECONDS));
}

// Shows one queued number, or the current target when the queue is empty. The launcher stops while
// the popup is open, and only a popup that does not end the run starts it again on closing.
void GameplayManager::ShowHighestScorePopup(bool isEnd) {
    UIService* ui = UIService::Instance();
    HighResultPopup* popup = ui ? dynamic_cast<HighResultPopup*>(ui->OpenPopup(PopupType::HighResultPopup, false)) : nullptr;
    int32_t number = stageNumToReach;
    if (!highestNumsToShow.empty()) {
        number = highestNumsToShow.front();
        highestNumsToShow.pop_front();
    }
    if (!popup) {
        // Another popup is still opening or closing: the number goes uncelebrated and the launcher, which
        // only the popup's closing would start again, is left running.
        engine::Log::Warning("The high result popup for {} could not be opened", number);
        return;
    }
    if (player) player->ActivePlayer(false, false);
    // The first argument is the number's place in the colour list: 128 is 2^7 and gives 6.
    popup->Setup(GameRules::Log2Floor(number) - 1, number, isEnd, numberMaxCubeCollapsed);
    if (!isEnd) {
        // The popup may close after this manager is gone, so the callback holds a handle and
        // checks it before use.
        engine::Handle<GameplayManager> self(this);
        popup->OnClose.Add(engine::Callback<IPopUp*>::Make(this, "HighResultClosed", [self](IPopUp* closing) {
            if (!self) return;
            // The empty lambda is only a key: removal depends on the owner and the name matching,
            // not on the body.
            closing->OnClose.Remove(engine::Callback<IPopUp*>::Make(self.Get(), "HighResultClosed", [](IPopUp*) {}));
            // A run lost while the popup was open must not get its launcher back.
            if (self->player && !self->lost) self->player->ActivePlayer(true, false);
        }));
    }
}

// Finishes the transition once the board reports the door reached. The old cubes have to go before
// the spawner runs, or the clearing would also take whatever the new pattern had added.
void GameplayManager::OnBoardReach() {
    isInTransition = false;
    if (board) board->OnReach.Remove(engine::Callback<>::Bind(this, &GameplayManager::OnBoardReach));
    ClearStage();
    if (spawnManager) spawnManager->Setup(currentStage, false);
    // Marks the score at the stage's start, which Revive goes back to.
    SetConfig(GameConfigNames::StartingScore, ConfigInt(GameConfigNames::Score));
}

void GameplayManager::FreezeBoard() {
    for (const auto& handle : cubes)
        if (Cube* c = handle.Get()) c->Freeze();
}

// The lost flag is set first because other paths read it: it stops the check for fallen cubes,
// saving on pause, and the restart of the launcher when a number popup closes.
void GameplayManager::OnLose() {
    lost = true;
    FreezeBoard();
    if (player) player->ActivePlayer(false, true);
    if (confetti) confetti->Play();
    if (MusicController* music = MusicController::Instance()) music->Pause();
    if (SoundPlayingInterface* sounds = SoundPlayingInterface::Instance()) sounds->PlaySoundLose();
    engine::Log::Warning("Run lost at stage {} (target {}) with a score of {}", currentStage, stageNumToReach,
                         score ? score->currentScore() : 0);

    UIService* ui = UIService::Instance();
    LosePopup* popup = ui ? dynamic_cast<LosePopup*>(ui->OpenPopup(PopupType::LosePopup, false)) : nullptr;
    const int32_t coins = ConfigInt(ConfigKeys::CollectedCoinAmount);
    if (popup) {
        // All four panels are switched off first, so whatever the popup last showed is gone. Then
        // one of each pair is shown: a loss at target 256 with 5 coins shows AdPanel and
        // coinRewardPanel.
        for (auto* panel : {&popup->losePanel, &popup->AdPanel, &popup->tryAgainPanel, &popup->coinRewardPanel})
            if (*panel) (*panel)->SetActive(false);
        auto show = [](engine::Handle<engine::GameObject>& panel) {
            if (panel) panel->SetActive(true);
        };
        show(stageNumToReach == DEFAULT_VALUE_STAGE_NUM ? popup->losePanel : popup->AdPanel);
        show(coins != 0 ? popup->coinRewardPanel : popup->tryAgainPanel);
        popup->isSoundShow = false;
        popup->Setup(static_cast<float>(score ? score->currentScore() : 0), score ? score->highScore() : false);
    } else {
        engine::Log::Error("The lose popup could not be opened");
    }
    ScoreOpenCloseOnPause(false);
    highestNumRepeatable = 128;
    SaveManager& saves = Saves();
    saves.Save(POPUP_SAW_KEY, 128);
    // Stage and target are stored as they stand, so that a later start can resume at the stage
    // that was lost.
    saves.Save(STAGE_NUM_KEY, stageNumToReach);
    saves.Save(STAGE_KEY, currentStage);
}

// Abandons the run for good: coins, score and stage progress go back to their starting values. The
// level is loaded last, so that a scene starting up reads the reset values and not those of the
// old run.
void GameplayManager::OnLeave() {
    engine::Time::SetTimeScale(1);
    FreezeBoard();
    if (player) player->ActivePlayer(false, true);
    if (confetti) confetti->Play();
    if (MusicController* music = MusicController::Instance()) music->Pause();
    if (SoundPlayingInterface* sounds = SoundPlayingInterface::Instance()) sounds->PlaySoundLose();
    if (LevelManager::Instance) LevelManager::Instance->CompleteLevel();
    ScoreOpenCloseOnPause(false);
    highestNumRepeatable = 128;
    SaveManager& saves = Saves();
    saves.Save(POPUP_SAW_KEY, 128);
    saves.CleanKey(SavedBoard::CUBES_KEY);
    SetConfig(GameConfigNames::Score, 0);
    SetConfig(GameConfigNames::StartingScore, 0);
    SetConfig(ConfigKeys::CollectedCoinAmount, 0);
    ClearData();
    if (LevelManager::Instance) LevelManager::Instance->LoadLevel();
}

void GameplayManager::EarnBeforeLeave() {
    // The ad can outlast this object, so the reward callback holds a handle and does nothing once
    // the manager is gone.
    engine::Handle<GameplayManager> self(this);
    AdsManager::Instance()->ShowRewarded(engine::Callback<>::Make(this, "EarnLeave", [self] {
        if (self) self->StartRoutine(self->EarnLeave());
    }));
}

void GameplayManager::EarnCoin() { StartRoutine(EarnLeave()); }

// Pays out the collected coins and then leaves. The waits run on real time, so a time scale of 0
// does not hold them up, and OnLeave follows after 0.6 seconds in all. The daily limit shrinks by
// what was paid: 100 with 30 collected leaves 70.
engine::Routine GameplayManager::EarnLeave() {
    GameDataManager* data = GameDataManager::Instance();
    const int32_t limit = data->GetGameConfig(ConfigKeys::DailyCollectableCoinLimit, 0).AsInt();
    co_await engine::WaitRealSeconds{0.1f};
    const int32_t collected = data->GetGameConfig(ConfigKeys::CollectedCoinAmount, 0).AsInt();
    data->UpdateCoin(collected);
    co_await engine::WaitRealSeconds{0.1f};
    data->UpdateGameConfig(ConfigKeys::DailyCollectableCoinLimit, limit - collected);
    co_await engine::WaitRealSeconds{0.1f};
    // Zeroed only after the payout has read it, so the same coins are not credited again.
    data->UpdateGameConfig(ConfigKeys::CollectedCoinAmount, 0);
    co_await engine::WaitRealSeconds{0.1f};
    data->UpdateGameConfig(ConfigKeys::IsReviveUsed, false);
    co_await engine::WaitRealSeconds{0.2f};
    OnLeave();
}

// Stage and target stay as they are, so the same stage is played again on an empty board. The lost
// flag is cleared before the launcher restarts, which also allows saving on pause again.
void GameplayManager::Revive() {
    ClearStage();
    Saves().CleanKey(SavedBoard::CUBES_KEY);
    // The continued run starts the stage again with the score it had when the stage began (the lose
    // popup has just written it); zeroing it here would throw away the earlier stages' points.
    SetConfig(GameConfigNames::Score, ConfigInt(GameConfigNames::StartingScore));
    lost = false;
    if (LevelManager::Instance) LevelManager::Instance->RestartLevel();
    if (player) player->ActivePlayer(true, true);
}

// Works on a list moved out of the member, so nothing that happens while cubes are pooled can
// disturb the loop. The clear is needed because a moved-from vector has no guaranteed content.
void GameplayManager::ClearStage() {
    PoolObjectManager* pool = PoolObjectManager::Instance();
    const std::vector<engine::Handle<Cube>> onBoard = std::move(cubes);
    cubes.clear();
    for (const auto& handle : onBoard) {
        Cube* c = handle.Get();
        if (!c) continue;
        c->OnMatch.Remove(MatchCallback());
        if (pool) pool->ReturnCubeToPool(c);
    }
}

void GameplayManager::SaveState() {
    // The board and its stage reach the store together: a kill in between cannot pair them wrongly.
    const engine::Store::Batch batch;
    SaveManager& saves = Saves();
    if (isInTransition) {
        // In a transition the cubes still belong to the finished stage while stage and target are
        // already the next one's. Storing no board keeps the two from being mixed on the next
        // load.
        saves.Save(SavedBoard::CUBES_KEY, std::optional<std::vector<Cube::Data>>{});
    } else {
        std::vector<Cube::Data> records;
        records.reserve(cubes.size());
        for (const auto& handle : cubes)
            if (Cube* c = handle.Get()) records.push_back(c->DataToSave());
        saves.Save(SavedBoard::CUBES_KEY, records);
    }
    saves.Save(STAGE_NUM_KEY, stageNumToReach);
    saves.Save(STAGE_KEY, currentStage);
}

// Resets the stored progress and the stage member. The target member and the cubes in play are
// left alone, so a caller that goes on playing must set the target itself.
void GameplayManager::ClearData() {
    currentStage = 0;
    SaveManager& saves = Saves();
    saves.Save(SavedBoard::CUBES_KEY, std::optional<std::vector<Cube::Data>>{});
    saves.Save(STAGE_NUM_KEY, DEFAULT_VALUE_STAGE_NUM);
    saves.Save(STAGE_KEY, 0);
    engine::Log::Warning("Stage Key: {}", ConfigInt(GameConfigNames::Stage));
}

void GameplayManager::ScoreOpenCloseOnPause(bool value) {
    if (score) score->Owner().SetActive(value);
}

void GameplayManager::OnFixedUpdate() {
    // A cube knocked over the border falls forever; it leaves the board and goes back to the pool. The
    // cubes thrown off at a stage end are cleared with the stage.
    if (isInTransition || lost) return;
    // Gathered first and removed afterwards, because RemoveCube erases from the list that this
    // loop is walking.
    std::vector<Cube*> fallen;
    for (const auto& handle : cubes)
        if (Cube* c = handle.Get(); c && c->GetTransform().Position().y < FALLEN_OFF_HEIGHT) fallen.push_back(c);
    for (Cube* c : fallen) {
        engine::Log::Info("A {} fell off the board", c->Number());
        RemoveCube(c);
    }
}

void GameplayManager::OnAppPause(bool paused) {
    // The board of a lost run is not saved back: the loss deleted it on purpose.
    if (paused && !lost) SaveState();
}

// Quitting resets the progress, except while the lose popup is open: the stage that OnLose stored
// then survives to the next start.
void GameplayManager::OnAppQuit() {
    UIService* ui = UIService::Instance();
    IPopUp* open = ui ? ui->CurrentActivePopup() : nullptr;
    if (!open || open->type != PopupType::LosePopup) ClearData();
}
