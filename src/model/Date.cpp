/*
 * Converts Date instants to and from the save's ISO 8601 text and reads local civil dates. format
 * and parse share one range, years 0001 to 9999 in UTC, so a written date parses back. The Json
 * helpers route save fields through them and turn a failed parse into a DecodeError. The local
 * calendar functions all go through civilDate, which uses localtime_r and the process time zone.
 */
#include "model/Date.h"

#include <cstdio>
#include <ctime>

using namespace std::chrono;

namespace {

// Bounds of the writable range, checked by both format and parse; pastLatest is exclusive.
constexpr Date earliest = sys_days{year{1} / January / 1};
// The first instant that is no longer in year 9999.
constexpr Date pastLatest = sys_days{year{10000} / January / 1};

// Reads exactly count decimal digits starting at at into value; false when the text is too short
// or any character is not a digit, so no sign or space passes.
bool digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    if (at + count > text.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

}  // namespace

namespace Iso8601 {

std::string format(Date date) {
    if (date < earliest || date >= pastLatest) throw Json::EncodeError("a date outside the years 0001 to 9999");
    // floor rather than a cast, so instants before 1970 still round down to the earlier second and
    // day, leaving a non-negative time of day.
    const auto secs = floor<seconds>(date);
    const auto days = floor<std::chrono::days>(secs);
    const year_month_day ymd{days};
    const hh_mm_ss<seconds> time{secs - days};
    char out[32];
    std::snprintf(out, sizeof out, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return out;
}

std::optional<Date> parse(std::string_view t) {
    int y, mo, d, h, mi, s;
    // The first digits call does its own bounds test, and the size test of 19 then guards every
    // fixed index up to the seconds; short-circuiting keeps each access in range.
    if (!digits(t, 0, 4, y) || t.size() < 19 || t[4] != '-' || !digits(t, 5, 2, mo) || t[7] != '-' ||
        !digits(t, 8, 2, d) || t[10] != 'T' || !digits(t, 11, 2, h) || t[13] != ':' || !digits(t, 14, 2, mi) ||
        t[16] != ':' || !digits(t, 17, 2, s)) {
        return std::nullopt;
    }
    std::size_t at = 19;
    std::int64_t micros = 0;
    if (at < t.size() && t[at] == '.') {
        ++at;
        const std::size_t start = at;
        // Each digit gets a falling place value: ".5" gives 500000 microseconds; from the seventh
        // digit place is 0, so extra digits are consumed but add nothing.
        int place = 100000;
        while (at < t.size() && t[at] >= '0' && t[at] <= '9') {
            micros += (t[at] - '0') * place;
            place /= 10;
            ++at;
        }
        if (at == start) return std::nullopt;
    }
    if (at >= t.size()) return std::nullopt;  // no zone
    int offsetMinutes = 0;
    if (t[at] == 'Z') {
        ++at;
    } else if (t[at] == '+' || t[at] == '-') {
        const int sign = t[at] == '-' ? -1 : 1;
        int oh, om;
        if (!digits(t, at + 1, 2, oh)) return std::nullopt;
        std::size_t minutesAt = at + 3;
        if (minutesAt < t.size() && t[minutesAt] == ':') ++minutesAt;
        if (!digits(t, minutesAt, 2, om)) return std::nullopt;
        if (oh > 23 || om > 59) return std::nullopt;
        // The offset is subtracted to reach UTC: 12:00:00+02:00 gives offsetMinutes 120 and so
        // 10:00:00Z.
        offsetMinutes = sign * (oh * 60 + om);
        at = minutesAt + 2;
    } else {
        return std::nullopt;
    }
    if (at != t.size()) return std::nullopt;

    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // ok() rejects impossible days such as February 30; a seconds field of 60 is refused.
    if (y < 1 || !ymd.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
    const Date date = sys_days{ymd} + hours{h} + minutes{mi} + seconds{s} + microseconds{micros} -
                      minutes{offsetMinutes};
    // Checked again after the offset, which can push an in-range local time out of range, as with
    // 0001-01-01T00:30:00+01:00.
    if (date < earliest || date >= pastLatest) return std::nullopt;
    return date;
}

}  // namespace Iso8601

namespace Json {

Value dateValue(Date date) { return Iso8601::format(date); }

Date asDate(const Value& value, std::string_view what) {
    const auto date = Iso8601::parse(asString(value, what));
    if (!date) throw DecodeError(std::string(what) + ": malformed date");
    return *date;
}

}  // namespace Json

namespace LocalCalendar {

year_month_day civilDate(Date date) {
    const std::time_t time = static_cast<std::time_t>(floor<seconds>(date).time_since_epoch().count());
    std::tm local{};
    if (!localtime_r(&time, &local)) return year_month_day{};
    return year_month_day{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                          day{static_cast<unsigned>(local.tm_mday)}};
}

std::string dayKey(Date date) {
    const year_month_day ymd = civilDate(date);
    char out[32];
    std::snprintf(out, sizeof out, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return out;
}

std::int64_t daysBetween(Date from, Date to) {
    const year_month_day a = civilDate(from), b = civilDate(to);
    if (!a.ok() || !b.ok()) return 0;
    // Whole civil days are subtracted, so a 23-hour local day still counts as one; a failed local
    // lookup gives 0.
    return (sys_days{b} - sys_days{a}).count();
}

}  // namespace LocalCalendar
