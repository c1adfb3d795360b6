/*
 * Checks the conversion of UTC file times to local ones, from the parts up to the whole. The tests
 * begin with the day of the year on which a change rule falls, go on to whether a moment counts as
 * daylight time, and then take the offset that follows from it. Small builders make the rules,
 * moments and zones, and results are compared as tick counts. One suite walks the hours of 28
 * years beside the C library, which needs TZ changed for the process. The last test goes through
 * the process time zone, which it sets first and clears at its end.
 */
#include "tools/healthlog/LocalFileTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/TimeZone.h"

namespace marvek::healthlog {
namespace {

// FILETIME ticks are 100 ns long, so an hour has 3600 * 10000000 of them.
constexpr std::int64_t kHour = 36000000000;
constexpr std::int64_t kUnixEpochTicks = 116444736000000000;  // 1970-01-01 in FILETIME units

// A change rule in the recurring form: wYear stays 0, which is what marks it. Weekday 0 is Sunday
// and occurrence 5 means the last one, so (3, 5, 0, 1) is the last Sunday of March at 01:00.
SYSTEMTIME DayInMonth(WORD month, WORD occurrence, WORD weekday, WORD hour, WORD minute = 0) {
  SYSTEMTIME rule{};
  rule.wMonth = month;
  rule.wDay = occurrence;
  rule.wDayOfWeek = weekday;
  rule.wHour = hour;
  rule.wMinute = minute;
  return rule;
}

// The fields become ticks with no zone applied, so the tests use this for UTC moments, standard
// times and expected local times alike. The caller has to know which one it means.
FILETIME At(int year, int month, int day, int hour, int minute = 0) {
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(year);
  time.wMonth = static_cast<WORD>(month);
  time.wDay = static_cast<WORD>(day);
  time.wHour = static_cast<WORD>(hour);
  time.wMinute = static_cast<WORD>(minute);
  FILETIME file{};
  EXPECT_TRUE(SystemTimeToFileTime(&time, &file));
  return file;
}

// Daylight time from the last Sunday of March at 01:00 standard time to the last Sunday of
// October at 02:00 daylight time, one hour ahead of a standard time at UTC.
TIME_ZONE_INFORMATION WesternZone() {
  // Bias and StandardBias stay 0. A bias is the minutes to add to local time to reach UTC, so a
  // zone ahead of UTC has a negative one.
  TIME_ZONE_INFORMATION zone{};
  zone.DaylightDate = DayInMonth(3, 5, 0, 1);
  zone.StandardDate = DayInMonth(10, 5, 0, 2);
  zone.DaylightBias = -60;
  return zone;
}

// Days of the year count from 0 here: 31 March 2024 is 31 + 29 + 30 = 90.
TEST(TransitionDay, DayInMonthAndAbsoluteRules) {
  // 2024: last Sunday of March is the 31st (day 90), of October the 27th (day 300).
  EXPECT_EQ(TransitionDayOfYear(2024, DayInMonth(3, 5, 0, 1)), 90);
  EXPECT_EQ(TransitionDayOfYear(2024, DayInMonth(10, 5, 0, 2)), 300);
  // First Sunday of April and October 2023: the 2nd (day 91) and the 1st (day 273).
  EXPECT_EQ(TransitionDayOfYear(2023, DayInMonth(4, 1, 0, 3)), 91);
  EXPECT_EQ(TransitionDayOfYear(2023, DayInMonth(10, 1, 0, 2)), 273);
  // 1 March in the absolute form: day 60 of a leap year, day 59 of another.
  SYSTEMTIME march{};
  // A year other than 0 selects the absolute form. The rule's own year does not limit it: the same
  // month and day are looked up in whichever year is asked for.
  march.wYear = 1;
  march.wMonth = 3;
  march.wDay = 1;
  EXPECT_EQ(TransitionDayOfYear(2024, march), 60);
  EXPECT_EQ(TransitionDayOfYear(2023, march), 59);
  // 2000 is a leap year because 400 divides it; 2100 is not, although 4 does.
  EXPECT_EQ(TransitionDayOfYear(2000, march), 60);
  EXPECT_EQ(TransitionDayOfYear(2100, march), 59);
  // There is no month 13, and -1 cannot be taken for a day because day 0 is 1 January.
  EXPECT_EQ(TransitionDayOfYear(2024, DayInMonth(13, 1, 0, 0)), -1);
}

// The Gregorian weekday holds outside 1901-2099 as inside.
TEST(TransitionDay, EveryOccurrenceIsTheRightWeekdayOfItsMonth) {
  // 1900 and 2100 are century years without a leap day, 1600 and 2400 have one. 1901 and 2099 are
  // the ends of the span in which every fourth year is a leap year.
  for (int year : {1600, 1900, 1901, 2024, 2099, 2100, 2400}) {
    for (WORD month = 1; month <= 12; ++month) {
      for (WORD weekday = 0; weekday < 7; ++weekday) {
        for (WORD occurrence = 1; occurrence <= 5; ++occurrence) {
          const int day = TransitionDayOfYear(year, DayInMonth(month, occurrence, weekday, 0));
          // The result counts from 0, so adding it to the day number of 1 January gives the date
          // itself.
          const std::int64_t days = DaysFromCivil(year, 1, 1) + day;
          const CivilDate date = CivilFromDays(days);
          SCOPED_TRACE(::testing::Message() << year << "-" << month << " weekday " << weekday << " #" << occurrence);
          EXPECT_EQ(WeekdayFromDays(days), weekday);
          EXPECT_EQ(date.month, month);
          if (occurrence < 5) {
            // Days 1 to 7 hold the first occurrence, 8 to 14 the second: day 8 gives 7 / 7 + 1 =
            // 2.
            EXPECT_EQ((date.day - 1) / 7 + 1, occurrence);
          } else {
            // Occurrence 5 is the last one, which is often the fourth. A week later must lie
            // outside the month: 25 + 7 = 32 is past any month's end.
            EXPECT_GT(date.day + 7, DaysInMonth(year, month));
          }
        }
      }
    }
  }
}

TEST(DaylightTime, NorthernSpringDay) {
  const TIME_ZONE_INFORMATION zone = WesternZone();
  // IsDaylightTime takes standard time, so the change is at 01:00 here, and that minute already
  // counts as daylight time.
  EXPECT_FALSE(IsDaylightTime(zone, At(2024, 3, 31, 0, 30)));
  EXPECT_TRUE(IsDaylightTime(zone, At(2024, 3, 31, 1, 0)));
  EXPECT_TRUE(IsDaylightTime(zone, At(2024, 3, 31, 13, 0)));
  EXPECT_FALSE(IsDaylightTime(zone, At(2024, 3, 30, 23, 0)));
  EXPECT_TRUE(IsDaylightTime(zone, At(2024, 7, 1, 12, 0)));
  EXPECT_FALSE(IsDaylightTime(zone, At(2024, 12, 1, 12, 0)));
}

// The change back at 02:00 daylight time is 01:00 standard time: the standard hour from 01:00
// is no longer daylight time.
TEST(DaylightTime, HourAfterTheChangeBackIsStandardTime) {
  const TIME_ZONE_INFORMATION zone = WesternZone();
  EXPECT_TRUE(IsDaylightTime(zone, At(2024, 10, 27, 0, 59)));
  EXPECT_FALSE(IsDaylightTime(zone, At(2024, 10, 27, 1, 0)));
  EXPECT_FALSE(IsDaylightTime(zone, At(2024, 10, 27, 1, 30)));
  FILETIME local{};
  // 01:30 UTC: one hour after the change (01:00 UTC), 01:30 local standard time.
  UtcToLocalFileTime(zone, At(2024, 10, 27, 1, 30), local);
  EXPECT_EQ(FileTimeToTicks(local), FileTimeToTicks(At(2024, 10, 27, 1, 30)));
  // 00:30 UTC is still daylight time and also reads 01:30. The local hour comes twice, so only the
  // UTC time can tell the two apart.
  UtcToLocalFileTime(zone, At(2024, 10, 27, 0, 30), local);
  EXPECT_EQ(FileTimeToTicks(local), FileTimeToTicks(At(2024, 10, 27, 1, 30)));
}

// Daylight time starts in October and ends in April, so the start lies after the end within a year
// and January must count as inside.
TEST(DaylightTime, SouthernSummerAcrossTheNewYear) {
  TIME_ZONE_INFORMATION zone{};
  zone.Bias = -600;
  zone.DaylightDate = DayInMonth(10, 1, 0, 2);
  zone.StandardDate = DayInMonth(4, 1, 0, 3);
  zone.DaylightBias = -60;
  EXPECT_TRUE(IsDaylightTime(zone, At(2024, 1, 15, 12)));
  EXPECT_FALSE(IsDaylightTime(zone, At(2024, 6, 15, 12)));
  FILETIME local{};
  // Bias -600 and DaylightBias -60 make 11 hours ahead of UTC; in June only the 10 hours remain.
  UtcToLocalFileTime(zone, At(2024, 1, 15, 0), local);
  EXPECT_EQ(FileTimeToTicks(local), FileTimeToTicks(At(2024, 1, 15, 11)));
  UtcToLocalFileTime(zone, At(2024, 6, 15, 0), local);
  EXPECT_EQ(FileTimeToTicks(local), FileTimeToTicks(At(2024, 6, 15, 10)));
}

TEST(DaylightTime, ZoneWithoutDaylightSavingTakesTheStandardBias) {
  TIME_ZONE_INFORMATION zone{};
  // 300 minutes behind UTC: 12:00 becomes 07:00 in both months. With the daylight bias applied it
  // would be 08:00.
  zone.Bias = 300;
  zone.StandardBias = 0;
  zone.DaylightBias = -60;  // ignored: no daylight rule
  for (int month : {1, 7}) {
    EXPECT_FALSE(IsDaylightTime(zone, At(2024, month, 1, 12)));
    FILETIME local{};
    UtcToLocalFileTime(zone, At(2024, month, 1, 12), local);
    EXPECT_EQ(FileTimeToTicks(local), FileTimeToTicks(At(2024, month, 1, 7)));
  }
}

// Every hour of 2010-2037 against the C library's local time under the zone of the time-zone
// database, the hour after each change back included.
class AgainstTheCLibrary : public ::testing::TestWithParam<const char*> {
 protected:
  void TearDown() override {
    if (m_saved)
      setenv("TZ", m_saved->c_str(), 1);
    else
      unsetenv("TZ");
    // The C library keeps the zone it read last until it is told to look at TZ again.
    tzset();
  }
  std::optional<std::string> m_saved;
};

TEST_P(AgainstTheCLibrary, EveryHourOf2010To2037) {
  const std::string name = GetParam();
  const std::string file = "/usr/share/zoneinfo/" + name;
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "time-zone database (tzdata) has no " << file;
  // The zone file is reduced to one yearly pair of changes, which can match the whole range
  // because these zones kept their rules through it.
  const std::optional<TimeZone> rules = TimeZone::FromZoneFile(file);
  ASSERT_TRUE(rules.has_value()) << file;
  TIME_ZONE_INFORMATION zone{};
  rules->ToInformation(&zone);

  if (const char* old = std::getenv("TZ")) m_saved = old;
  setenv("TZ", (":" + file).c_str(), 1);
  tzset();
  const std::int64_t first = DaysFromCivil(2010, 1, 1) * 86400;
  const std::int64_t last = DaysFromCivil(2038, 1, 1) * 86400;
  // Five failures end the walk; a wrong rule would otherwise report thousands of hours.
  int failures = 0;
  for (std::int64_t t = first; t < last && failures < 5; t += 3600) {
    const std::time_t seconds = static_cast<std::time_t>(t);
    std::tm tm{};
    ASSERT_NE(localtime_r(&seconds, &tm), nullptr);
    const std::int64_t utc = kUnixEpochTicks + t * kFileTimeTicksPerSecond;
    FILETIME local{};
    UtcToLocalFileTime(zone, TicksToFileTime(utc), local);
    // IsDaylightTime wants standard time. Bias is in minutes of 600000000 ticks, so a Bias of -60
    // adds one hour.
    const std::int64_t standard = utc - std::int64_t{zone.Bias} * 600000000;
    const bool daylight = IsDaylightTime(zone, TicksToFileTime(standard));
    // tm_gmtoff is in seconds east of UTC, the opposite sign of Bias: two hours ahead is 7200.
    const std::int64_t expected = utc + std::int64_t{tm.tm_gmtoff} * kFileTimeTicksPerSecond;
    if (FileTimeToTicks(local) != expected || daylight != (tm.tm_isdst > 0)) {
      ++failures;
      ADD_FAILURE() << name << " at " << t << " s: local " << (FileTimeToTicks(local) - utc) / kHour
                    << " h from UTC, the C library " << tm.tm_gmtoff / 3600 << " h (daylight " << tm.tm_isdst << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Zones, AgainstTheCLibrary, ::testing::Values("Europe/Berlin", "Australia/Sydney", "UTC"),
                         [](const auto& info) {
                           std::string name = info.param;
                           // Test names may hold only letters, digits and underscores, so
                           // Europe/Berlin becomes Europe_Berlin.
                           for (char& c : name)
                             if (c == '/') c = '_';
                           return name;
                         });

TEST(LocalSystemTime, FollowsTheProcessTimeZone) {
  // POSIX counts offsets westward, so CET-1 is one hour ahead of UTC. The changes are on the last
  // Sundays of March at 02:00, the default hour, and of October at 03:00.
  const std::optional<TimeZone> berlin = TimeZone::FromPosix("CET-1CEST,M3.5.0,M10.5.0/3");
  ASSERT_TRUE(berlin.has_value());
  SetProcessTimeZone(berlin);
  SYSTEMTIME local{};
  // A winter file read on any day is in winter time; the hour after the change back too.
  ASSERT_TRUE(UtcFileTimeToLocalSystemTime(At(2024, 1, 10, 12), local));
  EXPECT_EQ(local.wHour, 13);
  ASSERT_TRUE(UtcFileTimeToLocalSystemTime(At(2024, 7, 10, 12), local));
  EXPECT_EQ(local.wHour, 14);
  // The change back is at 01:00 UTC, so 01:30 UTC is already winter time: 02:30.
  ASSERT_TRUE(UtcFileTimeToLocalSystemTime(At(2024, 10, 27, 1, 30), local));
  EXPECT_EQ(local.wHour, 2);
  EXPECT_EQ(local.wMinute, 30);
  // INT64_MAX ticks fall in the year 30828, one past the last year a SYSTEMTIME may hold.
  EXPECT_FALSE(UtcFileTimeToLocalSystemTime(TicksToFileTime(INT64_MAX), local));
  SetProcessTimeZone(std::nullopt);
}

}  // namespace
}  // namespace marvek::healthlog
