#include "app/foundation/util/GpsTime.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr double kSecondsPerDay = 86400;
constexpr std::int64_t kGpsEpochMjd = 44244;
// Days from 1 January of the year 1 to the Modified Julian Date 0, so that 400-year cycles start
// on 1 January of 1601, 2001 and so on.
constexpr std::int64_t kMjdToCycleDays = 678575;

constexpr int kCumulativeDays[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

}  // namespace

LocalDateTime GetLocalDateTime() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  LocalDateTime result;
  result.status = SystemTimeToVariantTime(&now, &result.date) ? LocalDateTime::kValid : LocalDateTime::kInvalid;
  return result;
}

SYSTEMTIME SystemTimeToLocal(const SYSTEMTIME& utc) {
  FILETIME utcFile{};
  FILETIME localFile{};
  SYSTEMTIME local{};
  if (!SystemTimeToFileTime(&utc, &utcFile) || !FileTimeToLocalFileTime(&utcFile, &localFile) ||
      !FileTimeToSystemTime(&localFile, &local))
    return utc;
  return local;
}

GpsTime CopyGpsTime(const GpsTime& time) { return GpsTime{time.week, time.seconds}; }

DayOfYearTime GpsTimeToDayOfYear(const GpsTime& time) {
  const double days = std::floor(time.week * 7.0 + kGpsEpochMjd + time.seconds / kSecondsPerDay);
  std::int64_t n = static_cast<std::int64_t>(days) + kMjdToCycleDays;
  const std::int64_t cycles = n / 146097;
  n %= 146097;
  std::int64_t centuries = n / 36524;
  if (centuries == 4) centuries = 3;  // the last day of a 400-year cycle
  n -= centuries * 36524;
  const std::int64_t spans = n / 1461;
  n %= 1461;
  std::int64_t years = n / 365;
  if (years == 4) years = 3;  // the last day of a 4-year span
  n -= years * 365;

  DayOfYearTime result;
  result.year = static_cast<int>(400 * cycles + 100 * centuries + 4 * spans + years + 1);
  result.dayOfYear = static_cast<int>(n + 1);
  double secondsOfDay = time.seconds - std::floor(time.seconds / kSecondsPerDay) * kSecondsPerDay;
  result.hour = static_cast<int>(secondsOfDay / 3600);
  secondsOfDay -= result.hour * 3600.0;
  result.minute = static_cast<int>(secondsOfDay / 60);
  result.seconds = secondsOfDay - result.minute * 60.0;
  return result;
}

CalendarTime GpsTimeToCalendar(const GpsTime& time) {
  const DayOfYearTime doy = GpsTimeToDayOfYear(time);
  const int* table = kCumulativeDays[marvek::IsLeapYear(doy.year) ? 1 : 0];
  CalendarTime result;
  result.year = doy.year;
  result.month = 12;
  for (int m = 1; m <= 12; ++m) {
    if (doy.dayOfYear > table[m - 1] && doy.dayOfYear <= table[m]) {
      result.month = m;
      break;
    }
  }
  result.day = doy.dayOfYear - table[result.month - 1];
  result.hour = doy.hour;
  result.minute = doy.minute;
  result.seconds = doy.seconds;
  return result;
}
