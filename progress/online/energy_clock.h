#pragma once
// The arithmetic of the energy restore timer, apart from the component that shows and stores it.
#include "progress/online/date_time.h"

#include <cstdint>
#include <string>

namespace EnergyClock {

struct Restore {
    int32_t restored = 0;  // points due at `now`
    DateTime next;         // when the next point is due afterwards
};

// The points that are due at `now` with `health` of `maxHealth` points, a point due at `next` and the
// base time `last` of the previous restore: each due point moves the due time to `restoreSeconds` after
// the later of `last` and the due time, so restores made in an earlier run can bring several points.
Restore RestoreDuePoints(int32_t health, int32_t maxHealth, DateTime now, DateTime next, DateTime last, int32_t restoreSeconds);

// The countdown text from the minutes and seconds parts of the time left: "07:05", "00:45". A time
// left of an hour or more shows its minutes part only; a negative one shows "00:00".
std::string FormatCountdown(int64_t millisecondsLeft);

}  // namespace EnergyClock
