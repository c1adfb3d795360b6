/*
 * Checks the conversion of GPS week and seconds to calendar dates and to day of year, and of UTC
 * to local time. The GPS conversions are compared with hand-picked dates around leap years and
 * week 1024, then with a long series computed by Python. The local-time tests set the time zone of
 * the process from POSIX rules and reset it afterwards. GPS time is converted without leap
 * seconds, so it runs straight on from 6 January 1980.
 */
#include "app/foundation/util/GpsTime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "platform/core/TimeZone.h"

namespace {

// For example, week 1513 begins on Sunday, 4 January 2009. Three days lead to 7 January, and the
// remaining 3723.25 s are 3600 + 2 * 60 + 3.25, which is 01:02:03.25.
TEST(GpsTime, KnownDates) {
  struct Case {
    int week;
    double seconds;
    int year, dayOfYear, month, day, hour, minute;
    double secondsOfMinute;
  } cases[] = {
      {0, 0, 1980, 6, 1, 6, 0, 0, 0},
      {1024, 0, 1999, 234, 8, 22, 0, 0, 0},          // the first rollover
      {1024, 604799.5, 1999, 240, 8, 28, 23, 59, 59.5},  // the Saturday of that week
      {1512, 3 * 86400.0, 2008, 366, 12, 31, 0, 0, 0},   // 31 December of a leap year
      {1513, 86400.0 * 3 + 3723.25, 2009, 7, 1, 7, 1, 2, 3.25},
      {1042, 86400.0 + 43200, 1999, 361, 12, 27, 12, 0, 0},
      {1095, 0, 2000, 366, 12, 31, 0, 0, 0},   // a leap year divisible by 400
  };
  for (const auto& c : cases) {
    const GpsTime gps{c.week, c.seconds};
    const DayOfYearTime doy = GpsTimeToDayOfYear(gps);
    EXPECT_EQ(doy.year, c.year) << c.week << " " << c.seconds;
    EXPECT_EQ(doy.dayOfYear, c.dayOfYear) << c.week << " " << c.seconds;
    // Goes through CopyGpsTime, so a copy that lost the week or the seconds would fail here too.
    const CalendarTime cal = GpsTimeToCalendar(CopyGpsTime(gps));
    EXPECT_EQ(cal.month, c.month) << c.week << " " << c.seconds;
    EXPECT_EQ(cal.day, c.day) << c.week << " " << c.seconds;
    EXPECT_EQ(cal.hour, c.hour) << c.week << " " << c.seconds;
    EXPECT_EQ(cal.minute, c.minute) << c.week << " " << c.seconds;
    EXPECT_DOUBLE_EQ(cal.seconds, c.secondsOfMinute) << c.week << " " << c.seconds;
  }
}

// Every 13th week from 1980 to about 2081 at a varying time of the week, against Python's
// calendar arithmetic from 1980-01-06 (no leap seconds on either side).
TEST(GpsTime, AgreesWithPythonDatetime) {
  // Prints nine values a line in the order that fscanf reads below; repr writes the seconds so
  // that they read back to the same double. Week 13 gives 160488.25 s, that is 1 day and
  // 20:34:48.25, so 7 April 1980.
  const char* script =
      "import datetime\n"
      "e = datetime.datetime(1980, 1, 6)\n"
      "for w in range(0, 5300, 13):\n"
      "    s = (w * 12345.25) % 604800\n"
      "    t = e + datetime.timedelta(weeks=w, seconds=s)\n"
      "    print(w, repr(s), t.year, t.timetuple().tm_yday, t.month, t.day, t.hour, t.minute,"
      " t.second + t.microsecond / 1e6)\n";
  // The script stands in single quotes for the shell, so it must not contain one itself.
  const std::string command = "/usr/bin/python3 -c '" + std::string(script) + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
  ASSERT_TRUE(pipe);
  int count = 0;
  int week, year, yday, month, day, hour, minute;
  double seconds, secondsOfMinute;
  while (std::fscanf(pipe.get(), "%d %lf %d %d %d %d %d %d %lf", &week, &seconds, &year, &yday, &month, &day, &hour,
                     &minute, &secondsOfMinute) == 9) {
    const CalendarTime cal = GpsTimeToCalendar(GpsTime{week, seconds});
    const DayOfYearTime doy = GpsTimeToDayOfYear(GpsTime{week, seconds});
    ASSERT_EQ(doy.dayOfYear, yday) << week << " " << seconds;
    ASSERT_EQ(cal.year, year) << week << " " << seconds;
    ASSERT_EQ(cal.month, month) << week << " " << seconds;
    ASSERT_EQ(cal.day, day) << week << " " << seconds;
    ASSERT_EQ(cal.hour, hour) << week << " " << seconds;
    ASSERT_EQ(cal.minute, minute) << week << " " << seconds;
    // Python's datetime holds whole microseconds, hence the tolerance.
    ASSERT_NEAR(cal.seconds, secondsOfMinute, 1e-6) << week << " " << seconds;
    ++count;
  }
  // The weeks 0, 13, ... 5291 make 408 lines. popen succeeds even when the shell cannot start
  // Python, and this count keeps an empty output from passing.
  EXPECT_EQ(count, 408);
}

TEST(LocalTime, UtcToLocalUnderPosixRules) {
  struct Case {
    const char* rule;
    // SYSTEMTIME has the day of the week before the day: {2024, 1, 1, 15, 3, ...} is Monday, 15
    // January, 03:00.
    SYSTEMTIME utc;
    WORD year, month, day, hour;
  } cases[] = {
      // Winter in New York: five hours back, into the previous day.
      {"EST5EDT,M3.2.0,M11.1.0", {2024, 1, 1, 15, 3, 0, 0, 0}, 2024, 1, 14, 22},
      // Summer: daylight time, four hours back.
      {"EST5EDT,M3.2.0,M11.1.0", {2024, 7, 1, 15, 3, 0, 0, 0}, 2024, 7, 14, 23},
      // East of UTC with daylight time in the southern summer.
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", {2024, 1, 1, 15, 20, 0, 0, 0}, 2024, 1, 16, 7},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", {2024, 7, 1, 15, 20, 0, 0, 0}, 2024, 7, 16, 6},
  };
  for (const auto& c : cases) {
    // POSIX offsets count westward, so "EST5" is behind UTC and "AEST-10" ahead. 20:00 UTC on 15
    // January becomes 07:00 on the 16th with eleven hours of daylight time, and 06:00 in July with
    // ten.
    marvek::SetProcessTimeZone(marvek::TimeZone::FromPosix(c.rule));
    const SYSTEMTIME local = SystemTimeToLocal(c.utc);
    EXPECT_EQ(local.wYear, c.year) << c.rule;
    EXPECT_EQ(local.wMonth, c.month) << c.rule;
    EXPECT_EQ(local.wDay, c.day) << c.rule;
    EXPECT_EQ(local.wHour, c.hour) << c.rule;
  }
  // The zone applies to the whole process, so it must not outlast the test.
  marvek::SetProcessTimeZone(std::nullopt);
}

// Uses the current time, so validity and a lower bound are what can be checked.
TEST(LocalTime, LocalDateTimeIsValid) {
  const LocalDateTime now = GetLocalDateTime();
  EXPECT_EQ(now.status, LocalDateTime::kValid);
  EXPECT_GT(now.date, 40000);  // after 2009
}

}  // namespace
