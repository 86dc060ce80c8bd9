/*
 * Converts between text, calendar fields, Unix seconds and a single count of milliseconds since
 * 0001-01-01 UTC. Parsing passes one Reader cursor and one Fields record through the date, time
 * and zone readers in that order, each continuing where the last one stopped. The readers check
 * mostly shape, so numeric ranges are settled afterwards by FromParts, and the zone offset is
 * subtracted last. Output takes the opposite road: each getter splits the count into whole days
 * and time of day, and ToString assembles the getters' results.
 */
#include "progress/online/date_time.h"

#include <fmt/format.h>

#include <array>
#include <cctype>
#include <cmath>

namespace {

constexpr int64_t kMsPerSecond = 1000;
constexpr int64_t kMsPerDay = 86400 * kMsPerSecond;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil calendar algorithm).
constexpr int64_t DaysFromCivil(int64_t y, int m, int d) {
    // January and February count as months of the previous year, so the leap day falls at the very
    // end of a year that starts in March.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first: year -1 gives era -1,
    // which keeps yoe within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 is the number of days before the month: 0, 31,
    // 61 and so on. 14 November gives 245 + 13 = 258.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years hold 146097 days, and 719468 days separate 0000-03-01 from 1970-01-01. For
    // 2023-11-14: 5 * 146097 + 8658 - 719468 = 19675.
    return era * 146097 + doe - 719468;
}

struct Civil {
    int64_t year;
    int month;
    int day;
};

// Inverse of DaysFromCivil, working from the same March-based 400-year eras. Day 19675 gives era
// 5, day of era 8658, year of era 23 and day of year 258, which is 14 November 2023.
Civil CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365; a plain division would run into the next
    // year too early near the end of a year.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before, so their calendar year is one
    // higher.
    return {yoe + era * 400 + (m <= 2), m, d};
}

// Equals -719162. It is the bridge between the two day counts: subtract it to count from year 1,
// add it to count from 1970.
constexpr int64_t kYear1Days = DaysFromCivil(1, 1, 1);  // 0001-01-01 counted from 1970-01-01 (negative)

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// The month must already be within 1 to 12, because it indexes the table directly.
int DaysInMonth(int y, int m) {
    static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[static_cast<size_t>(m - 1)];
}

// Rounds down where plain division rounds toward zero: -1 / 1000 is 0, but FloorDiv(-1, 1000) is
// -1. Moments before an epoch thus land in the earlier second or day.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char matters: tolower has undefined behaviour for negative values,
    // which non-ASCII bytes can be where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// 1 to 12 for an English month name or its first three letters ("sept" too); 0 otherwise.
int MonthFromName(std::string_view word) {
    static constexpr std::array<const char*, 12> kNames{"january", "february", "march",     "april",   "may",      "june",
                                                        "july",    "august",   "september", "october", "november", "december"};
    const std::string w = Lower(word);
    if (w.size() < 3) return 0;
    for (size_t i = 0; i < kNames.size(); ++i) {
        const std::string_view name = kNames[i];
        if (w == name || w == name.substr(0, 3) || (i == 8 && w == "sept")) return static_cast<int>(i + 1);
    }
    return 0;
}

// Accepts the full name or exactly three letters, in any case. Another form such as "Tues" is not
// recognised, so Parse hands it to ReadDate, which rejects it as a month.
bool IsWeekdayName(std::string_view word) {
    static constexpr std::array<const char*, 7> kNames{"monday", "tuesday",  "wednesday", "thursday",
                                                       "friday", "saturday", "sunday"};
    const std::string w = Lower(word);
    for (std::string_view name : kNames)
        if (w == name || w == name.substr(0, 3)) return true;
    return false;
}

// A cursor over the text being parsed.
class Reader {
public:
    explicit Reader(std::string_view text) : s(text) {}

    bool AtEnd() const { return i >= s.size(); }
    // The zero character stands for the end of the text, so callers can compare or Take a
    // character without checking AtEnd first.
    char Peek() const { return AtEnd() ? '\0' : s[i]; }
    bool PeekDigit() const { return !AtEnd() && std::isdigit(static_cast<unsigned char>(s[i])); }
    bool PeekAlpha() const { return !AtEnd() && std::isalpha(static_cast<unsigned char>(s[i])); }
    void SkipSpaces() {
        while (!AtEnd() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++i;
        return true;
    }
    // Up to `maxDigits` digits; `digits` says how many were read.
    bool Number(int64_t& value, int& digits, int maxDigits = 9) {
        // Digits past the limit stay unread for the next step: with a limit of 2, "145" yields 14
        // and leaves "5". The largest limit used is 18, which still fits in 64 bits.
        value = 0;
        digits = 0;
        while (PeekDigit() && digits < maxDigits) {
            value = value * 10 + (s[i] - '0');
            ++i;
            ++digits;
        }
        return digits > 0;
    }
    bool Number(int64_t& value, int maxDigits = 9) {
        int digits = 0;
        return Number(value, digits, maxDigits);
    }
    std::string_view Word() {
        const size_t start = i;
        while (PeekAlpha()) ++i;
        return s.substr(start, i - start);
    }
    size_t Position() const { return i; }
    void Rewind(size_t position) { i = position; }

private:
    std::string_view s;
    size_t i = 0;
};

// The zeros are meaningful defaults: a date without a time becomes midnight, and a time without a
// zone is taken as UTC.
struct Fields {
    int64_t year = 0, month = 0, day = 0;
    int64_t hour = 0, minute = 0, second = 0, millisecond = 0;
    int64_t offsetMinutes = 0;  // east of UTC
};

// Year, month and day in any of the accepted orders. `basic` is set for the compact ISO form 20231114.
bool ReadDate(Reader& r, Fields& f, bool& basic) {
    basic = false;
    if (r.PeekAlpha()) {
        // "November 14, 2023"
        f.month = MonthFromName(r.Word());
        if (f.month == 0) return false;
        r.SkipSpaces();
        if (!r.Number(f.day, 2)) return false;
        r.Take(',');
        r.SkipSpaces();
        int digits = 0;
        return r.Number(f.year, digits, 4) && digits == 4;
    }
    // The length of the first number selects the form: eight digits are a compact date, four a
    // leading year, one or two a day or month. Other lengths fail further down.
    int64_t first = 0;
    int firstDigits = 0;
    if (!r.Number(first, firstDigits, 8)) return false;
    if (firstDigits == 8) {
        basic = true;
        f.year = first / 10000;
        f.month = first / 100 % 100;
        f.day = first % 100;
        return true;
    }
    const char sep = r.Peek();
    if (sep == '-' || sep == '/' || sep == '.') {
        r.Take(sep);
        int64_t second = 0;
        int secondDigits = 0;
        bool secondIsName = false;
        if (r.PeekAlpha()) {  // "14-Nov-2023"
            second = MonthFromName(r.Word());
            if (second == 0) return false;
            secondIsName = true;
        } else if (!r.Number(second, secondDigits, 4)) {
            return false;
        }
        // The second separator must match the first, so "2023-11/14" is rejected.
        if (!r.Take(sep)) return false;
        int64_t third = 0;
        int thirdDigits = 0;
        if (!r.Number(third, thirdDigits, 4)) return false;
        if (firstDigits == 4) {  // year first: 2023-11-14, 2023/11/14, 2023.11.14
            if (secondIsName) return false;
            f.year = first, f.month = second, f.day = third;
            return true;
        }
        // Years need four digits here; "14/11/23" is refused rather than assigned a century.
        if (thirdDigits != 4 || firstDigits > 2) return false;
        f.year = third;
        if (secondIsName) {
            f.day = first, f.month = second;
            return true;
        }
        // Slashes are month first (the invariant culture's order); dots and dashes day first. A first
        // number that cannot be a month (or a second that cannot) settles the order the other way.
        const bool monthFirst = sep == '/' ? first <= 12 : (second > 12 && first <= 12);
        if (monthFirst)
            f.month = first, f.day = second;
        else
            f.day = first, f.month = second;
        return true;
    }
    // "14 November 2023", "14 Nov 2023"
    if (firstDigits > 2) return false;
    r.SkipSpaces();
    if (!r.PeekAlpha()) return false;
    f.day = first;
    f.month = MonthFromName(r.Word());
    if (f.month == 0) return false;
    r.SkipSpaces();
    int digits = 0;
    return r.Number(f.year, digits, 4) && digits == 4;
}

// A missing fraction is fine, but a separator without digits is an error. The digits are scaled to
// exactly three: ".5" becomes 500 and ".1239" becomes 123.
bool ReadFraction(Reader& r, Fields& f) {
    if (!r.Take('.') && !r.Take(',')) return true;
    int64_t value = 0;
    int digits = 0;
    if (!r.Number(value, digits, 18)) return false;
    while (digits > 3) value /= 10, --digits;  // beyond milliseconds is dropped
    while (digits < 3) value *= 10, ++digits;
    f.millisecond = value;
    return true;
}

// A compact date demands a compact time of six or four digits, so "20231114T22:13" fails after
// reading two. This form takes no AM or PM.
bool ReadTime(Reader& r, Fields& f, bool basic) {
    if (basic) {  // 221320
        int64_t value = 0;
        int digits = 0;
        if (!r.Number(value, digits, 6)) return false;
        if (digits == 6)
            f.hour = value / 10000, f.minute = value / 100 % 100, f.second = value % 100;
        else if (digits == 4)
            f.hour = value / 100, f.minute = value % 100;
        else
            return false;
        return ReadFraction(r, f);
    }
    if (!r.Number(f.hour, 2) || !r.Take(':') || !r.Number(f.minute, 2)) return false;
    if (r.Take(':')) {
        if (!r.Number(f.second, 2) || !ReadFraction(r, f)) return false;
    }
    // AM / PM (also "a.m." and "p.m.")
    const size_t mark = r.Position();
    // This is a trial read: the next word may be a zone such as "UTC", in which case the cursor
    // goes back so that ReadZone can see it.
    r.SkipSpaces();
    std::string word = Lower(r.Word());
    if ((word == "a" || word == "p") && r.Take('.')) {
        word += Lower(r.Word());
        r.Take('.');
    }
    if (word == "am" || word == "pm") {
        // With a mark the hour must be on the 12-hour clock: 12 am becomes 0, 12 pm stays 12 and 3
        // pm becomes 15, while "0:30 am" is rejected.
        if (f.hour < 1 || f.hour > 12) return false;
        if (word == "am" && f.hour == 12) f.hour = 0;
        if (word == "pm" && f.hour != 12) f.hour += 12;
    } else {
        r.Rewind(mark);
    }
    return true;
}

bool ReadOffset(Reader& r, Fields& f) {
    const char sign = r.Peek();
    if (sign != '+' && sign != '-') return false;
    r.Take(sign);
    int64_t value = 0;
    int digits = 0;
    if (!r.Number(value, digits, 4)) return false;
    int64_t hours = 0, minutes = 0;
    // One or two digits are hours, optionally followed by a colon and minutes; four digits hold
    // both. "+5", "+05:30" and "+0530" are all read, three digits are not.
    if (digits <= 2) {
        hours = value;
        if (r.Take(':') && !r.Number(minutes, 2)) return false;
    } else if (digits == 4) {
        hours = value / 100, minutes = value % 100;
    } else {
        return false;
    }
    if (hours > 14 || minutes > 59) return false;
    // The sign covers the minutes as well: "-03:30" is -210, not -150.
    f.offsetMinutes = (sign == '-' ? -1 : 1) * (hours * 60 + minutes);
    return true;
}

bool ReadZone(Reader& r, Fields& f) {
    const size_t mark = r.Position();
    r.SkipSpaces();
    if (r.Take('Z') || r.Take('z')) return true;
    if (r.PeekAlpha()) {
        const std::string word = Lower(r.Word());
        if (word != "utc" && word != "gmt") return false;
        if (r.Peek() == '+' || r.Peek() == '-') return ReadOffset(r, f);
        return true;
    }
    if (r.Peek() == '+' || r.Peek() == '-') return ReadOffset(r, f);
    // No zone was found, so the skipped spaces are given back and the offset stays 0. Unexpected
    // text left here makes Parse fail at its end check.
    r.Rewind(mark);
    return true;
}

}  // namespace

DateTime DateTime::FromUnixSeconds(int64_t seconds) { return DateTime((-kYear1Days) * kMsPerDay + seconds * kMsPerSecond); }

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    // The order of the tests matters: the month is checked before DaysInMonth uses it as an index.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    // Second 60 is refused, so a leap second cannot be represented.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    if (millisecond < 0 || millisecond > 999) return std::nullopt;
    const int64_t days = DaysFromCivil(year, month, day) - kYear1Days;
    return DateTime(days * kMsPerDay + ((hour * 60 + minute) * 60 + second) * kMsPerSecond + millisecond);
}

// One millisecond before the start of year 10000, that is 9999-12-31T23:59:59.999.
DateTime DateTime::MaxValue() { return DateTime((DaysFromCivil(10000, 1, 1) - kYear1Days) * kMsPerDay - 1); }

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    Reader r(text);
    r.SkipSpaces();
    // A leading weekday name ("Tue, 14 Nov 2023 ...") says nothing the date does not.
    if (r.PeekAlpha()) {
        const size_t mark = r.Position();
        if (IsWeekdayName(r.Word())) {
            r.Take(',');
            r.SkipSpaces();
        } else {
            r.Rewind(mark);
        }
    }
    Fields f;
    bool basic = false;
    if (!ReadDate(r, f, basic)) return std::nullopt;
    const size_t afterDate = r.Position();
    bool hasTime = false;
    // A "T" commits to a time, so a failure after it rejects the whole text. Without it, only a
    // following digit starts a time.
    if (r.Take('T') || r.Take('t')) {
        hasTime = true;
    } else {
        r.Take(',');
        r.SkipSpaces();
        hasTime = r.PeekDigit();
        // Also gives back a comma taken above, so "2023-11-14," fails the end check instead of
        // passing as a plain date.
        if (!hasTime) r.Rewind(afterDate);
    }
    if (hasTime && !ReadTime(r, f, basic)) return std::nullopt;
    // A zone is read only after a time; "2023-11-14Z" is therefore rejected.
    if (hasTime && !ReadZone(r, f)) return std::nullopt;
    r.SkipSpaces();
    if (!r.AtEnd()) return std::nullopt;

    auto local = FromParts(static_cast<int>(f.year), static_cast<int>(f.month), static_cast<int>(f.day), static_cast<int>(f.hour),
                           static_cast<int>(f.minute), static_cast<int>(f.second), static_cast<int>(f.millisecond));
    if (!local) return std::nullopt;
    // The offset is east of UTC, so it is subtracted: 22:13:20+02:00 becomes 20:13:20 UTC.
    const DateTime utc = local->AddMilliseconds(-f.offsetMinutes * 60 * kMsPerSecond);
    // An offset may carry the moment out of the years a DateTime can write ("9999-12-31T23:59:59-01:00").
    if (utc < MinValue() || utc > MaxValue()) return std::nullopt;
    return utc;
}

std::string DateTime::ToString() const {
    std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", Year(), Month(), Day(), Hour(), Minute(), Second());
    // The fraction appears only when it is not zero, always with three digits, so 5 ms is written
    // ".005".
    if (const int millis = Millisecond(); millis != 0) text += fmt::format(".{:03}", millis);
    text += 'Z';
    return text;
}

DateTime DateTime::AddSeconds(double seconds) const {
    // Rounds to the nearest millisecond instead of cutting off: 1.2346 seconds adds 1235 ms.
    return DateTime(ms + static_cast<int64_t>(std::llround(seconds * static_cast<double>(kMsPerSecond))));
}

// The stored count starts at year 1 but CivilFromDays expects days from 1970, hence the added
// kYear1Days.
int DateTime::Year() const { return static_cast<int>(CivilFromDays(FloorDiv(ms, kMsPerDay) + kYear1Days).year); }
int DateTime::Month() const { return CivilFromDays(FloorDiv(ms, kMsPerDay) + kYear1Days).month; }
int DateTime::Day() const { return CivilFromDays(FloorDiv(ms, kMsPerDay) + kYear1Days).day; }
// Subtracting the whole days leaves the time of day, from 0 to 86399999 ms, even for a negative
// count.
int DateTime::Hour() const { return static_cast<int>((ms - FloorDiv(ms, kMsPerDay) * kMsPerDay) / (3600 * kMsPerSecond)); }
int DateTime::Minute() const { return static_cast<int>((ms - FloorDiv(ms, kMsPerDay) * kMsPerDay) / (60 * kMsPerSecond) % 60); }
int DateTime::Second() const { return static_cast<int>((ms - FloorDiv(ms, kMsPerDay) * kMsPerDay) / kMsPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(ms - FloorDiv(ms, kMsPerSecond) * kMsPerSecond); }
// Rounds down before 1970 too: half a second before the Unix epoch gives -1, not 0.
int64_t DateTime::ToUnixSeconds() const { return FloorDiv(ms + kYear1Days * kMsPerDay, kMsPerSecond); }
