#pragma once
// Energy (shown to the player as lives): starting a run costs a point, at most 3 are held, and a spent
// point comes back 480 s after its restore timer started, also while the app was closed. The clock is
// the platform server's, asked every 1.5 s; the device clock is never read, and while no server time
// arrives the countdown stands still and nothing is restored.
//
// Game-config values: "currentEnergy" (int32, default 3), "nextEnergyClaimTime" and
// "lastEnergyClaimTime" (date and time texts, "" for none). The component belongs to its scene.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "progress/online/date_time.h"

#include <cstdint>
#include <string>

namespace engine {
class Text;
class GameObject;
}  // namespace engine
struct TimeResponse;

class HealthManager : public engine::Component {
public:
    static constexpr float REFRESH_PERIOD = 1.5f;  // seconds of real time between server time requests
    static constexpr const char* FULL_TEXT = "Full";
    static constexpr const char* NO_TIME_TEXT = "--:--";  // counting down before any server time arrived

    // The latest created component, or null once it is gone.
    static HealthManager* Instance();

    // Adds `amount` points (-1 spends one, positive amounts buy); nothing when the count would go below
    // 0. Spending the first point of a full count starts the restore timer.
    void AddHealth(int32_t amount);
    // currentHealth from "currentEnergy" (3 when missing).
    void LoadHealthFromServer();
    // currentHealth to "currentEnergy".
    void UpdateHealthToServer();
    // True once a server time has arrived.
    bool HasServerTime() const { return hasServerTime; }

    // Set in the scene.
    engine::Handle<engine::Text> healthLeftText;          // "2/3"
    engine::Handle<engine::Text> timeLeftText;            // "07:05", or "Full"
    engine::Handle<engine::GameObject> MarketplacePanel;  // offered when a run cannot start for lack of energy

    int32_t baseHealth = 3;  // the most points held
    int32_t currentHealth = 0;
    int32_t healthRestoreDuration = 480;                    // seconds per restored point
    DateTime currentDateTime = DateTime::MinValue();        // the latest server time
    DateTime nextHealthRestoreTime = DateTime::MinValue();  // when the next point is due
    DateTime lastHealthRestoreTime = DateTime::MinValue();  // base time written by the last restore
    bool isRestoring = false;                               // a restore routine runs and the count is not full

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void LoadDatas();
    void UpdateHealthTimer();
    void UpdateHealthText();
    void OnServerTime(const TimeResponse& response);
    void StartRestoring();
    engine::Routine RestoreEnergy();
    engine::Routine Refresh();
    engine::Routine UpdateTimerOnce();
    // "" reads as the current server time; so does a text that is not a date (logged), rather than
    // stopping the timer for good.
    DateTime StringToDate(const std::string& text, const char* key);
    static DateTime AddDuration(DateTime time, int32_t seconds) { return time.AddSeconds(seconds); }
    void WriteTime(const char* key, DateTime time);

    bool hasServerTime = false;
    // A point was spent from a full count before any server time arrived: its restore timer starts
    // when the first server time does.
    bool dueTimePending = false;
    // A refresh before any server time read "" for these claim times: they stand for the first server
    // time that arrives, not for the unset clock (which would restore every point due since then).
    bool nextAwaitsServerTime = false;
    bool lastAwaitsServerTime = false;
    bool noPlatformLogged = false;  // a development start without platform settings
    engine::RoutineHandle restoring;
};
