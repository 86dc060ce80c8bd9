/*
 * Keeps two sets of booster counts in step: the local boostersAmount, which gates button presses,
 * and the stored counts of GameDataManager, which the labels show. OnEnable loads the local counts
 * from the save, then OnStart and later online loads overwrite them from the stored data through
 * RefreshFromData. A press spends one booster from both sets, equips it on the player and locks
 * the buttons until the launch event unlocks them. AddBooster raises both sets at once, though the
 * label may follow later.
 */
#include "gameplay/boosters_manager.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_instance.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "gameplay/booster.h"
#include "gameplay/player.h"
#include "progress/game_data_manager.h"
#include "progress/online/data_manager.h"
#include "services/audio_haptics/vibration_manager.h"
#include "services/save_manager.h"
#include "services/update_service.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>

namespace {
// Scene-bound: the latest created takes over.
using TheInstance = engine::SceneInstance<BoostersManager, engine::InstancePolicy::NewestWins>;

// Index 1, the heart of BoosterTypesMM, is stored under Thunder, so the two enums must be
// converted here and not by casting.
BoosterTypes StoredType(int index) { return index == 0 ? BoosterTypes::Bomb : BoosterTypes::Thunder; }

// Turns the enum into an array index, or -1 for Count, NONE and any value outside the two
// boosters. Callers test for a negative result before they index the arrays.
int IndexOf(BoostersManager::BoosterTypesMM booster) {
    const int index = static_cast<int>(booster);
    return index >= 0 && index < 2 ? index : -1;
}

int32_t StoredCount(int index) {
    const auto entry = GameDataManager::Instance()->GetBoosterData(StoredType(index), 0);
    return entry ? entry->BoosterAmount : 0;
}

// Creates the save manager on first use. Initialize has to leave SaveManager::Instance set,
// because the return line dereferences it straight away.
SaveManager& Saves() {
    if (!SaveManager::Instance) std::make_shared<SaveManager>()->Initialize();
    return *SaveManager::Instance;
}

}  // namespace

BoostersManager* BoostersManager::Instance() { return TheInstance::Get(); }

void BoostersManager::OnCreate() { TheInstance::Claim(this); }

// Undoes the subscription made in OnStart, so the player does not keep a callback to this manager.
// The handle is tested first because the player may already be gone.
void BoostersManager::OnDestroy() {
    if (player) player->OnLaunch.Remove(engine::Callback<>::Bind(this, &BoostersManager::OnPlayerLaunch));
    TheInstance::Release(this);
}

std::array<int32_t, 2> BoostersManager::ReadStoredAmounts(const SaveManager& saves) {
    // Read here rather than through the generic collection reader, which would round 1.5 to 1: only
    // whole numbers that fit count.
    const std::string text = saves.LoadString(BOOSTERS_AMOUNT_KEYS, "");
    // With nothing saved yet the result is two zeros without a warning; the warning below is for
    // text that is present but unusable.
    if (text.empty()) return {0, 0};
    // With exceptions turned off, malformed text gives a discarded value, which is not an object,
    // so it ends in the same warning as a wrong layout.
    const nlohmann::json stored = nlohmann::json::parse(text, nullptr, false);
    const nlohmann::json* items = stored.is_object() && stored.contains("Items") ? &stored["Items"] : nullptr;
    const auto whole = [](const nlohmann::json& v) {
        return v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX;
    };
    // One bad entry rejects both counts: [1.5, 2] gives {0, 0}, while [3, -2] passes and is
    // clamped to {3, 0} below.
    if (!items || !items->is_array() || items->size() != 2 || !whole((*items)[0]) || !whole((*items)[1])) {
        engine::Log::Warning("\"{}\" does not hold two whole counts; both read as 0", BOOSTERS_AMOUNT_KEYS);
        return {0, 0};
    }
    return {std::max((*items)[0].get<int32_t>(), 0), std::max((*items)[1].get<int32_t>(), 0)};
}

void BoostersManager::OnEnable() {
    boostersAmount = ReadStoredAmounts(Saves());
    // The online data outlives the scene; the event drops this handler once the manager is gone.
    if (DataManager* data = DataManager::Existing())
        data->OnLoadedData.Add(engine::Callback<>::Bind(this, &BoostersManager::RefreshFromData));
}

void BoostersManager::OnDisable() {
    if (DataManager* data = DataManager::Existing())
        data->OnLoadedData.Remove(engine::Callback<>::Bind(this, &BoostersManager::RefreshFromData));
}

void BoostersManager::OnStart() {
    RefreshFromData();
    if (player) player->OnLaunch.Add(engine::Callback<>::Bind(this, &BoostersManager::OnPlayerLaunch));
}

void BoostersManager::OnAppQuit() {
    Saves().Save(BOOSTERS_AMOUNT_KEYS, std::vector<int32_t>(boostersAmount.begin(), boostersAmount.end()));
}

// Overwrites the local counts with the stored ones, so whatever OnEnable read from the save lasts
// only until the first call.
void BoostersManager::RefreshFromData() {
    for (int i = 0; i < 2; ++i) {
        boostersAmount[static_cast<size_t>(i)] = StoredCount(i);
        ShowStoredCount(i);
    }
}

void BoostersManager::ShowStoredCount(int index) {
    const auto& label = boosterAmountTexts[static_cast<size_t>(index)];
    if (label) label->text = fmt::format("{}", StoredCount(index));
}

int32_t BoostersManager::Amount(BoosterTypesMM booster) const {
    const int index = IndexOf(booster);
    return index >= 0 ? boostersAmount[static_cast<size_t>(index)] : 0;
}

// Nothing is spent until a booster has been made: a missing player or a bad template returns
// before either count changes.
void BoostersManager::OnBoosterPressed(BoosterTypesMM type) {
    const int index = IndexOf(type);
    if (index < 0 || boostersAmount[static_cast<size_t>(index)] <= 0) return;
    if (!player) {
        engine::Log::Error("The boosters have no launcher to equip");
        return;
    }
    engine::GameObject* object = engine::Resources::Instantiate(boosterTemplates[static_cast<size_t>(index)]);
    Booster* booster = object ? object->GetComponent<Booster>() : nullptr;
    if (!booster) {
        engine::Log::Error("The booster template \"{}\" made no booster", boosterTemplates[static_cast<size_t>(index)]);
        // The template produced an object without a Booster component; it is destroyed so that it
        // does not stay in the scene.
        if (object) engine::GameObject::Destroy(object);
        return;
    }
    player->BoosterEquiped(booster);
    equipped = booster;
    engine::Log::Info("Booster {} equipped", index == 0 ? "bomb" : "heart");
    // Both counts drop by one, the local by assignment and the stored by a delta of -1: from 3
    // each they go to 2, and the label then shows the stored 2.
    boostersAmount[static_cast<size_t>(index)] -= 1;
    GameDataManager::Instance()->UpdateBoosterData(StoredType(index), -1);
    ShowStoredCount(index);
    SetInteractable(false);
}

void BoostersManager::OnPlayerLaunch() { SetInteractable(true); }

void BoostersManager::SetInteractable(bool interactable) {
    for (auto& button : buttons)
        if (button) button->interactable = interactable;
}

void BoostersManager::AddBooster(BoosterTypesMM booster, bool fromUI) {
    const int index = IndexOf(booster);
    if (index < 0) {
        engine::Log::Error("AddBooster: {} is not a booster", static_cast<int>(booster));
        return;
    }
    // Both counts rise immediately in every case; only the label and the animation are ever
    // delayed.
    boostersAmount[static_cast<size_t>(index)] += 1;
    GameDataManager::Instance()->UpdateBoosterData(StoredType(index), 1);
    if (fromUI) {
        ShowStoredCount(index);
        return;
    }
    UpdateService* updates = UpdateService::Instance();
    // Without the update service nothing could run the delayed step, so the label is updated now
    // and the animation is skipped.
    if (!updates) {
        ShowStoredCount(index);
        return;
    }
    engine::Handle<BoostersManager> self(this);
    updates->AddActionToExecuteInSeconds(engine::Callback<>::Make(this, index == 0 ? "ScoreBomb" : "ScoreHeart",
                                                                  [self, index] {
                                                                      // The scene may have been left during the delay, so
                                                                      // the handle is tested before any member is used.
                                                                      if (!self) return;
                                                                      const auto& anim = self->anims[static_cast<size_t>(index)];
                                                                      if (anim) anim->SetTrigger(SCORE_TRIGGER);
                                                                      self->ShowStoredCount(index);
                                                                  }),
                                         SCORE_DELAY_SECONDS);
}

// Deactivates the button objects themselves. OnPlayerLaunch only sets the interactable flag, so a
// later launch does not bring them back.
void BoostersManager::DisableButtons() {
    for (auto& button : buttons)
        if (button) button->Owner().SetActive(false);
}

// Works on the stored count alone; boostersAmount and the labels are brought in line by
// RefreshFromData.
void BoostersManager::BuyBoosterBomb() {
    GameDataManager* data = GameDataManager::Instance();
    if (data->GetEXP() >= 0) {
        data->UpdateEXP(2);
        data->UpdateBoosterData(BoosterTypes::Bomb, 1);
    }
    if (VibrationManager* vibration = VibrationManager::Instance()) vibration->Vibration(HapticTypes::Warning);
}
