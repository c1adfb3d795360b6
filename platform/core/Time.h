#pragma once
// Calendar time: SYSTEMTIME, FILETIME, the OLE automation DATE, local time and the time zone.
//
// The current time comes from the injectable clock (platform/core/Clock.h). Local time follows
// the process time zone of platform/core/TimeZone.h. The calendar is the proleptic Gregorian one.

#include <cstddef>
#include <cstdint>

#include "platform/core/WinTypes.h"

// Calendar fields of a moment; eight 16-bit fields, 16 bytes, as stored in files and records.
struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;      // 1-12
  WORD wDayOfWeek;  // 0 = Sunday
  WORD wDay;        // 1-31
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
static_assert(sizeof(SYSTEMTIME) == 16);
static_assert(offsetof(SYSTEMTIME, wDay) == 6 && offsetof(SYSTEMTIME, wMilliseconds) == 14);
using LPSYSTEMTIME = SYSTEMTIME*;

// 100-nanosecond units since 1601-01-01 00:00, split in two 32-bit halves (8 bytes).
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
static_assert(sizeof(FILETIME) == 8);
using LPFILETIME = FILETIME*;

// OLE automation date: days since 1899-12-30 00:00; the fraction is the time of day. For a
// negative day the time of day is the absolute value of the fraction: -1.25 is 1899-12-29 06:00,
// and -0.25 is the same moment as 0.25.
using DATE = double;

// The time-zone rules: biases in minutes, UTC minus local (UTC = local + bias). A transition date
// with wYear 0 is in day-in-month form: wDay is the occurrence 1-5 of weekday wDayOfWeek in
// wMonth, 5 meaning the last; wYear not 0 names wMonth and wDay directly. DaylightDate is the
// change to daylight time, given in standard time; StandardDate the change back, given in
// daylight time. DaylightDate.wMonth 0: the zone has no daylight time. 172 bytes.
struct TIME_ZONE_INFORMATION {
  LONG Bias;
  WCHAR StandardName[32];
  SYSTEMTIME StandardDate;
  LONG StandardBias;
  WCHAR DaylightName[32];
  SYSTEMTIME DaylightDate;
  LONG DaylightBias;
};
static_assert(sizeof(TIME_ZONE_INFORMATION) == 172);

constexpr DWORD TIME_ZONE_ID_UNKNOWN = 0;  // the zone has no daylight time
constexpr DWORD TIME_ZONE_ID_STANDARD = 1;
constexpr DWORD TIME_ZONE_ID_DAYLIGHT = 2;
constexpr DWORD TIME_ZONE_ID_INVALID = 0xFFFFFFFF;

inline namespace marvek_platform {

// The current UTC and local time, from the injectable clock.
void GetSystemTime(SYSTEMTIME* utc);
void GetLocalTime(SYSTEMTIME* local);
void GetSystemTimeAsFileTime(FILETIME* utc);

// FALSE for fields out of range (year 1601-30827, month, day of that month, hour, minute,
// second, millisecond); wDayOfWeek is ignored on input and set on output.
BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* fileTime);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* time);

// UTC to local time and back in the process time zone. The daylight rule of the converted date
// decides (a winter file time read in summer still gets winter time), not the state of today.
BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc);

// As above with explicit rules; `zone` null means the process time zone. A local time that
// happens twice (the hour after the change back) is read as daylight time, the first of the two;
// one that never happens (the hour skipped in spring) is read as standard time.
BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* utc, SYSTEMTIME* local);
BOOL TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* local, SYSTEMTIME* utc);

// The process time zone's rules; the result tells whether it is now in standard or daylight
// time (TIME_ZONE_ID_UNKNOWN when the zone has no daylight time).
DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* zone);

// -1, 0 or 1 as `a` is earlier than, equal to or later than `b`.
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);

// SYSTEMTIME and DATE, to the millisecond, for 1 January 100 to 31 December 9999. DATE to
// SYSTEMTIME rounds to the nearest millisecond (a time that rounds up to midnight gives the next
// day). FALSE for fields out of range or a DATE outside that span or not finite.
INT SystemTimeToVariantTime(const SYSTEMTIME* time, DATE* date);
INT VariantTimeToSystemTime(DATE date, SYSTEMTIME* time);

}  // inline namespace marvek_platform

namespace marvek {

// 1601-01-01, the start of the FILETIME scale, in days from 1970-01-01.
constexpr std::int64_t kFileTimeEpochDays = -134774;
constexpr std::int64_t kFileTimeTicksPerMs = 10000;
constexpr std::int64_t kFileTimeTicksPerSecond = 10000000;
constexpr std::int64_t kFileTimeTicksPerDay = 864000000000;

inline std::int64_t FileTimeToTicks(const FILETIME& time) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}
inline FILETIME TicksToFileTime(std::int64_t ticks) {
  const auto bits = static_cast<std::uint64_t>(ticks);
  return FILETIME{static_cast<DWORD>(bits & 0xFFFFFFFFu), static_cast<DWORD>(bits >> 32)};
}

constexpr bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }
int DaysInMonth(int year, int month);

// Days from 1970-01-01 to the given date (negative before it), and back.
std::int64_t DaysFromCivil(int year, int month, int day);
struct CivilDate {
  int year;
  int month;
  int day;
};
CivilDate CivilFromDays(std::int64_t days);
// 0 = Sunday.
int WeekdayFromDays(std::int64_t days);

}  // namespace marvek
