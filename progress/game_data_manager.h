#pragma once
// The typed face of the player's online game data: experience, booster counts, skins, the named
// game-config values that hold the run and daily values, and the coin balance.
//
// The record lives in the online document (DataManager) under "PlayerData". It is read afresh after
// every load and at every periodic save (once a second); between two reads this record is the working
// copy, and every change is stored back into the document, which the data manager then sends.
#include "engine/storage/json_utility.h"
#include "progress/player_data.h"
#include "services/singleton.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class GameDataManager : public Singleton<GameDataManager> {
public:
    static constexpr const char* PLAYER_DATA_KEY = "PlayerData";

    // Reads the record from the online document; a player without one gets a fresh record owning skin
    // 0, stored at once. A stored record that cannot be read is logged, the game goes on with a fresh
    // one, and the server's copy is left as it is.
    void Load();
    // Stores the record in the online document, which marks it for sending.
    void SaveData();

    int32_t GetEXP();
    // Adds `amount` experience points (negative amounts spend); no bounds.
    void UpdateEXP(int32_t amount);

    // The entry under `key`. A missing key is added with `defaultValue` (and stored), and a new entry with
    // that key and value is returned.
    GameConfig GetGameConfig(const std::string& key, const engine::Json& defaultValue);
    // The same with the default of T (false, 0, or null for texts and other reference values).
    template <typename T>
    GameConfig GetGameConfig(const std::string& key) {
        if constexpr (std::is_same_v<T, bool>)
            return GetGameConfig(key, engine::Json(false));
        else if constexpr (std::is_arithmetic_v<T>)
            return GetGameConfig(key, engine::Json(T{}));
        else
            return GetGameConfig(key, engine::Json(nullptr));
    }
    // Sets (or adds) the value under `key` and stores the record; does nothing at all once the debug
    // menu's cheat switch is on (CheatingController::IsCheating).
    void UpdateGameConfig(const std::string& key, engine::Json value);

    // Asks the platform for the player's coin balance and calls back with it (whole coins); on a failed
    // answer the platform's message is logged and nothing is called. The local balance is not changed.
    void GetCoin(const std::function<void(int32_t)>& callback);
    // Changes the local coin balance by `amount` and sends it to the platform with the document; when the
    // answer arrives, whatever it says, the SDK manager's UpdateData is raised. A failed answer does not
    // undo the change: the balance goes out again with the next save.
    void UpdateCoin(int32_t amount);

    // The stored entry of `type`, created with `defaultValue` when missing (a negative default creates
    // nothing); nothing when there is still none.
    std::optional<BoosterData> GetBoosterData(BoosterTypes type, int32_t defaultValue);
    // Adds `amount` (negative spends) to the count of `type`; false, changing nothing, when the count would
    // go below 0.
    bool UpdateBoosterData(BoosterTypes type, int32_t amount);

    void AddSkin(int32_t skin_id);
    void UpdateSkin(int32_t skin_id);
    void RemoveSkin(int32_t skin_id);
    const std::vector<int32_t>& GetSkins();
    int32_t GetCurrentSkinID();

    bool isLoaded = false;
    ::PlayerData PlayerData;

    void OnEnable() override;
    void OnDisable() override;

private:
    void LoadFirst() {
        if (!isLoaded) Load();
    }
    GameConfig* Find(const std::string& key);
    BoosterData* FindBooster(BoosterTypes type);
};
