#include "tools/healthlog/LocalFileTime.h"

#include <cstdint>

namespace marvek::healthlog {
namespace {

constexpr std::int64_t kTicksPerMinute = 600000000;
constexpr int kDaysBeforeMonth[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

int DaysBefore(int year, int month) {
  return kDaysBeforeMonth[month - 1] + (IsLeapYear(year) && month > 2 ? 1 : 0);
}

std::int64_t RuleTimeOfDay(const SYSTEMTIME& rule) {
  return (((rule.wHour * 60 + rule.wMinute) * 60 + rule.wSecond) * 1000 + std::int64_t{rule.wMilliseconds}) *
         kFileTimeTicksPerMs;
}

}  // namespace

int TransitionDayOfYear(int year, const SYSTEMTIME& rule) {
  if (rule.wMonth < 1 || rule.wMonth > 12) return -1;
  const int month = rule.wMonth;
  if (rule.wYear != 0) return DaysBefore(year, month) + rule.wDay - 1;
  const int first = DaysBefore(year, month);
  const int end = kDaysBeforeMonth[month] + (IsLeapYear(year) && month > 1 ? 1 : 0);
  const int weekday = WeekdayFromDays(DaysFromCivil(year, 1, 1) + first);
  const int wanted = rule.wDayOfWeek % 7;
  int day = first + (wanted - weekday) + 7 * (rule.wDay - 1);
  if (weekday > wanted) day += 7;
  if (rule.wDay >= 5 && day >= end) day -= 7;
  return day;
}

bool IsDaylightTime(const TIME_ZONE_INFORMATION& zone, const FILETIME& localStandard) {
  SYSTEMTIME date;
  if (!FileTimeToSystemTime(&localStandard, &date)) return false;
  if (zone.DaylightDate.wMonth == 0) return false;
  const int start = TransitionDayOfYear(date.wYear, zone.DaylightDate);
  const int end = TransitionDayOfYear(date.wYear, zone.StandardDate);
  if (start < 0 || end < 0) return false;
  const int day = DaysBefore(date.wYear, date.wMonth) + date.wDay - 1;
  const std::int64_t timeOfDay = FileTimeToTicks(localStandard) % kFileTimeTicksPerDay;
  if (day == start) return timeOfDay >= RuleTimeOfDay(zone.DaylightDate);
  if (day == end) {
    // The change back is a daylight wall time; in standard time it came the saving earlier.
    const std::int64_t saving = std::int64_t{zone.StandardBias} - zone.DaylightBias;
    return timeOfDay < RuleTimeOfDay(zone.StandardDate) - saving * kTicksPerMinute;
  }
  if (start < end) return start < day && day < end;
  return day < end || day > start;
}

FILETIME UtcToLocalFileTime(const TIME_ZONE_INFORMATION& zone, const FILETIME& utc, FILETIME& local) {
  // Unsigned, so that a moment near the end of the scale wraps (and has no calendar date) rather
  // than overflowing.
  const auto shift = [](std::uint64_t ticks, LONG minutes) {
    return ticks - static_cast<std::uint64_t>(std::int64_t{minutes} * kTicksPerMinute);
  };
  const std::uint64_t standard = shift(static_cast<std::uint64_t>(FileTimeToTicks(utc)), zone.Bias);
  const FILETIME standardTime = TicksToFileTime(static_cast<std::int64_t>(standard));
  const LONG bias = IsDaylightTime(zone, standardTime) ? zone.DaylightBias : zone.StandardBias;
  local = TicksToFileTime(static_cast<std::int64_t>(shift(standard, bias)));
  return local;
}

bool UtcFileTimeToLocalSystemTime(const FILETIME& utc, SYSTEMTIME& local) {
  TIME_ZONE_INFORMATION zone;
  if (GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) return false;
  FILETIME localTime;
  UtcToLocalFileTime(zone, utc, localTime);
  return FileTimeToSystemTime(&localTime, &local) != 0;
}

FILETIME FileTimeFromUnixNs(std::int64_t ns) {
  const std::int64_t epochTicks = -kFileTimeEpochDays * kFileTimeTicksPerDay;
  const std::int64_t ticks = (ns >= 0 ? ns / 100 : -((-ns + 99) / 100)) + epochTicks;
  return TicksToFileTime(ticks < 0 ? 0 : ticks);
}

}  // namespace marvek::healthlog
