#include "progress/online/time_manager.h"

#include "engine/core/log.h"
#include "engine/core/scene_instance.h"
#include "progress/config_keys.h"
#include "progress/game_data_manager.h"
#include "progress/online/save_tracker.h"
#include "sdk/api/api_connection.h"
#include "sdk/records/time_records.h"

namespace {
// Scene-bound: the latest created takes over.
using TheInstance = engine::SceneInstance<TimeManager, engine::InstancePolicy::NewestWins>;
}  // namespace

TimeManager* TimeManager::Instance() { return TheInstance::Get(); }

void TimeManager::OnCreate() { TheInstance::Claim(this); }

void TimeManager::OnStart() {
    GetTime([](DateTime) {});
}

void TimeManager::GetTime(std::function<void(DateTime)> action) {
    if (ZenkoSDK::ApiConnection::BaseURL.empty()) {
        engine::Log::Warning("TimeManager: no platform to ask the date; no daily reset this time");
        return;
    }
    engine::Handle<TimeManager> self(this);
    ZenkoSDK::ApiConnection::GetCurrentTime<TimeResponse>([self, action = std::move(action)](TimeResponse response) {
        if (self) self->OnServerTime(response, action);
    });
}

void TimeManager::OnServerTime(const TimeResponse& response, const std::function<void(DateTime)>& action) {
    if (!response.success) {
        // After an outage the day's reset must still happen in this session.
        const double delay = SaveTracker::RetryDelay(++failures);
        engine::Log::Warning("TimeManager: no server time; asking again in {} s", delay);
        StartRoutine(AskAgain(delay, action));
        return;
    }
    failures = 0;
    const std::optional<DateTime> time = response.date ? DateTime::Parse(*response.date) : std::nullopt;
    if (!time) {
        // Resetting on a made-up date would hand out a second day's rewards.
        engine::Log::Warning("TimeManager: the server time has no readable date; no daily reset this time");
        return;
    }
    dateTime = *time;
    engine::Log::Info("{}", dateTime.ToString());
    if (action) action(dateTime);
    StartRoutine(DailyUpdating());
}

engine::Routine TimeManager::AskAgain(double seconds, std::function<void(DateTime)> action) {
    co_await engine::WaitRealSeconds{static_cast<float>(seconds)};
    GetTime(std::move(action));
}

engine::Routine TimeManager::DailyUpdating() {
    getDay = true;
    StartRoutine(RecursiveDayGetting());
    // A named awaiter, not a temporary: g++ 12 destroys a co_await temporary whose condition captures
    // a non-trivial value (the handle) twice.
    engine::Handle<TimeManager> self(this);
    engine::WaitUntil dayRead{[self] { return !self || !self->getDay; }};
    co_await dayRead;
    co_await engine::WaitRealSeconds{RESET_STEP};
    if (!IsNewDay(prevDay, dateTime)) co_return;
    if (prevDay != 0) co_await engine::WaitRealSeconds{RESET_STEP};

    // The day is written last, so a reset cut short (the scene left within its 0.4 s) runs again at the
    // next start instead of counting as done.
    GameDataManager::Instance()->UpdateGameConfig(GameConfigNames::FirstBoosterRewards128, engine::Json(false));
    co_await engine::WaitRealSeconds{RESET_STEP};
    GameDataManager::Instance()->UpdateGameConfig(GameConfigNames::FirstBoosterRewards256, engine::Json(false));
    co_await engine::WaitRealSeconds{RESET_STEP};
    GameDataManager::Instance()->UpdateGameConfig(ConfigKeys::DailyCollectableCoinLimit, engine::Json(coinDaily));
    co_await engine::WaitRealSeconds{RESET_STEP};
    GameDataManager::Instance()->UpdateGameConfig(GameConfigNames::PreviousDay, engine::Json(dateTime.Day()));
}

engine::Routine TimeManager::RecursiveDayGetting() {
    co_await engine::WaitEndOfFrame{};
    prevDay = GameDataManager::Instance()->GetGameConfig(GameConfigNames::PreviousDay, engine::Json(0)).AsInt();
    engine::Log::Info("Previous Day is : {}", prevDay);
    if (prevDay != 0) engine::Log::Info("Previous Day is : {}", prevDay);
    getDay = false;
}
