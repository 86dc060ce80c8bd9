#pragma once
// The daily clock: when its scene starts it asks the platform server for the date and, on a day of the
// month other than the one stored at the last reset, resets the daily values of the game config:
// "PreviousDay" (the day, 1 to 31), "FirstBoosterRewards128" and "FirstBoosterRewards256" (false) and
// "dailyCollectableCoinLimit" (coinDaily). The device clock is never used; without a server answer
// there is no reset until the request gets through. The component belongs to its scene.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "progress/online/date_time.h"

#include <cstdint>
#include <functional>

struct TimeResponse;

class TimeManager : public engine::Component {
public:
    static constexpr float RESET_STEP = 0.1f;  // seconds of real time between the reset's writes

    // The latest created component, or null once it is gone.
    static TimeManager* Instance();

    // Asks the server for its time; on an answer with a date, keeps it in dateTime, runs `action` with
    // it and starts the daily update. A failed request is asked again after 1 s, 2 s, 4 s ... up to 30 s
    // of real time (the save's back-off) while the component lives; an answer without a readable date
    // does nothing.
    void GetTime(std::function<void(DateTime)> action);
    // True when the daily values are due for a reset: none was ever made (`storedDay` 0) or it was made
    // on another day of the month.
    static bool IsNewDay(int32_t storedDay, const DateTime& serverTime) {
        return storedDay == 0 || storedDay != serverTime.Day();
    }

    DateTime dateTime = DateTime::MinValue();  // the server's time from the last answer
    int32_t prevDay = 0;                       // day of the month of the last reset; 0 when none
    int32_t coinDaily = 100;                   // the daily coin allowance
    bool getDay = false;                       // the stored day is being read

    void OnCreate() override;
    void OnStart() override;

private:
    void OnServerTime(const TimeResponse& response, const std::function<void(DateTime)>& action);
    engine::Routine DailyUpdating();
    engine::Routine AskAgain(double seconds, std::function<void(DateTime)> action);
    engine::Routine RecursiveDayGetting();

    int failures = 0;  // time requests failed in a row
};
