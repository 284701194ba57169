/*
 * Tests ISO 8601 parsing and formatting of Date, and the counting by local calendar day that
 * Cat::daysKnown and GameState::dayKey do. TimeZoneOverride sets the process time zone for its
 * lifetime from a POSIX TZ rule, so local midnights and the daylight-saving switch can be tested
 * at fixed moments. A later override inside the same test replaces the earlier one for the checks
 * that follow.
 */
#include <gtest/gtest.h>

#include "model/Cat.h"
#include "model/Date.h"
#include "model/GameState.h"
#include "model/TimeZoneOverride.h"

namespace {

using namespace std::chrono;

// Records a parse failure as a test failure but returns a default Date, so the calling test keeps
// running.
Date at(const char* iso) {
    const auto date = Iso8601::parse(iso);
    EXPECT_TRUE(date) << iso;
    return date.value_or(Date{});
}

// A POSIX TZ rule: standard time is UTC+1, and summer time runs from the last Sunday in March to
// the last Sunday in October, ending at 03:00.
constexpr const char* berlin = "CET-1CEST,M3.5.0,M10.5.0/3";

TEST(Iso8601, Parse) {
    // A zone is required, and offsets may be written as ±hh:mm or ±hhmm. A positive offset is
    // subtracted to reach UTC, so 12:00+01:00 is 11:00 UTC.
    EXPECT_EQ(at("2026-03-05T12:00:00Z"), sys_days{2026y / March / 5} + 12h);
    EXPECT_EQ(at("2026-03-05T12:00:00.75Z"), sys_days{2026y / March / 5} + 12h + 750ms);
    // Fractions finer than a microsecond are cut, not rounded: .1234569 becomes 123456 µs.
    EXPECT_EQ(at("2026-03-05T12:00:00.1234569Z"), sys_days{2026y / March / 5} + 12h + 123456us);
    EXPECT_EQ(at("2026-03-05T12:00:00+01:00"), sys_days{2026y / March / 5} + 11h);
    EXPECT_EQ(at("2026-03-05T12:00:00+0100"), sys_days{2026y / March / 5} + 11h);
    EXPECT_EQ(at("2024-02-29T00:00:00-02:30"), sys_days{2024y / February / 29} + 2h + 30min);
    const char* malformed[] = {
        "2026-02-30T00:00:00Z", "2026-03-05 12:00:00Z", "2026-03-05T12:00:00",  "2026-03-05T24:00:00Z",
        "2026-13-01T00:00:00Z", "2026-03-05T12:60:00Z", "2026-03-05T12:00:60Z", "2025-02-29T00:00:00Z",
        "2026-03-05T12:00:00+24:00", "2026-03-05T12:00:00+01",  "2026-03-05T12:00:00.Z", "0000-01-01T00:00:00Z",
        "2026-3-05T12:00:00Z", "2026-03-05T12:00:00Zjunk", "", "+2026-03-05T12:00:00Z",
    };
    // Rejected cases include a missing zone or T, short fields, impossible calendar days such as
    // the 29th of February in a common year, hour 24, minute or second 60, year 0, and trailing
    // text.
    for (const char* text : malformed) EXPECT_FALSE(Iso8601::parse(text)) << text;
}

TEST(Iso8601, Format) {
    EXPECT_EQ(Iso8601::format(at("0001-01-01T00:00:00Z")), "0001-01-01T00:00:00Z");
    // Formatting writes whole seconds only and drops any fraction.
    EXPECT_EQ(Iso8601::format(at("9999-12-31T23:59:59.999Z")), "9999-12-31T23:59:59Z");
    EXPECT_EQ(Iso8601::format(at("2026-03-05T12:00:00.999Z")), "2026-03-05T12:00:00Z");
    // Floored, not truncated towards zero, before 1970.
    EXPECT_EQ(Iso8601::format(at("1969-12-31T23:59:59.5Z")), "1969-12-31T23:59:59Z");
    // Only years 1 to 9999 can be written; outside that range format throws EncodeError.
    EXPECT_THROW(Iso8601::format(Date{sys_days{year{0} / December / 31}}), Json::EncodeError);
    EXPECT_THROW(Iso8601::format(Date{sys_days{year{10000} / January / 1}}), Json::EncodeError);
}

TEST(LocalCalendar, DaysKnownAndDayKeys) {
    TimeZoneOverride tz(berlin);
    Cat cat;
    cat.metOn = at("2026-01-10T22:59:00Z");  // 23:59 in Berlin
    // Days are counted inclusively by local date: the day of meeting is day 1, and one minute past
    // local midnight is already day 2.
    EXPECT_EQ(cat.daysKnown(at("2026-01-10T22:59:30Z")), 1);
    EXPECT_EQ(cat.daysKnown(at("2026-01-10T23:00:30Z")), 2);
    // A moment before the meeting gives 0 or less.
    EXPECT_LE(cat.daysKnown(at("2026-01-09T12:00:00Z")), 0);

    // Across the spring-forward night (29 March 2026 has 23 hours) each day adds one.
    cat.metOn = at("2026-03-28T11:00:00Z");
    EXPECT_EQ(cat.daysKnown(at("2026-03-29T11:00:00Z")), 2);
    // The short night still ends at local midnight, so 21:59 UTC is the last minute of day 2 in
    // summer time.
    EXPECT_EQ(cat.daysKnown(at("2026-03-29T21:59:00Z")), 2);  // 23:59 CEST
    EXPECT_EQ(cat.daysKnown(at("2026-03-29T22:01:00Z")), 3);  // 00:01 CEST on the 30th

    EXPECT_EQ(GameState::dayKey(at("2026-03-05T12:00:00Z")), "2026-03-05");
    const Date justAfterMidnightInBerlin = at("2026-03-05T23:30:00Z");
    // Under the Berlin rule, 23:30 UTC is already 00:30 on the next local day, so the key moves on
    // a day.
    EXPECT_EQ(GameState::dayKey(justAfterMidnightInBerlin), "2026-03-06");
    TimeZoneOverride utc("UTC0");
    // The second override applies from here, and in UTC the same moment stays on the 5th.
    EXPECT_EQ(GameState::dayKey(justAfterMidnightInBerlin), "2026-03-05");
}

}  // namespace
