/*
 * Converts between SYSTEMTIME fields, FILETIME and DATE by way of two integer scales: days from
 * 1970-01-01 for the calendar and 100-nanosecond ticks from 1601 for moments. Fields are checked
 * first, turned into ticks, shifted by a TimeZone where local time is involved, and split into
 * fields again. DATE skips the ticks and goes through the day count alone. No state is kept here:
 * the clock and the process zone are asked again whenever a call needs them.
 */
#include "platform/core/Time.h"

#include <cmath>
#include <optional>

#include "platform/core/Clock.h"
#include "platform/core/TimeZone.h"

namespace marvek {

namespace {

constexpr std::int64_t kOleEpochDays = -25569;        // 1899-12-30
constexpr std::int64_t kMsPerDay = 86400000;
// The days DATE covers: 0100-01-01 and 9999-12-31, counted from 1899-12-30.
constexpr std::int64_t kFirstOleDay = -657434;
constexpr std::int64_t kLastOleDay = 2958465;

bool ValidTimeOfDay(const SYSTEMTIME& t) {
  return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 && t.wMilliseconds < 1000;
}

bool ValidDate(const SYSTEMTIME& t) {
  return t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 && t.wDay <= DaysInMonth(t.wYear, t.wMonth);
}

std::int64_t MsOfDay(const SYSTEMTIME& t) {
  return ((t.wHour * 60 + t.wMinute) * 60 + t.wSecond) * 1000LL + t.wMilliseconds;
}

// Fills `t` from days since 1970-01-01 and milliseconds of the day.
void FillSystemTime(std::int64_t days, std::int64_t msOfDay, SYSTEMTIME* t) {
  const CivilDate date = CivilFromDays(days);
  t->wYear = static_cast<WORD>(date.year);
  t->wMonth = static_cast<WORD>(date.month);
  t->wDay = static_cast<WORD>(date.day);
  t->wDayOfWeek = static_cast<WORD>(WeekdayFromDays(days));
  t->wHour = static_cast<WORD>(msOfDay / 3600000);
  t->wMinute = static_cast<WORD>(msOfDay / 60000 % 60);
  t->wSecond = static_cast<WORD>(msOfDay / 1000 % 60);
  t->wMilliseconds = static_cast<WORD>(msOfDay % 1000);
}

std::optional<std::int64_t> SystemTimeToTicks(const SYSTEMTIME& t) {
  // The upper year keeps the tick count inside a signed 64-bit integer; the last day of 30827 is
  // just under the limit. Years before 1601 would give negative ticks, which TicksToSystemTime
  // refuses.
  if (t.wYear < 1601 || t.wYear > 30827 || !ValidDate(t) || !ValidTimeOfDay(t)) return std::nullopt;
  const std::int64_t days = DaysFromCivil(t.wYear, t.wMonth, t.wDay) - kFileTimeEpochDays;
  return days * kFileTimeTicksPerDay + MsOfDay(t) * kFileTimeTicksPerMs;
}

bool TicksToSystemTime(std::int64_t ticks, SYSTEMTIME* t) {
  // Negative ticks come from a FILETIME with its top bit set or from a zone shift to before 1601.
  // The divisions below round toward zero and would split them wrongly.
  if (ticks < 0) return false;
  const std::int64_t days = ticks / kFileTimeTicksPerDay;
  const std::int64_t ms = ticks % kFileTimeTicksPerDay / kFileTimeTicksPerMs;
  FillSystemTime(days + kFileTimeEpochDays, ms, t);
  return true;
}

// Callers must test `ok` before they use the result, because unreadable rules come back as plain
// UTC.
TimeZone ZoneOf(const TIME_ZONE_INFORMATION* zone, bool* ok) {
  *ok = true;
  if (zone == nullptr) return ProcessTimeZone();
  auto rules = TimeZone::FromInformation(*zone);
  *ok = rules.has_value();
  return rules ? *rules : TimeZone();
}

}  // namespace

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Counts in 400-year eras of 146097 days starting on 1 March, so that the leap day is the last
// day of its year and the month lengths from March on repeat in the pattern (153 m + 2) / 5.
std::int64_t DaysFromCivil(int year, int month, int day) {
  // January and February count as months 10 and 11 of the year before. For 2024-02-29 that is year
  // 2023, era 5, yearOfEra 23 and dayOfYear 337 + 28 = 365, which gives 19782 days in the end.
  const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
  // Rounds down for negative years, so that yearOfEra stays 0 to 399: year -1 is era -1, yearOfEra
  // 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yearOfEra = y - era * 400;
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;  // 719468: days from 0000-03-01 to 1970-01-01
}

CivilDate CivilFromDays(std::int64_t days) {
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t dayOfEra = z - era * 146097;
  // Takes out the leap days passed so far, so that the last day of a leap year does not count as a
  // new year: day 1460 gives 1459 / 365 = 3, not 4.
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Inverts the month pattern of DaysFromCivil: day 365 gives month 11 and day 365 - 337 + 1 = 29,
  // that is 29 February, and the year then goes up by one.
  const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  const int month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
  return CivilDate{year, month, day};
}

int WeekdayFromDays(std::int64_t days) {
  // 1970-01-01 was a Thursday.
  const std::int64_t weekday = (days + 4) % 7;
  // The remainder of a negative number is zero or negative in C++: -5 days gives -1, which becomes
  // 6, a Saturday.
  return static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
}

}  // namespace marvek

inline namespace marvek_platform {

void GetSystemTime(SYSTEMTIME* utc) {
  marvek::TicksToSystemTime(marvek::CurrentClock().UtcNow(), utc);
}

void GetLocalTime(SYSTEMTIME* local) {
  const std::int64_t utc = marvek::CurrentClock().UtcNow();
  marvek::TicksToSystemTime(marvek::ProcessTimeZone().UtcToLocal(utc), local);
}

void GetSystemTimeAsFileTime(FILETIME* utc) { *utc = marvek::TicksToFileTime(marvek::CurrentClock().UtcNow()); }

BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* fileTime) {
  const auto ticks = marvek::SystemTimeToTicks(*time);
  if (!ticks) return FALSE;
  *fileTime = marvek::TicksToFileTime(*ticks);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* time) {
  return marvek::TicksToSystemTime(marvek::FileTimeToTicks(*fileTime), time) ? TRUE : FALSE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local) {
  const std::int64_t ticks = marvek::FileTimeToTicks(*utc);
  if (ticks < 0) return FALSE;
  *local = marvek::TicksToFileTime(marvek::ProcessTimeZone().UtcToLocal(ticks));
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc) {
  const std::int64_t ticks = marvek::FileTimeToTicks(*local);
  if (ticks < 0) return FALSE;
  *utc = marvek::TicksToFileTime(marvek::ProcessTimeZone().LocalToUtc(ticks));
  return TRUE;
}

BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* utc, SYSTEMTIME* local) {
  bool ok = false;
  const marvek::TimeZone rules = marvek::ZoneOf(zone, &ok);
  const auto ticks = marvek::SystemTimeToTicks(*utc);
  if (!ok || !ticks) return FALSE;
  // The shift can cross the start of the scale: 1601-01-01 00:00 UTC in a zone west of Greenwich
  // has no result and gives FALSE.
  return marvek::TicksToSystemTime(rules.UtcToLocal(*ticks), local) ? TRUE : FALSE;
}

BOOL TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* local, SYSTEMTIME* utc) {
  bool ok = false;
  const marvek::TimeZone rules = marvek::ZoneOf(zone, &ok);
  const auto ticks = marvek::SystemTimeToTicks(*local);
  if (!ok || !ticks) return FALSE;
  return marvek::TicksToSystemTime(rules.LocalToUtc(*ticks), utc) ? TRUE : FALSE;
}

DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* zone) {
  const marvek::TimeZone rules = marvek::ProcessTimeZone();
  rules.ToInformation(zone);
  if (!rules.HasDaylightTime()) return TIME_ZONE_ID_UNKNOWN;
  return rules.IsDaylightAt(marvek::CurrentClock().UtcNow()) ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  // Compared unsigned, so a FILETIME with its top bit set counts as later than those without it,
  // not as negative.
  const auto ua = static_cast<std::uint64_t>(marvek::FileTimeToTicks(*a));
  const auto ub = static_cast<std::uint64_t>(marvek::FileTimeToTicks(*b));
  return ua < ub ? -1 : ua > ub ? 1 : 0;
}

INT SystemTimeToVariantTime(const SYSTEMTIME* time, DATE* date) {
  if (time->wYear < 100 || time->wYear > 9999 || !marvek::ValidDate(*time) || !marvek::ValidTimeOfDay(*time))
    return FALSE;
  const std::int64_t day = marvek::DaysFromCivil(time->wYear, time->wMonth, time->wDay) - marvek::kOleEpochDays;
  // The fraction points away from zero on negative days: 1899-12-28 18:00 is day -2 and fraction
  // 0.75, so -2.75.
  const double fraction = static_cast<double>(marvek::MsOfDay(*time)) / static_cast<double>(marvek::kMsPerDay);
  *date = day >= 0 ? static_cast<double>(day) + fraction : static_cast<double>(day) - fraction;
  return TRUE;
}

INT VariantTimeToSystemTime(DATE date, SYSTEMTIME* time) {
  // The open bounds leave room for the time of day on both end days, for example -657434.75.
  // Infinity and NaN must be out before the cast to an integer.
  if (!std::isfinite(date) || date <= static_cast<double>(marvek::kFirstOleDay - 1) ||
      date >= static_cast<double>(marvek::kLastOleDay + 1))
    return FALSE;
  std::int64_t day = static_cast<std::int64_t>(std::trunc(date));
  std::int64_t ms = std::llround(std::fabs(date - static_cast<double>(day)) * static_cast<double>(marvek::kMsPerDay));
  if (ms >= marvek::kMsPerDay) {
    // Rounded up to midnight: the next calendar day, for negative days too.
    ms -= marvek::kMsPerDay;
    ++day;
  }
  // Checked again because rounding can add a day: 2958465.999999999 turns into midnight of
  // 10000-01-01.
  if (day < marvek::kFirstOleDay || day > marvek::kLastOleDay) return FALSE;
  marvek::FillSystemTime(day + marvek::kOleEpochDays, ms, time);
  return TRUE;
}

}  // inline namespace marvek_platform
