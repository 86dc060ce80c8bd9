#include "screens/indicator_controller.h"

#include "engine/core/scene_instance.h"
#include "engine/ui/text.h"
#include "progress/game_data_manager.h"

#include <fmt/format.h>

namespace {
// Scene-bound: the latest created takes over.
using TheInstance = engine::SceneInstance<IndicatorController, engine::InstancePolicy::NewestWins>;
}  // namespace

IndicatorController* IndicatorController::Instance() { return TheInstance::Get(); }

std::string IndicatorController::CompactNumber(int32_t n) {
    std::string text = n >= 1000 ? fmt::format("{}.{}k", n / 1000, (n / 100) % 10) : fmt::format("{}", n);
    if (fmt::format("{}", n).size() >= 7) text = fmt::format("{}.{}m", n / 1000000, (n / 100000) % 10);
    return text;
}

void IndicatorController::OnCreate() {
    TheInstance::Claim(this);
    xp = GameDataManager::Instance()->GetEXP();
    if (XPText) XPText->text = fmt::format("{}", xp);
}

void IndicatorController::OnDestroy() { TheInstance::Release(this); }

void IndicatorController::UpdateIndicators() {
    UpdateTextCoin();
    UpdateTextpreRTC();
}

void IndicatorController::UpdateTextCoin() {
    if (XPText) XPText->text = CompactNumber(GameDataManager::Instance()->GetEXP());
}

void IndicatorController::UpdateTextpreRTC() {
    engine::Handle<IndicatorController> self(this);
    GameDataManager::Instance()->GetCoin([self](int32_t balance) {
        if (self && self->CoinText) self->CoinText->text = CompactNumber(balance);
    });
}

void IndicatorController::GiveTimeToClear() { StartRoutine(ClearAfter(4.0f)); }

engine::Routine IndicatorController::ClearAfter(float seconds) {
    co_await engine::WaitSeconds{seconds};
    closestCubeMatch.clear();
}
