/*
 * Restores spent energy against the platform server's time. Refresh asks for that time every
 * REFRESH_PERIOD and rereads the count and claim times from the game config, while RestoreEnergy
 * checks every frame whether points are due, adds them through AddHealth and writes new claim
 * times back. They meet in currentDateTime, nextHealthRestoreTime and currentHealth, and
 * currentDateTime moves only when an answer arrives.
 */
#include "progress/online/health_manager.h"

#include "engine/core/log.h"
#include "engine/core/scene_instance.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "progress/config_keys.h"
#include "progress/game_data_manager.h"
#include "progress/online/energy_clock.h"
#include "sdk/api/api_connection.h"
#include "sdk/records/time_records.h"

#include <fmt/format.h>

#include <algorithm>

namespace {
// Scene-bound: the latest created takes over.
using TheInstance = engine::SceneInstance<HealthManager, engine::InstancePolicy::NewestWins>;
}  // namespace

HealthManager* HealthManager::Instance() { return TheInstance::Get(); }

void HealthManager::OnCreate() {
    TheInstance::Claim(this);
    LoadHealthFromServer();
}

void HealthManager::OnStart() {
    // Before the first refresh the clock and the due time are both MinValue. RestoreDuePoints
    // needs `now` to be strictly later, so nothing is restored yet.
    StartRestoring();
    StartRoutine(Refresh());
    StartRoutine(UpdateTimerOnce());
}

void HealthManager::OnUpdate() { UpdateHealthText(); }

void HealthManager::UpdateHealthText() {
    if (healthLeftText) healthLeftText->text = fmt::format("{}/3", currentHealth);
}

void HealthManager::LoadHealthFromServer() {
    // A count is never below zero; a value that is no whole number counts as the full default.
    currentHealth = std::max(
        0, GameDataManager::Instance()->GetGameConfig(ConfigKeys::CurrentEnergy, engine::Json(baseHealth)).AsInt(baseHealth));
    engine::Log::Warning("Current Health: {}", currentHealth);
}

void HealthManager::UpdateHealthToServer() {
    GameDataManager::Instance()->UpdateGameConfig(ConfigKeys::CurrentEnergy, engine::Json(currentHealth));
}

engine::Routine HealthManager::Refresh() {
    for (;;) {
        LoadDatas();
        co_await engine::WaitRealSeconds{REFRESH_PERIOD};
    }
}

engine::Routine HealthManager::UpdateTimerOnce() {
    co_await engine::WaitRealSeconds{1};
    UpdateHealthTimer();
}

void HealthManager::LoadDatas() {
    if (!ZenkoSDK::ApiConnection::BaseURL.empty()) {
        // The answer can arrive after the component is gone; the handle then tests false and the
        // time is dropped.
        engine::Handle<HealthManager> self(this);
        ZenkoSDK::ApiConnection::GetCurrentTime<TimeResponse>([self](TimeResponse response) {
            if (self) self->OnServerTime(response);
        });
    } else if (!noPlatformLogged) {
        // LoadDatas repeats every REFRESH_PERIOD; the flag keeps this warning to one line.
        noPlatformLogged = true;
        engine::Log::Warning("HealthManager: no platform to ask the time; the energy clock stands still");
    }
    // Not waiting for the answer: the stored times read against the server time known so far.
    GameDataManager* data = GameDataManager::Instance();
    nextHealthRestoreTime = StringToDate(data->GetGameConfig(ConfigKeys::NextEnergyClaimTime, engine::Json("")).AsString(),
                                         ConfigKeys::NextEnergyClaimTime);
    lastHealthRestoreTime = StringToDate(data->GetGameConfig(ConfigKeys::LastEnergyClaimTime, engine::Json("")).AsString(),
                                         ConfigKeys::LastEnergyClaimTime);
    LoadHealthFromServer();
    // The count just read may be below baseHealth although the routine ended earlier at a full
    // count, so it is started again; a running one is kept.
    StartRestoring();
}

void HealthManager::OnServerTime(const TimeResponse& response) {
    if (!response.success || !response.date) return;  // no time: the clock stands still
    const std::optional<DateTime> now = DateTime::Parse(*response.date);
    if (!now) {
        engine::Log::Warning("HealthManager: the server time \"{}\" is not a date", *response.date);
        return;
    }
    currentDateTime = *now;
    hasServerTime = true;
    if (dueTimePending) {
        dueTimePending = false;
        // The count is tested again because a purchase or a refresh may have filled it since
        // AddHealth set the flag; a full count needs no due time.
        if (currentHealth < baseHealth) {
            nextHealthRestoreTime = AddDuration(currentDateTime, healthRestoreDuration);
            WriteTime(ConfigKeys::NextEnergyClaimTime, nextHealthRestoreTime);
        }
    }
}

DateTime HealthManager::StringToDate(const std::string& text, const char* key) {
    if (text.empty()) return currentDateTime;
    if (std::optional<DateTime> parsed = DateTime::Parse(text)) return *parsed;
    engine::Log::Warning("HealthManager: \"{}\" holds \"{}\", which is not a date; read as the current server time", key, text);
    return currentDateTime;
}

void HealthManager::WriteTime(const char* key, DateTime time) {
    GameDataManager::Instance()->UpdateGameConfig(key, engine::Json(time.ToString()));
}

void HealthManager::AddHealth(int32_t amount) {
    // A spend the count cannot cover changes and stores nothing: at 0 points, -1 would give -1.
    if (currentHealth + amount < 0) return;
    currentHealth += amount;
    UpdateHealthToServer();
    // Setting the due time again would delay the point already counting down: after a spend at 0 s
    // it is due at 480 s, and a second spend at 200 s must not move that to 680 s.
    if (isRestoring) return;  // the running routine handles the timer
    // One point short of baseHealth, as after spending from a full count: 3 becomes 2.
    if (baseHealth == currentHealth + 1) {
        if (hasServerTime) {
            nextHealthRestoreTime = AddDuration(currentDateTime, healthRestoreDuration);
            WriteTime(ConfigKeys::NextEnergyClaimTime, nextHealthRestoreTime);
        } else {
            // Timing the point from an unknown time would restore it the moment a time arrives.
            dueTimePending = true;
            engine::Log::Info("HealthManager: the restore timer starts with the first server time");
        }
    }
    StartRestoring();
}

void HealthManager::StartRestoring() {
    // One routine does what several would: a due point is restored by whichever runs first.
    if (restoring && engine::World::Current().IsRoutineRunning(restoring.id)) return;
    restoring = StartRoutine(RestoreEnergy());
}

engine::Routine HealthManager::RestoreEnergy() {
    UpdateHealthTimer();
    isRestoring = true;
    for (;;) {
        if (currentHealth >= baseHealth) {
            // Must be cleared before the routine ends; otherwise the next AddHealth would return
            // early and start no timer.
            isRestoring = false;
            co_return;
        }
        const EnergyClock::Restore due = EnergyClock::RestoreDuePoints(
            currentHealth, baseHealth, currentDateTime, nextHealthRestoreTime, lastHealthRestoreTime, healthRestoreDuration);
        if (due.restored > 0) {
            // With isRestoring set, AddHealth only adds and stores the points, leaving the due
            // time to the lines below.
            AddHealth(due.restored);
            nextHealthRestoreTime = due.next;
            // If a point due at 480 s is restored at 481 s, the next is due at 960 s and the base
            // stored here is 961 s. Once LoadDatas has read it back, the following restore counts
            // from the later of the two, 961 s.
            WriteTime(ConfigKeys::LastEnergyClaimTime, AddDuration(currentDateTime, healthRestoreDuration));
            WriteTime(ConfigKeys::NextEnergyClaimTime, nextHealthRestoreTime);
        }
        // If the restore filled the count, this replaces the two times just written with "".
        UpdateHealthTimer();
        co_await engine::WaitFrame{};
    }
}

void HealthManager::UpdateHealthTimer() {
    GameDataManager* data = GameDataManager::Instance();
    if (currentHealth >= baseHealth) {
        if (timeLeftText) timeLeftText->text = FULL_TEXT;
        data->UpdateGameConfig(ConfigKeys::LastEnergyClaimTime, engine::Json(""));
        data->UpdateGameConfig(ConfigKeys::NextEnergyClaimTime, engine::Json(""));
        return;
    }
    // Only the text needs a label; the stored times of a full count are cleared above even without
    // one.
    if (!timeLeftText) return;
    // Without a server time, or while the due time still waits for one, the difference below would
    // not be a real wait.
    if (!hasServerTime || dueTimePending) {
        timeLeftText->text = NO_TIME_TEXT;
        return;
    }
    // A due time 425 s after the latest server time shows "07:05".
    timeLeftText->text = EnergyClock::FormatCountdown(nextHealthRestoreTime.MillisecondsSince(currentDateTime));
}
