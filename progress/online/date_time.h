#pragma once
// A moment in time as the game's clocks use it: the server's time, the energy claim times, the daily
// reset day. Millisecond resolution, years 1 to 9999, always in UTC (a parsed offset is applied).
//
// Texts the game writes (ToString) are ISO 8601 in UTC, "2023-11-14T22:13:20Z", with ".fff" only when
// there are milliseconds; Parse reads every one of them back to the same moment.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class DateTime {
public:
    // 0001-01-01T00:00:00Z, the earliest moment; what a clock holds before it has heard any time.
    static DateTime MinValue() { return DateTime(0); }
    // 9999-12-31T23:59:59.999Z, the latest moment.
    static DateTime MaxValue();
    static DateTime FromUnixSeconds(int64_t seconds);
    // Nothing when the parts are out of range (month 13, 31 April, hour 24 ...).
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                             int millisecond = 0);

    // Reads the usual written forms of a date and time; nothing for text that is none of them.
    //   ISO 8601:  2023-11-14T22:13:20Z, 2023-11-14T22:13:20.5+02:00, 2023-11-14 22:13:20, 2023-11-14,
    //              20231114T221320Z
    //   Numeric:   11/14/2023 22:13:20, 11/14/2023 10:13:20 PM (month first, as the invariant culture
    //              writes it; day first when the first number cannot be a month), 2023/11/14 22:13,
    //              14.11.2023 22:13:20, 14-11-2023
    //   Named:     Tue, 14 Nov 2023 22:13:20 GMT, 14 November 2023 22:13, November 14, 2023 10:13 PM
    // A time without an offset is taken as UTC; "Z", "UTC", "GMT" and +hh:mm, +hhmm, +hh offsets apply.
    static std::optional<DateTime> Parse(std::string_view text);

    std::string ToString() const;

    DateTime AddSeconds(double seconds) const;
    DateTime AddMilliseconds(int64_t milliseconds) const { return DateTime(ms + milliseconds); }
    // This moment minus `earlier`, in milliseconds (negative when `earlier` is later).
    int64_t MillisecondsSince(const DateTime& earlier) const { return ms - earlier.ms; }

    int Year() const;
    int Month() const;  // 1 to 12
    int Day() const;    // day of the month, 1 to 31
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    int64_t ToUnixSeconds() const;  // whole seconds, rounded down

    auto operator<=>(const DateTime&) const = default;

private:
    explicit DateTime(int64_t millisecondsSinceYear1) : ms(millisecondsSinceYear1) {}
    int64_t ms = 0;  // milliseconds since 0001-01-01T00:00:00Z
};
