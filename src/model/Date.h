#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/Json.h"

// A point in time, to the microsecond. Not system_clock::time_point: libstdc++ counts that
// in nanoseconds, which overflows outside the years 1677 to 2262, and the save needs the
// years 0001 to 9999.
using Date = std::chrono::sys_time<std::chrono::microseconds>;

namespace Iso8601 {

// "YYYY-MM-DDTHH:MM:SSZ" in UTC, floored to the whole second. A date outside the years 0001
// to 9999 cannot be written and throws Json::EncodeError, so nothing is written that could
// not be read back.
std::string format(Date date);

// The written form, also with fractional seconds (kept to the microsecond, further digits
// dropped) and an offset "+HH:MM" or "+HHMM" in place of "Z". Every field is checked;
// anything else is none.
std::optional<Date> parse(std::string_view text);

}  // namespace Iso8601

namespace Json {
Value dateValue(Date date);
Date asDate(const Value& value, std::string_view what);
inline Date reqDate(const Value& o, std::string_view key) { return asDate(reqField(o, key), key); }
}  // namespace Json

// The local calendar (TZ or /etc/localtime), read through localtime_r.
namespace LocalCalendar {

// The local civil date containing the instant.
std::chrono::year_month_day civilDate(Date date);

// "YYYY-MM-DD" of the local civil date.
std::string dayKey(Date date);

// Calendar days from the local day of `from` to the local day of `to`; exact across
// daylight-saving changes.
std::int64_t daysBetween(Date from, Date to);

}  // namespace LocalCalendar
