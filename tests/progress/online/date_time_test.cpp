/*
 * These tests pin down how text becomes a moment in UTC and how a moment becomes text again. A
 * parameterized suite feeds one written form at a time to Parse and compares the ToString of the
 * result. The plain tests after it cover refused text, round trips, Unix seconds, the earliest
 * moment and arithmetic. Parse returns an optional, so a test checks that it holds a value before
 * reading the moment.
 */
#include "progress/online/date_time.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char* text;
    const char* utc;  // ToString of the expected moment
};

class DateTimeParse : public ::testing::TestWithParam<ParseCase> {};

// The comparison goes through ToString, so an expected text must be in its form: UTC with a Z, and
// a three-digit fraction only when the milliseconds are not zero. A fraction of .25 is therefore
// expected as .250.
TEST_P(DateTimeParse, ReadsTheWrittenFormToTheExpectedMoment) {
    const auto parsed = DateTime::Parse(GetParam().text);
    ASSERT_TRUE(parsed.has_value()) << GetParam().text;
    EXPECT_EQ(parsed->ToString(), GetParam().utc) << GetParam().text;
}

// An offset is subtracted to reach UTC: 01:13:20 at -0330 becomes 04:43:20. With slashes the month
// is read first, so 1/2/2024 is 2 January, but 14/11/2023 is read day first because there is no
// month 14. On the 12-hour clock 12:05 AM is 00:05 and 12:05 p.m. stays 12:05.
INSTANTIATE_TEST_SUITE_P(
    Forms, DateTimeParse,
    ::testing::Values(
        // The platform server's form.
        ParseCase{"2023-11-14T22:13:20Z", "2023-11-14T22:13:20Z"},
        // ISO 8601 with offsets, fractions, a space for the T, no zone, date only, compact.
        ParseCase{"2023-11-14T22:13:20+02:00", "2023-11-14T20:13:20Z"},
        ParseCase{"2023-11-14T01:13:20-0330", "2023-11-14T04:43:20Z"},
        ParseCase{"2023-11-14T22:13:20.25+05", "2023-11-14T17:13:20.250Z"},
        ParseCase{"2023-11-14T22:13:20.1234567Z", "2023-11-14T22:13:20.123Z"},
        ParseCase{"2023-11-14 22:13:20", "2023-11-14T22:13:20Z"}, ParseCase{"2023-11-14T22:13", "2023-11-14T22:13:00Z"},
        ParseCase{"2023-11-14", "2023-11-14T00:00:00Z"}, ParseCase{"20231114T221320Z", "2023-11-14T22:13:20Z"},
        // An offset that crosses midnight and a year boundary.
        ParseCase{"2024-01-01T00:30:00+01:00", "2023-12-31T23:30:00Z"},
        // Numeric culture forms: month first with slashes, day first with dots and dashes, 12-hour clock.
        ParseCase{"11/14/2023 22:13:20", "2023-11-14T22:13:20Z"}, ParseCase{"11/14/2023 10:13:20 PM", "2023-11-14T22:13:20Z"},
        ParseCase{"1/2/2024 12:05 AM", "2024-01-02T00:05:00Z"}, ParseCase{"1/2/2024 12:05 p.m.", "2024-01-02T12:05:00Z"},
        ParseCase{"14/11/2023 22:13:20", "2023-11-14T22:13:20Z"}, ParseCase{"2023/11/14 22:13", "2023-11-14T22:13:00Z"},
        ParseCase{"14.11.2023 22:13:20", "2023-11-14T22:13:20Z"}, ParseCase{"14-11-2023", "2023-11-14T00:00:00Z"},
        // Named months, weekdays and zone names.
        ParseCase{"Tue, 14 Nov 2023 22:13:20 GMT", "2023-11-14T22:13:20Z"},
        ParseCase{"14 November 2023 22:13", "2023-11-14T22:13:00Z"},
        ParseCase{"November 14, 2023 10:13 PM", "2023-11-14T22:13:00Z"},
        ParseCase{"14-Nov-2023 22:13:20 UTC+01:00", "2023-11-14T21:13:20Z"},
        ParseCase{"  2023-11-14T22:13:20Z  ", "2023-11-14T22:13:20Z"},
        // Leap day and the earliest moment.
        ParseCase{"2024-02-29T12:00:00Z", "2024-02-29T12:00:00Z"}, ParseCase{"0001-01-01T00:00:00Z", "0001-01-01T00:00:00Z"},
        // The latest moment.
        ParseCase{"9999-12-31T23:59:59.999Z", "9999-12-31T23:59:59.999Z"},
        ParseCase{"9999-12-31T23:59:59+01:00", "9999-12-31T22:59:59Z"}));

TEST(DateTimeTest, RefusesTextThatIsNoDateOrNamesAMomentThatDoesNotExist) {
    // Some of these are well-formed but name no moment: 2023 has no 29 February, and April has no
    // day 31. Offsets are applied before the range is judged, so 9999-12-31T23:30 at -00:30 would
    // be exactly midnight of year 10000, and the first midnight of year 1 at +01:00 would fall an
    // hour before the earliest moment.
    for (const char* text :
         {"", "   ", "soon", "2023-13-01", "2023-02-29", "2023-04-31T10:00:00Z", "2023-11-14T24:00:00Z", "2023-11-14T22:60:00Z",
          "2023-11-14T22:13:20Zjunk", "13/13/2023", "11/14/23", "2023-11-14T13:00 PM", "2023-11-14T22:13:20+15:00",
          "0001-01-01T00:00:00+01:00", "9999-12-31T23:59:59-01:00", "9999-12-31T23:30:00-00:30", "Nov 2023", "12:30"})
        EXPECT_FALSE(DateTime::Parse(text).has_value()) << '"' << text << '"';
}

TEST(DateTimeTest, EveryWrittenTextReadsBackToTheSameMoment) {
    const DateTime base = DateTime::FromUnixSeconds(1700000000);
    // The negative step takes the base, 1700000000000 ms after the Unix epoch, back to 5 ms after
    // it. The earliest moment cannot go backwards, so its step has the sign turned.
    for (int64_t ms : {0LL, 1LL, 999LL, 480000LL, 86400000LL * 400 + 7, -1700000000000LL + 5})
        for (const DateTime& moment : {base.AddMilliseconds(ms), DateTime::MinValue().AddMilliseconds(ms < 0 ? -ms : ms)}) {
            const auto back = DateTime::Parse(moment.ToString());
            ASSERT_TRUE(back.has_value()) << moment.ToString();
            // Moments are compared here, not texts, so a millisecond lost in writing or reading
            // would show.
            EXPECT_EQ(*back, moment) << moment.ToString();
        }
}

TEST(DateTimeTest, UnixSecondsAndCalendarPartsAgree) {
    // 1700000000 s is 19675 whole days and 80000 s, and 80000 s is 22 h 13 min 20 s.
    const DateTime t = DateTime::FromUnixSeconds(1700000000);
    EXPECT_EQ(t.ToString(), "2023-11-14T22:13:20Z");
    EXPECT_EQ(t.Year(), 2023);
    EXPECT_EQ(t.Month(), 11);
    EXPECT_EQ(t.Day(), 14);
    EXPECT_EQ(t.Hour(), 22);
    EXPECT_EQ(t.Minute(), 13);
    EXPECT_EQ(t.Second(), 20);
    EXPECT_EQ(t.ToUnixSeconds(), 1700000000);
    EXPECT_EQ(DateTime::FromUnixSeconds(0).ToString(), "1970-01-01T00:00:00Z");
}

TEST(DateTimeTest, TheEarliestMomentFallsOnTheFirstOfTheMonth) {
    EXPECT_EQ(DateTime::MinValue().Day(), 1);
    EXPECT_EQ(DateTime::MinValue().Year(), 1);
    EXPECT_LT(DateTime::MinValue(), DateTime::FromUnixSeconds(0));
}

TEST(DateTimeTest, AddingSecondsCrossesDaysMonthsAndLeapYears) {
    const DateTime t = *DateTime::FromParts(2024, 2, 28, 23, 59, 30);
    EXPECT_EQ(t.AddSeconds(30).ToString(), "2024-02-29T00:00:00Z");
    EXPECT_EQ(t.AddSeconds(86400 + 30).ToString(), "2024-03-01T00:00:00Z");
    EXPECT_EQ(t.AddSeconds(480).MillisecondsSince(t), 480000);
    // The difference is the receiver minus the argument, so a later argument gives a negative
    // result, and the half second survives as 500 ms.
    EXPECT_EQ(t.MillisecondsSince(t.AddSeconds(1.5)), -1500);
}

}  // namespace
