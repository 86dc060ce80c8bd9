/*
 * Keeps the player's record as a working copy in memory and stores it back into the DataManager
 * document after changes. The methods that read or change the record call LoadFirst, so the first
 * use pulls it in; while the object is enabled, OnLoadedData replaces the whole copy again.
 * Updates that are refused return before SaveData, leaving the document untouched. Coins take
 * another route: they live in CoinBalance and go through the platform connection, outside
 * PlayerData.
 */
#include "progress/game_data_manager.h"

#include "engine/core/key_value_store.h"
#include "engine/core/log.h"
#include "progress/online/coin_balance.h"
#include "progress/online/data_manager.h"
#include "sdk/api/api_connection.h"
#include "sdk/login/process_deep_link_mngr.h"
#include "sdk/manager/zenko_sdk_manager.h"
#include "sdk/records/user_records.h"
#include "services/debug/cheating_controller.h"

#include <algorithm>

void GameDataManager::OnEnable() {
    DataManager::Instance()->OnLoadedData.Add(engine::Callback<>::Bind(this, &GameDataManager::Load));
}

void GameDataManager::OnDisable() {
    // At shutdown the data manager may be gone already; its event then holds nothing of ours to remove.
    if (DataManager* online = DataManager::Existing())
        online->OnLoadedData.Remove(engine::Callback<>::Bind(this, &GameDataManager::Load));
}

void GameDataManager::Load() {
    // Set before the read, so a record that is missing or unreadable still counts as loaded and
    // LoadFirst does not run Load again over later changes.
    isLoaded = true;
    DataManager* online = DataManager::Instance();
    std::optional<::PlayerData> stored;
    try {
        stored = online->GetData<::PlayerData>(PLAYER_DATA_KEY);
    } catch (const engine::JsonShapeError& e) {
        engine::Log::Error("GameDataManager: the stored player data cannot be read ({}); playing on a fresh record", e.what());
        // Has to come before the SaveData at the end of this method, which puts the fresh record
        // into the same document.
        online->KeepServerCopy();
    }
    if (stored) {
        PlayerData = std::move(*stored);
        // Counts never go below zero, whatever the document says.
        for (BoosterData& booster : PlayerData.BoosterDatas) booster.BoosterAmount = std::max(booster.BoosterAmount, 0);
        // Raised counts are not stored here; they reach the document with the next SaveData.
        return;
    }
    PlayerData = ::PlayerData{};
    PlayerData.SkinIDs.push_back(0);
    SaveData();
}

void GameDataManager::SaveData() { DataManager::Instance()->SaveData(PLAYER_DATA_KEY, PlayerData); }

int32_t GameDataManager::GetEXP() {
    LoadFirst();
    return PlayerData.Exp;
}

void GameDataManager::UpdateEXP(int32_t amount) {
    LoadFirst();
    PlayerData.Exp += amount;
    SaveData();
}

// The pointer leads into the GameConfigs vector, so adding an entry or loading again can leave it
// dangling; use it at once and do not keep it.
GameConfig* GameDataManager::Find(const std::string& key) {
    for (GameConfig& c : PlayerData.GameConfigs)
        if (c.Key == key) return &c;
    return nullptr;
}

// Returns a copy, so changing the result does not change the record; UpdateGameConfig does that.
// The default counts only while the key is missing.
GameConfig GameDataManager::GetGameConfig(const std::string& key, const engine::Json& defaultValue) {
    LoadFirst();
    if (GameConfig* found = Find(key)) return *found;
    PlayerData.GameConfigs.emplace_back(key, defaultValue);
    SaveData();
    return GameConfig(key, defaultValue);
}

void GameDataManager::UpdateGameConfig(const std::string& key, engine::Json value) {
    // A cheated run never reaches the player's saved progress.
    if (CheatingController::IsCheating) return;
    LoadFirst();
    if (GameConfig* found = Find(key))
        found->Value = std::move(value);
    else
        PlayerData.GameConfigs.emplace_back(key, std::move(value));
    SaveData();
}

void GameDataManager::GetCoin(const std::function<void(int32_t)>& callback) {
    // A game started without the platform keeps the balance it holds: there is nobody to ask.
    if (ZenkoSDK::ApiConnection::BaseURL.empty()) return;
    // The lambda captures the callback but not this object, so a late answer does not depend on
    // the manager still being there.
    ZenkoSDK::ApiConnection::GetMe<UserResponse>(
        engine::Store::GetString(ZenkoSDK::ProcessDeepLinkMngr::ACCESS_TOKEN_KEY), [callback](UserResponse answer) {
            if (!answer.success) {
                engine::Log::Warning("{}", answer.message.value_or(""));
                return;
            }
            if (callback) callback(ZenkoSDK::ProcessDeepLinkMngr::CoinFromText(answer.user ? answer.user->coin : std::nullopt));
        });
}

void GameDataManager::UpdateCoin(int32_t amount) {
    CoinBalance::Set(CoinBalance::Get() + amount);
    DataManager::Instance()->SendCoinBalance([] { ZenkoSDK::ZenkoSDKManager::Instance()->UpdateData.Raise(); });
}

BoosterData* GameDataManager::FindBooster(BoosterTypes type) {
    for (BoosterData& b : PlayerData.BoosterDatas)
        if (b.BoosterType == type) return &b;
    return nullptr;
}

// A missing entry is created through UpdateBoosterData, then looked up again because that call may
// refuse. A default of 3 stores and returns 3; a default of -1 is refused, so the second lookup
// finds nothing.
std::optional<BoosterData> GameDataManager::GetBoosterData(BoosterTypes type, int32_t defaultValue) {
    LoadFirst();
    if (!FindBooster(type)) UpdateBoosterData(type, defaultValue);
    if (BoosterData* b = FindBooster(type)) return *b;
    return std::nullopt;
}

bool GameDataManager::UpdateBoosterData(BoosterTypes type, int32_t amount) {
    LoadFirst();
    BoosterData* entry = FindBooster(type);
    if (!entry) {
        if (amount < 0) return false;
        PlayerData.BoosterDatas.emplace_back(type, amount);
    } else {
        // Spending down to exactly 0 is allowed and keeps the entry: with a count of 2, -2 leaves
        // 0 while -3 would give -1 and is refused.
        if (entry->BoosterAmount + amount < 0) return false;
        entry->BoosterAmount += amount;
        engine::Log::Info("Booster {} count: {}", static_cast<int>(type), entry->BoosterAmount);
    }
    SaveData();
    return true;
}

void GameDataManager::AddSkin(int32_t skin_id) {
    LoadFirst();
    auto& skins = PlayerData.SkinIDs;
    // A skin already owned ends the call here, so it is not selected again either.
    if (std::find(skins.begin(), skins.end(), skin_id) != skins.end()) return;
    skins.push_back(skin_id);
    std::sort(skins.begin(), skins.end());
    // Runs after the id has joined the list, because UpdateSkin refuses an id below 5 that is not
    // owned.
    UpdateSkin(skin_id);
    engine::Log::Info("AddSkin {}", skin_id);
    SaveData();
}

void GameDataManager::UpdateSkin(int32_t skin_id) {
    LoadFirst();
    const auto& skins = PlayerData.SkinIDs;
    const bool owned = std::find(skins.begin(), skins.end(), skin_id) != skins.end();
    // Ownership is asked only of ids below 5: a player owning just skin 0 is refused skin 3, but
    // skin 7 is selected.
    if (!owned && skin_id < 5) {
        engine::Log::Info("You have not the skin!");
        return;
    }
    PlayerData.CurrentSkinID = skin_id;
    SaveData();
}

void GameDataManager::RemoveSkin(int32_t skin_id) {
    LoadFirst();
    auto& skins = PlayerData.SkinIDs;
    auto it = std::find(skins.begin(), skins.end(), skin_id);
    if (it == skins.end()) return;
    skins.erase(it);
    SaveData();
}

// Hands out the live list, not a copy: AddSkin, RemoveSkin and Load change it under the caller, so
// do not call them while iterating.
const std::vector<int32_t>& GameDataManager::GetSkins() {
    LoadFirst();
    return PlayerData.SkinIDs;
}

int32_t GameDataManager::GetCurrentSkinID() {
    LoadFirst();
    // A stored 0 falls through to the first skin in the list: with skins 2 and 7 the answer is 2,
    // and with no skins it is 0.
    if (PlayerData.CurrentSkinID != 0) return PlayerData.CurrentSkinID;
    return PlayerData.SkinIDs.empty() ? 0 : PlayerData.SkinIDs.front();
}
