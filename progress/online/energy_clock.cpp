/*
 * Counts the energy points due and formats the wait as plain arithmetic on the arguments, reading
 * no clock.
 */
#include "progress/online/energy_clock.h"

#include <fmt/format.h>
#include <algorithm>

namespace EnergyClock {

Restore RestoreDuePoints(int32_t health, int32_t maxHealth, DateTime now, DateTime next, DateTime last, int32_t restoreSeconds) {
    Restore result{0, next};
    // With 1 of 3 points, `last` 0 s, `next` 100 s, a 480 s step and `now` 700 s, the due time
    // moves to 580 s, then 1060 s: two points.
    while (now > result.next && health + result.restored < maxHealth) {
        ++result.restored;
        result.next = std::max(last, result.next).AddSeconds(restoreSeconds);
    }
    return result;
}

std::string FormatCountdown(int64_t millisecondsLeft) {
    const int64_t totalSeconds = std::max<int64_t>(0, millisecondsLeft) / 1000;
    const int64_t minutes = totalSeconds / 60 % 60;
    const int64_t seconds = totalSeconds % 60;
    return fmt::format("{:02}:{}", minutes, seconds < 10 ? fmt::format("0{}", seconds) : fmt::format("{}", seconds));
}

}  // namespace EnergyClock
