/*
 * The energy arithmetic is tested here without a server or a running game: how many points a
 * stored due time has earned by a given moment, when the next one is due, and how the time left is
 * shown. Moments are given as offsets from one fixed time, which keeps the results independent of
 * the real clock.
 */
#include "progress/online/energy_clock.h"

#include <gtest/gtest.h>

namespace {

const DateTime kNow = DateTime::FromUnixSeconds(1700000000);

struct RestoreCase {
    const char* what;
    int32_t health;
    // Negative offsets lie in the past.
    int64_t nextFromNow;  // seconds
    int64_t lastFromNow;  // seconds
    int32_t restored;
    int64_t newNextFromNow;
};

class EnergyRestore : public ::testing::TestWithParam<RestoreCase> {};

// Each restored point moves the due time to 480 s after the later of the last restore and the old
// due time. With the due time at -500 and the last restore at -5000, it moves to -20, which is
// still past, and then to 460, so two points come back.
TEST_P(EnergyRestore, RestoresThePointsDueAndMovesTheDueTime) {
    const RestoreCase& c = GetParam();
    const auto r = EnergyClock::RestoreDuePoints(c.health, 3, kNow, kNow.AddSeconds(static_cast<double>(c.nextFromNow)),
                                                 kNow.AddSeconds(static_cast<double>(c.lastFromNow)), 480);
    EXPECT_EQ(r.restored, c.restored) << c.what;
    EXPECT_EQ(r.next.MillisecondsSince(kNow) / 1000, c.newNextFromNow) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnergyRestore,
    ::testing::Values(RestoreCase{"not due yet", 2, 10, 0, 0, 10}, RestoreCase{"due exactly now is not yet due", 2, 0, 0, 0, 0},
                      RestoreCase{"one second late", 2, -1, -1, 1, 479},
                      // The base of the next due time is the later of the last restore and the due time.
                      RestoreCase{"a due time long past with an empty last restore (read as now) gives one point", 1, -1000, 0, 1,
                                  480},
                      RestoreCase{"restores made long ago bring every point due since, up to full", 0, -2000, -3000, 3, -560},
                      RestoreCase{"two points due since an old restore", 1, -500, -5000, 2, 460},
                      RestoreCase{"never past full", 2, -5000, -9000, 1, -4520}));

TEST(EnergyClockTest, NothingIsRestoredToAFullCount) {
    EXPECT_EQ(EnergyClock::RestoreDuePoints(3, 3, kNow, kNow.AddSeconds(-5000), kNow.AddSeconds(-9000), 480).restored, 0);
}

// Hours are dropped, so 61 min 2 s shows as 01:02. Part seconds are cut off, and a time already
// past shows as zero.
TEST(EnergyClockTest, TheCountdownShowsTheMinutesAndSecondsPartsOfTheTimeLeft) {
    struct Case {
        int64_t ms;
        const char* text;
    };
    for (const Case& c : {Case{(7 * 60 + 5) * 1000, "07:05"}, Case{45 * 1000, "00:45"}, Case{(7 * 60 + 45) * 1000, "07:45"},
                          Case{480 * 1000, "08:00"}, Case{9999, "00:09"}, Case{999, "00:00"}, Case{(61 * 60 + 2) * 1000, "01:02"},
                          Case{-5000, "00:00"}})
        EXPECT_EQ(EnergyClock::FormatCountdown(c.ms), c.text) << c.ms;
}

}  // namespace
