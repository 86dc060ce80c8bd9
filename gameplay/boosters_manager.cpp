#include "gameplay/boosters_manager.h"

#include "engine/core/log.h"
#include "engine/core/scene_instance.h"
#include "progress/game_data_manager.h"
#include "services/update_service.h"

namespace {
// Scene-bound: the latest created takes over.
using TheInstance = engine::SceneInstance<BoostersManager, engine::InstancePolicy::NewestWins>;

BoosterTypes StoredType(BoostersManager::BoosterTypesMM booster) {
    return booster == BoostersManager::BoosterTypesMM::Bomb ? BoosterTypes::Bomb : BoosterTypes::Thunder;
}
}  // namespace

BoostersManager* BoostersManager::Instance() { return TheInstance::Get(); }

void BoostersManager::OnCreate() { TheInstance::Claim(this); }

void BoostersManager::OnDestroy() { TheInstance::Release(this); }

int32_t BoostersManager::Amount(BoosterTypesMM booster) const {
    const int index = static_cast<int>(booster);
    return index >= 0 && index < 2 ? boostersAmount[static_cast<size_t>(index)] : 0;
}

void BoostersManager::AddBooster(BoosterTypesMM booster, bool fromUI) {
    const int index = static_cast<int>(booster);
    if (index < 0 || index >= 2) {
        engine::Log::Error("AddBooster: {} is not a booster", index);
        return;
    }
    boostersAmount[static_cast<size_t>(index)] += 1;
    GameDataManager::Instance()->UpdateBoosterData(StoredType(booster), 1);
    if (fromUI) {
        ShowStoredCounts();
    } else if (UpdateService* updates = UpdateService::Instance()) {
        updates->AddActionToExecuteInSeconds(engine::Callback<>::Bind(this, &BoostersManager::ShowStoredCounts), 3.5f);
    }
}

void BoostersManager::ShowStoredCounts() {
    GameDataManager* data = GameDataManager::Instance();
    const auto bombs = data->GetBoosterData(BoosterTypes::Bomb, 0);
    const auto hearts = data->GetBoosterData(BoosterTypes::Thunder, 0);
    engine::Log::Info("Boosters: {} bomb, {} heart", bombs ? bombs->BoosterAmount : 0, hearts ? hearts->BoosterAmount : 0);
}
