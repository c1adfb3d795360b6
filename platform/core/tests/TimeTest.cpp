/*
 * Checks the conversions between calendar fields, variant dates, file times and local time. The
 * helpers build fields and tick counts, so the case tables can be written as calendar dates and
 * compared field by field. Dates and file times come first, then time-zone rules read from
 * strings, records and files. The last fixture sets the process's own zone and a test clock, and
 * checks the functions that depend on both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Clock.h"
#include "platform/core/Time.h"
#include "platform/core/TimeZone.h"
#include "platform/testing/ScopedEnv.h"

namespace marvek {
namespace {

// Fills the fields without checking them, so it can also build the invalid times that the refusal
// tests need. wDayOfWeek stays 0; tests that care about the weekday compare it on their own.
SYSTEMTIME Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(year);
  t.wMonth = static_cast<WORD>(month);
  t.wDay = static_cast<WORD>(day);
  t.wHour = static_cast<WORD>(hour);
  t.wMinute = static_cast<WORD>(minute);
  t.wSecond = static_cast<WORD>(second);
  t.wMilliseconds = static_cast<WORD>(ms);
  return t;
}

// Compares field by field, so that a failure names the field that is off. The weekday is left out
// because Make does not set it.
void ExpectSameMoment(const SYSTEMTIME& actual, const SYSTEMTIME& expected) {
  EXPECT_EQ(actual.wYear, expected.wYear);
  EXPECT_EQ(actual.wMonth, expected.wMonth);
  EXPECT_EQ(actual.wDay, expected.wDay);
  EXPECT_EQ(actual.wHour, expected.wHour);
  EXPECT_EQ(actual.wMinute, expected.wMinute);
  EXPECT_EQ(actual.wSecond, expected.wSecond);
  EXPECT_EQ(actual.wMilliseconds, expected.wMilliseconds);
}

// Gives ticks of 100 ns since 1601. The calendar fields are taken as they are, so the zone tests
// also use it to write down local times.
std::int64_t Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  FILETIME ft{};
  const SYSTEMTIME t = Make(year, month, day, hour, minute, second);
  EXPECT_TRUE(SystemTimeToFileTime(&t, &ft));
  return FileTimeToTicks(ft);
}

SYSTEMTIME FromTicks(std::int64_t ticks) {
  SYSTEMTIME t{};
  const FILETIME ft = TicksToFileTime(ticks);
  EXPECT_TRUE(FileTimeToSystemTime(&ft, &t));
  return t;
}

TEST(Date, KnownDatesBothWays) {
  struct Case {
    const char* why;
    DATE date;
    SYSTEMTIME time;
    int weekday;
  };
  // The whole part of a date picks the day and the fraction counts forward from that day's start,
  // for negative values too. So -1.25 is day -1, 29 December 1899, plus a quarter day: 06:00.
  // Weekdays count from 0 for Sunday.
  const Case cases[] = {
      {"day zero", 0.0, Make(1899, 12, 30), 6},
      {"1900-01-01", 2.0, Make(1900, 1, 1), 1},
      {"1900 is no leap year: 28 Feb is followed by 1 Mar", 61.0, Make(1900, 3, 1), 4},
      {"2000 is a leap year", 36585.0, Make(2000, 2, 29), 2},
      {"last millisecond of a leap day", 45351.0 + 86399999.0 / 86400000.0, Make(2024, 2, 29, 23, 59, 59, 999), 4},
      {"noon", 45000.5, Make(2023, 3, 15, 12), 3},
      {"past the 32-bit Unix time", 50424.0 + 11648.0 / 86400.0, Make(2038, 1, 19, 3, 14, 8), 2},
      {"2100 is no leap year", 73110.0, Make(2100, 3, 1), 1},
      {"negative: day before day zero, 06:00", -1.25, Make(1899, 12, 29, 6), 5},
      {"negative: time counts from the day's start", -36371.75, Make(1800, 6, 1, 18), 0},
      {"first day", -657434.0, Make(100, 1, 1), 5},
      {"last day", 2958465.0, Make(9999, 12, 31), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    DATE date = 0;
    ASSERT_TRUE(SystemTimeToVariantTime(&c.time, &date));
    // 1e-9 of a day is about 0.09 ms, so a result that is off by a millisecond still fails.
    EXPECT_NEAR(date, c.date, 1e-9);
    SYSTEMTIME back{};
    // Starts from the date in the table, not from the one just computed, so an error in one
    // direction cannot cancel out an error in the other.
    ASSERT_TRUE(VariantTimeToSystemTime(c.date, &back));
    ExpectSameMoment(back, c.time);
    EXPECT_EQ(back.wDayOfWeek, c.weekday);
  }
}

TEST(Date, RoundingToTheMillisecond) {
  struct Case {
    const char* why;
    DATE date;
    SYSTEMTIME expected;
  };
  // 1e-10 of a day is less than 0.01 ms, so such a time rounds up to midnight and the day has to
  // move on with it. On the negative side, day -1 is 29 December, and its end rounds to 30
  // December, although the number itself is close to -2.
  const Case cases[] = {
      {"negative fraction of day zero reads as positive", -0.25, Make(1899, 12, 30, 6)},
      {"just under midnight rounds to the next day", 1.0 - 1e-10, Make(1899, 12, 31)},
      {"negative day: just under midnight rounds to the next calendar day", -1.0 - (1.0 - 1e-10),
       Make(1899, 12, 30)},
      {"half a millisecond rounds up", 2.0 + 1.5 / 86400000.0, Make(1900, 1, 1, 0, 0, 0, 2)},
      {"just under half a millisecond rounds down", 2.0 + 1.49 / 86400000.0, Make(1900, 1, 1, 0, 0, 0, 1)},
      {"last moment of 9999", 2958465.0 + 86399999.0 / 86400000.0, Make(9999, 12, 31, 23, 59, 59, 999)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SYSTEMTIME t{};
    ASSERT_TRUE(VariantTimeToSystemTime(c.date, &t));
    ExpectSameMoment(t, c.expected);
  }
}

TEST(Date, RefusesValuesOutsideItsSpan) {
  // The span runs from year 100 to the end of 9999. Doubles of this size are about 4.7e-10 apart,
  // so the third value comes out as 2958466.0, which is already the year 10000.
  const DATE bad[] = {-657435.0, 2958466.0, 2958465.0 + (1.0 - 1e-12), std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::infinity()};
  for (DATE date : bad) {
    SYSTEMTIME t{};
    EXPECT_FALSE(VariantTimeToSystemTime(date, &t)) << date;
  }
  // In each entry one thing is out of range: the year at either end, a day its month lacks, the
  // month, or a part of the time. None may be carried over into the next unit.
  const SYSTEMTIME badFields[] = {Make(99, 12, 31),      Make(10000, 1, 1), Make(2023, 2, 29),
                                  Make(2024, 13, 1),     Make(2024, 4, 31), Make(2024, 1, 0),
                                  Make(2024, 1, 1, 24),  Make(2024, 1, 1, 0, 60), Make(2024, 1, 1, 0, 0, 60),
                                  Make(2024, 1, 1, 0, 0, 0, 1000)};
  for (const SYSTEMTIME& t : badFields) {
    DATE date = 123.0;
    EXPECT_FALSE(SystemTimeToVariantTime(&t, &date)) << t.wYear << "-" << t.wMonth << "-" << t.wDay;
  }
}

TEST(FileTime, KnownMoments) {
  struct Case {
    const char* why;
    std::int64_t ticks;
    SYSTEMTIME time;
  };
  // The 2038 entry is 2^31 seconds after the Unix epoch: 2147483648 * 10000000 +
  // 116444736000000000 = 137919572480000000.
  const Case cases[] = {
      {"start of the scale", 0, Make(1601, 1, 1)},
      {"Unix epoch", 116444736000000000, Make(1970, 1, 1)},
      {"past the 32-bit Unix time", 137919572480000000, Make(2038, 1, 19, 3, 14, 8)},
      {"milliseconds", 134419725651230000, Make(2026, 12, 17, 9, 16, 5, 123)},
      {"leap day", Utc(2400, 2, 29), Make(2400, 2, 29)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FILETIME ft{};
    ASSERT_TRUE(SystemTimeToFileTime(&c.time, &ft));
    EXPECT_EQ(FileTimeToTicks(ft), c.ticks);
    ExpectSameMoment(FromTicks(c.ticks), c.time);
  }
  SYSTEMTIME t{};
  // As an unsigned 64-bit value this has its top bit set, and such file times are refused.
  const FILETIME negative = TicksToFileTime(-1);
  EXPECT_FALSE(FileTimeToSystemTime(&negative, &t));
  const SYSTEMTIME before = Make(1600, 12, 31);
  FILETIME ft{};
  EXPECT_FALSE(SystemTimeToFileTime(&before, &ft));
  const FILETIME a = TicksToFileTime(5);
  // Its low half is 0 and its high half 1, while `a` has 5 and 0. Comparing the low halves first
  // would order the two the wrong way round.
  const FILETIME b = TicksToFileTime(0x100000000);
  EXPECT_EQ(CompareFileTime(&a, &b), -1);
  EXPECT_EQ(CompareFileTime(&b, &a), 1);
  EXPECT_EQ(CompareFileTime(&a, &a), 0);
}

TEST(TimeZone, PosixRulesConvertUtcToLocal) {
  struct Case {
    const char* why;
    const char* rule;
    std::int64_t utc;
    SYSTEMTIME local;
    int bias;  // minutes, UTC minus local
  };
  // POSIX offsets count west of UTC as positive, so CET-1 is one hour ahead of UTC. M3.5.0 is the
  // last Sunday of March, at 02:00 when no time is given. The /3 is read on the daylight clock, so
  // summer time ends at 01:00 UTC.
  const char* cet = "CET-1CEST,M3.5.0,M10.5.0/3";
  const char* us = "EST5EDT,M3.2.0,M11.1.0";
  // Daylight time starts in October and ends in April, so it spans the new year and the start lies
  // after the end within one calendar year.
  const char* sydney = "AEST-10AEDT,M10.1.0,M4.1.0/3";
  // In the Julian case daylight time ends on day 365 at 25:00, which is 01:00 on 1 January by the
  // daylight clock and 00:00 by the standard one. The next daylight period starts right then, so
  // there is no gap. In the zero-based cases day 59 is 29 February in 2024 but 1 March in 2025.
  const Case cases[] = {
      {"CET winter", cet, Utc(2025, 1, 15, 12), Make(2025, 1, 15, 13), -60},
      {"CET last second before the change", cet, Utc(2025, 3, 30, 0, 59, 59), Make(2025, 3, 30, 1, 59, 59), -60},
      {"CET change to summer at 01:00 UTC", cet, Utc(2025, 3, 30, 1), Make(2025, 3, 30, 3), -120},
      {"CET summer across midnight", cet, Utc(2025, 7, 1, 22, 30), Make(2025, 7, 2, 0, 30), -120},
      {"CET last summer second", cet, Utc(2025, 10, 26, 0, 59, 59), Make(2025, 10, 26, 2, 59, 59), -120},
      {"CET back to winter", cet, Utc(2025, 10, 26, 1), Make(2025, 10, 26, 2), -60},
      {"west of UTC: the previous day", us, Utc(2025, 1, 1, 3), Make(2024, 12, 31, 22), 300},
      {"US change to summer", us, Utc(2025, 3, 9, 7), Make(2025, 3, 9, 3), 240},
      {"US last summer minute", us, Utc(2025, 11, 2, 5, 59), Make(2025, 11, 2, 1, 59), 240},
      {"US back to winter", us, Utc(2025, 11, 2, 6), Make(2025, 11, 2, 1), 300},
      {"default dates for a bare daylight name", "EST5EDT", Utc(2025, 3, 9, 7), Make(2025, 3, 9, 3), 240},
      {"south: summer at the turn of the year", sydney, Utc(2025, 12, 31, 14), Make(2026, 1, 1, 1), -660},
      {"south: winter", sydney, Utc(2025, 7, 1), Make(2025, 7, 1, 10), -600},
      {"south: last summer minute", sydney, Utc(2025, 4, 5, 15, 59), Make(2025, 4, 6, 2, 59), -660},
      {"south: back to winter", sydney, Utc(2025, 4, 5, 16), Make(2025, 4, 6, 2), -600},
      {"quoted name, half-hour offset, no daylight", "<+0530>-5:30", Utc(2025, 6, 1), Make(2025, 6, 1, 5, 30), -330},
      {"UTC", "UTC0", Utc(2040, 2, 29, 12), Make(2040, 2, 29, 12), 0},
      {"Julian dates and a time past 24h: daylight all year", "WART4WARST,J1/0,J365/25", Utc(2025, 7, 1, 12),
       Make(2025, 7, 1, 9), 180},
      {"zero-based day: 29 Feb counts in a leap year", "XST3XDT,59/0,300/0", Utc(2024, 2, 29, 3),
       Make(2024, 2, 29, 1), 120},
      {"zero-based day: 1 Mar in a common year", "XST3XDT,59/0,300/0", Utc(2025, 2, 28, 3), Make(2025, 2, 28, 0),
       180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const auto zone = TimeZone::FromPosix(c.rule);
    ASSERT_TRUE(zone.has_value()) << c.rule;
    ExpectSameMoment(FromTicks(zone->UtcToLocal(c.utc)), c.local);
    // The bias is UTC minus local time, so its sign is opposite to the shift: 12:00 UTC read as
    // 13:00 gives -60.
    EXPECT_EQ(zone->BiasMinutesAt(c.utc), c.bias);
  }
}

TEST(TimeZone, LocalToUtcAroundTheChanges) {
  const auto cet = TimeZone::FromPosix("CET-1CEST,M3.5.0,M10.5.0/3");
  ASSERT_TRUE(cet);
  struct Case {
    const char* why;
    std::int64_t local;
    std::int64_t utc;
  };
  // On 30 March 02:30 does not exist; with the standard offset of one hour it becomes 01:30 UTC.
  // On 26 October 02:30 comes twice, and the daylight offset of two hours gives the first one,
  // 00:30 UTC.
  const Case cases[] = {
      {"summer", Utc(2025, 7, 1, 12), Utc(2025, 7, 1, 10)},
      {"winter", Utc(2025, 12, 1, 12), Utc(2025, 12, 1, 11)},
      {"skipped hour is read as standard time", Utc(2025, 3, 30, 2, 30), Utc(2025, 3, 30, 1, 30)},
      {"repeated hour is read as its first, daylight, occurrence", Utc(2025, 10, 26, 2, 30),
       Utc(2025, 10, 26, 0, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(cet->LocalToUtc(c.local), c.utc);
  }
}

TEST(TimeZone, RefusesMalformedRules) {
  const char* bad[] = {
      "",                              // nothing
      "CET",                           // no offset
      "C-1",                           // name too short
      "CET25",                         // offset beyond 24 hours
      "CET-1CEST,M3.5.0",              // one date only
      "CET-1CEST,M13.1.0,M10.5.0",     // month 13
      "CET-1CEST,M3.6.0,M10.5.0",      // week 6
      "CET-1CEST,M3.5.7,M10.5.0",      // weekday 7
      "CET-1CEST,J0,J300",             // Julian day 0
      "CET-1CEST,M3.5.0,M10.5.0/3x",   // trailing text
      "CET-1CEST,M3.5.0,M10.5.0/168",  // change time beyond 167 hours
      "<AB>1",                         // quoted name too short
      "<A B>1",                        // blank in a quoted name
  };
  // A malformed rule gives no zone at all, even when its beginning could be read.
  for (const char* rule : bad) EXPECT_FALSE(TimeZone::FromPosix(rule).has_value()) << '"' << rule << '"';
}

TEST(TimeZone, WindowsRecordRoundTrip) {
  const auto cet = TimeZone::FromPosix("CET-1CEST,M3.5.0,M10.5.0/3");
  ASSERT_TRUE(cet);
  TIME_ZONE_INFORMATION info{};
  cet->ToInformation(&info);
  EXPECT_EQ(info.Bias, -60);
  EXPECT_EQ(info.StandardBias, 0);
  // Added to Bias, not used in its place: -60 + -60 = -120 minutes in summer.
  EXPECT_EQ(info.DaylightBias, -60);
  EXPECT_EQ(info.StandardName[0], u'C');
  EXPECT_EQ(std::u16string(info.DaylightName), u"CEST");
  // With year 0 the record describes a yearly rule: wDay is the week of the month, 5 meaning the
  // last, and wDayOfWeek the day in it. This is M3.5.0 in another form.
  EXPECT_EQ(info.DaylightDate.wYear, 0);
  EXPECT_EQ(info.DaylightDate.wMonth, 3);
  EXPECT_EQ(info.DaylightDate.wDay, 5);
  EXPECT_EQ(info.DaylightDate.wDayOfWeek, 0);
  EXPECT_EQ(info.DaylightDate.wHour, 2);
  EXPECT_EQ(info.StandardDate.wMonth, 10);
  EXPECT_EQ(info.StandardDate.wHour, 3);

  const SYSTEMTIME summerUtc = Make(2025, 8, 10, 23, 15);
  SYSTEMTIME local{};
  ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(&info, &summerUtc, &local));
  // 23:15 UTC plus two hours passes midnight, so the date and the weekday, here Monday, have to
  // change as well.
  ExpectSameMoment(local, Make(2025, 8, 11, 1, 15));
  EXPECT_EQ(local.wDayOfWeek, 1);
  SYSTEMTIME back{};
  ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(&info, &local, &back));
  ExpectSameMoment(back, summerUtc);

  // A record with no daylight time, and one in absolute form.
  TIME_ZONE_INFORMATION fixed{};
  // The change dates stay zero, which means no daylight time: 23:15 less 300 minutes is 18:15,
  // even in August.
  fixed.Bias = 300;
  ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(&fixed, &summerUtc, &local));
  ExpectSameMoment(local, Make(2025, 8, 10, 18, 15));
  TIME_ZONE_INFORMATION absolute = info;
  // A year other than 0 makes wDay a plain day of the month, here 1 April at 02:00. The checks use
  // 2031, so the dates have to apply in years other than the one in the record.
  absolute.DaylightDate = Make(1, 4, 1, 2);
  absolute.StandardDate = Make(1, 9, 30, 3);
  const auto zone = TimeZone::FromInformation(absolute);
  ASSERT_TRUE(zone);
  EXPECT_EQ(zone->BiasMinutesAt(Utc(2031, 3, 31, 12)), -60);
  EXPECT_EQ(zone->BiasMinutesAt(Utc(2031, 4, 1, 12)), -120);
  absolute.DaylightDate.wMonth = 13;
  EXPECT_FALSE(TimeZone::FromInformation(absolute).has_value());
}

class ProcessTimeTest : public ::testing::Test {
 protected:
  // The zone is set for the whole process, so it would carry over into later tests if it were not
  // cleared here.
  void TearDown() override { SetProcessTimeZone(std::nullopt); }
  TestClock clock{Utc(2025, 7, 1, 10, 30)};
  ScopedClock installed{clock};
};

TEST_F(ProcessTimeTest, LocalTimeFollowsTheProcessZoneAndTheTestClock) {
  SetProcessTimeZone(TimeZone::FromPosix("CET-1CEST,M3.5.0,M10.5.0/3"));
  SYSTEMTIME utc{};
  SYSTEMTIME local{};
  GetSystemTime(&utc);
  GetLocalTime(&local);
  ExpectSameMoment(utc, Make(2025, 7, 1, 10, 30));
  ExpectSameMoment(local, Make(2025, 7, 1, 12, 30));
  EXPECT_EQ(local.wDayOfWeek, 2);
  TIME_ZONE_INFORMATION info{};
  EXPECT_EQ(GetTimeZoneInformation(&info), TIME_ZONE_ID_DAYLIGHT);
  // Moving the clock is enough to change the answer: the zone stays set, and its rule is applied
  // to the current time on each call.
  clock.SetUtcNow(Utc(2025, 12, 24, 18));
  EXPECT_EQ(GetTimeZoneInformation(&info), TIME_ZONE_ID_STANDARD);

  // A winter file time read in summer keeps winter time: the rule of its own date decides.
  clock.SetUtcNow(Utc(2025, 7, 1));
  const FILETIME winter = TicksToFileTime(Utc(2025, 1, 10, 8));
  FILETIME localWinter{};
  ASSERT_TRUE(FileTimeToLocalFileTime(&winter, &localWinter));
  EXPECT_EQ(FileTimeToTicks(localWinter), Utc(2025, 1, 10, 9));
  FILETIME again{};
  ASSERT_TRUE(LocalFileTimeToFileTime(&localWinter, &again));
  EXPECT_EQ(FileTimeToTicks(again), Utc(2025, 1, 10, 8));

  // A zone without daylight time reports UNKNOWN rather than STANDARD.
  SetProcessTimeZone(TimeZone::FromPosix("UTC0"));
  TIME_ZONE_INFORMATION none{};
  EXPECT_EQ(GetTimeZoneInformation(&none), TIME_ZONE_ID_UNKNOWN);
}

TEST_F(ProcessTimeTest, EnvironmentZoneFromRuleStringOrZoneFile) {
  struct Case {
    const char* tz;
    int bias;  // at 2025-07-01 10:30 UTC
  };
  const Case cases[] = {
      {"EST5EDT,M3.2.0,M11.1.0", 240},
      {"", 0},                          // empty TZ: UTC
      {":No/Such/Zone", 0},             // unreadable zone file: UTC
      {"Definitely not a rule", 0},
  };
  const testing::ScopedEnv restored("TZ", nullptr);  // every change below is undone at the end
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz);
    // No zone is set in this test, so the process zone comes from TZ. It must be read anew after
    // each change; a value kept from the case before would fail the next one.
    setenv("TZ", c.tz, 1);
    TIME_ZONE_INFORMATION info{};
    GetTimeZoneInformation(&info);
    EXPECT_EQ(ProcessTimeZone().BiasMinutesAt(clock.UtcNow()), c.bias);
  }
  // A zone file's closing rule string, as a version 2 file carries it.
  const std::string path = std::string(std::getenv("HOME")) + "/Zone";
  {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // The rule stands between the last two line breaks. The content has zero bytes in it, so its
    // length comes from sizeof, less one for the closing zero, since strlen would stop after
    // "TZif2".
    const char content[] = "TZif2\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\nCET-1CEST,M3.5.0,M10.5.0/3\n";
    std::fwrite(content, 1, sizeof(content) - 1, file);
    std::fclose(file);
  }
  // The leading colon marks the rest as the path of a zone file and not as a rule.
  setenv("TZ", (":" + path).c_str(), 1);
  EXPECT_EQ(ProcessTimeZone().BiasMinutesAt(clock.UtcNow()), -120);
}

TEST(TimeZone, SystemZoneFileWhenInstalled) {
  // The database is not installed everywhere, so a missing file skips the test instead of failing
  // it.
  const auto berlin = TimeZone::FromZoneFile("/usr/share/zoneinfo/Europe/Berlin");
  if (!berlin) GTEST_SKIP() << "no time-zone database (/usr/share/zoneinfo/Europe/Berlin) on this machine";
  EXPECT_EQ(berlin->StandardName(), "CET");
  EXPECT_EQ(berlin->BiasMinutesAt(Utc(2025, 7, 1)), -120);
  EXPECT_EQ(berlin->BiasMinutesAt(Utc(2025, 1, 1)), -60);
}

}  // namespace
}  // namespace marvek
