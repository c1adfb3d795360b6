/*
 * Checks the date engine directly, without a COM object around it: formatting by mask, parsing,
 * splitting a DATE into its parts and joining them again. A DATE counts days from 30 December 1899
 * and its fraction is the time of day, which runs forward even when the number is negative. Fixed
 * tables cover the edge cases, a run over the whole range compares the engine with the C++
 * calendar, and random dates are written and read back. Most expected dates in the parsing table
 * come from the engine's own ConvertToDate, which the calendar run verifies separately.
 */
#include "components/quantix/engine/DateTimeEngine.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "components/quantix/objects/Converters.h"
#include "components/quantix/tests/QuantixTestSupport.h"
#include "platform/core/CString.h"

namespace quantix {
namespace {

using quantix::testing::Take;
using DateSetup = std::function<void(DateTimeEngine&)>;

std::string Format(DateTimeEngine& e, double date) {
  BSTR text = nullptr;
  // Failure becomes a text of its own, so the table can expect it like any other output.
  if (FAILED(e.Format(date, &text))) return "<failed>";
  return marvek::Utf16ToUtf8(Take(text));
}

std::optional<double> Parse(DateTimeEngine& e, const char16_t* text) {
  BSTR b = SysAllocString(text);
  double date = -1;
  VARIANT_BOOL success = VARIANT_FALSE;
  // Refused text is still S_OK; the refusal is in the flag and comes back as an empty optional.
  EXPECT_EQ(e.Parse(b, &date, &success), S_OK);
  SysFreeString(b);
  if (!success) return std::nullopt;
  return date;
}

DateSetup Mask(const char16_t* mask) {
  // Only the pointer is captured, so the mask must outlive the returned setup, as string literals
  // do.
  return [=](DateTimeEngine& e) { e.put_CustomMask(mask); };
}

// Names are given as one text with a line break between them, Sunday and January first. A new
// engine has none, which is why the long mask without this call writes ",15  2023".
void English(DateTimeEngine& e) {
  e.put_FullDayNames(u"Sunday\nMonday\nTuesday\nWednesday\nThursday\nFriday\nSaturday");
  e.put_AbbrevDayNames(u"Sun\nMon\nTue\nWed\nThu\nFri\nSat");
  e.put_FullMonthNames(u"January\nFebruary\nMarch\nApril\nMay\nJune\nJuly\nAugust\nSeptember\nOctober\nNovember\nDecember");
  e.put_AbbrevMonthNames(u"Jan\nFeb\nMar\nApr\nMay\nJun\nJul\nAug\nSep\nOct\nNov\nDec");
}

TEST(DateTimeEngine, Formatting) {
  struct Case {
    const char* what;
    DateSetup setup;
    double date;
    const char* expected;
  };
  const double noon = 45000.5;  // 15 March 2023
  // The day-of-year rows depend on the leap year: 45352 is 1 March 2024, so 31 + 29 + 1 gives 61,
  // while 45291 is 31 December 2023 and gives 365. In masks, a doubled quote inside quoted text
  // stands for one quote, and an unclosed quote runs to the end.
  const Case cases[] = {
      {"default mask", [](DateTimeEngine&) {}, noon, "15/03/23 12:00:00 PM"},
      {"long mask without names", [](DateTimeEngine& e) { e.put_Mask(qtxLongDateMask); }, noon, ",15  2023"},
      {"long mask with names", [](DateTimeEngine& e) {
         English(e);
         e.put_Mask(qtxLongDateMask);
       },
       noon, "Wednesday,15 March 2023"},
      {"h at midnight", Mask(u"h tt"), 45000.0, "12 AM"},
      {"h at noon", Mask(u"h tt"), noon, "12 PM"},
      {"h at 13", Mask(u"h t"), 45000.0 + 13.0 / 24, "1 P"},
      {"H and n", Mask(u"HH:mm:ss.nnn"), 45000.0 + (13 * 3600 + 5 * 60 + 9.25) / 86400, "13:05:09.250"},
      {"years", Mask(u"yyy y yy"), noon, "2023 23 23"},
      {"a year 2005", Mask(u"yy"), 38353.0, "05"},
      {"quotes", Mask(u"'o''clock' h"), noon, "o'clock 12"},
      {"an empty quoted text", Mask(u"''d"), noon, "15"},
      {"an unclosed quote", Mask(u"d 'rest"), noon, "15 rest"},
      {"Julian day, leap year", [](DateTimeEngine& e) { e.put_OutputJulianDays(VARIANT_TRUE); }, 45352.0, "61"},
      {"Julian day, common year", [](DateTimeEngine& e) { e.put_OutputJulianDays(VARIANT_TRUE); }, 45291.0, "365"},
      {"not finite", [](DateTimeEngine&) {}, INFINITY, "<failed>"},
      {"out of range", [](DateTimeEngine&) {}, 2958466.0, "<failed>"},
      {"no mask", [](DateTimeEngine& e) { e.put_CustomMask(nullptr); }, noon, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DateTimeEngine e;
    c.setup(e);
    EXPECT_EQ(Format(e, c.date), c.expected);
  }
}

TEST(DateTimeEngine, SettingsAndConversions) {
  DateTimeEngine e;
  EXPECT_EQ(e.put_DefaultDateTime(2958465.0), S_OK);
  // One day past 31 December 9999, the last day accepted.
  EXPECT_EQ(e.put_DefaultDateTime(2958466.0), E_INVALIDARG);
  EXPECT_EQ(e.put_DefaultDateTime(NAN), E_INVALIDARG);
  // The window spans a hundred years up to this maximum. With 199 it starts at 100, the first year
  // of the range; 198 would reach back to 99.
  EXPECT_EQ(e.put_TwoDigitYearMax(198), E_INVALIDARG);
  EXPECT_EQ(e.put_TwoDigitYearMax(199), S_OK);
  EXPECT_EQ(e.put_Mask(3), E_INVALIDARG);
  EXPECT_EQ(e.put_DateSeparator(u""), E_INVALIDARG);
  double date = 0;
  EXPECT_EQ(e.ConvertToDate(2023, 2, 29, 0, 0, 0, 0, &date), E_INVALIDARG);
  // Hour 24 is refused here, although the parser accepts the text 24:00.
  EXPECT_EQ(e.ConvertToDate(2023, 1, 1, 24, 0, 0, 0, &date), E_INVALIDARG);
  ASSERT_EQ(e.ConvertToDate(2024, 2, 29, 0, 0, 0, 0, &date), S_OK);
  EXPECT_EQ(date, 45351.0);
  ASSERT_EQ(e.put_AbbrevDayNames(u"a\r\nb\nc\n\n"), S_OK);
  BSTR text = nullptr;
  e.get_AbbrevDayNames(&text);
  // A carriage return with its line feed counts as one break, and the list is filled with empty
  // names up to seven, hence six breaks.
  EXPECT_EQ(Take(text), u"a\nb\nc\n\n\n\n");

  struct Split {
    const char* what;
    double date;
    // The day of the week runs from 1 for Sunday to 7 for Saturday.
    LONG dow, year, month, day, hour, minute, second, ms;
  };
  // The day is the part before the point and the time is added to it: -1.25 is 29 December plus a
  // quarter day, so 06:00. Times round to the nearest millisecond and may carry into the next day:
  // 0.999999997 is 86399999.74 ms, which becomes midnight of the 31st, while 0.99999999 is
  // 86399999.14 ms and stays at 23:59:59.999.
  const Split splits[] = {
      {"a negative DATE", -1.25, 6, 1899, 12, 29, 6, 0, 0, 0},
      {"half a millisecond before midnight", 0.999999997, 1, 1899, 12, 31, 0, 0, 0, 0},
      {"a millisecond before midnight", 0.99999999, 7, 1899, 12, 30, 23, 59, 59, 999},
      // Negative DATEs within half a millisecond of the midnight that ends their day.
      {"-1.9999999999", -1.9999999999, 7, 1899, 12, 30, 0, 0, 0, 0},
      {"-0.9999999999", -0.9999999999, 1, 1899, 12, 31, 0, 0, 0, 0},
      {"the first day", -657434.0, 6, 100, 1, 1, 0, 0, 0, 0},
      {"the last day", 2958465.0, 6, 9999, 12, 31, 0, 0, 0, 0},
      // Every time of the first and the last day, as ConvertToDate makes them.
      {"the first day's last millisecond", -657434.9999999885, 6, 100, 1, 1, 23, 59, 59, 999},
      {"the last day's last millisecond", 2958465.9999999884, 6, 9999, 12, 31, 23, 59, 59, 999},
  };
  for (const Split& s : splits) {
    SCOPED_TRACE(s.what);
    LONG v[8] = {};
    ASSERT_EQ(e.ConvertFromDate(s.date, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]), S_OK);
    EXPECT_EQ(std::vector<LONG>(v, v + 8),
              (std::vector<LONG>{s.dow, s.year, s.month, s.day, s.hour, s.minute, s.second, s.ms}));
  }
  LONG v[8] = {};
  // The first lies a whole day before the range. Doubles of this size are about 4.7e-10 apart, so
  // the last literal is stored as 2958466, already past the last day.
  for (double outside : {-657435.0, 2958466.0, 2958465.9999999999})
    EXPECT_EQ(e.ConvertFromDate(outside, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]), E_INVALIDARG)
        << outside;
  // What Parse gives on the first day, Format writes.
  DateTimeEngine parser;
  ASSERT_EQ(parser.put_CustomMask(u"dd/MM/yyyy HH:mm"), S_OK);
  const std::optional<double> first = Parse(parser, u"01/01/0100 02:00");
  ASSERT_TRUE(first.has_value());
  // The two hours are subtracted because the day number is negative. The result is below -657434
  // yet still on the first day, so a range check has to allow for the fraction.
  EXPECT_NEAR(*first, -657434.0 - 2.0 / 24, 1e-9);
  const std::string written = Format(parser, *first);
  ASSERT_NE(written, "<failed>");
  const std::u16string again = marvek::Utf8ToUtf16(written);
  EXPECT_EQ(Parse(parser, again.c_str()), first) << written;
}

// Every day from 1 January 100 to 31 December 9999, and the milliseconds round midnight on both
// sides of the zero DATE, against the civil calendar of the C++ library.
TEST(DateTimeEngine, AgreesWithTheCivilCalendar) {
  using namespace std::chrono;
  DateTimeEngine e;
  // Day zero of the DATE count; adding d days gives the calendar's independent answer.
  const sys_days zero = year{1899} / December / 30;
  int wrong = 0;
  for (long d = -657434; d <= 2958465 && wrong < 10; ++d) {
    const year_month_day ymd{zero + days(d)};
    const weekday wd{zero + days(d)};
    LONG v[8] = {};
    ASSERT_EQ(e.ConvertFromDate(static_cast<double>(d), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]), S_OK);
    double back = 0;
    e.ConvertToDate(v[1], v[2], v[3], 0, 0, 0, 0, &back);
    // c_encoding numbers Sunday as 0, hence the 1 added. The counter is raised only when a part
    // differs, and the loop stops after ten such days.
    if ((v[0] != static_cast<LONG>(wd.c_encoding()) + 1 || v[1] != static_cast<int>(ymd.year()) ||
         v[2] != static_cast<LONG>(static_cast<unsigned>(ymd.month())) ||
         v[3] != static_cast<LONG>(static_cast<unsigned>(ymd.day())) || back != d) &&
        ++wrong <= 10) {
      ADD_FAILURE() << "day " << d;
    }
  }
  for (long d : {-2L, -1L, 0L, 1L}) {
    for (long ms : {0L, 1L, 499L, 500L, 86399499L, 86399500L, 86399999L}) {
      for (int side : {1, -1}) {
        // From day zero on, a time is only ever added to the day number.
        if (side == -1 && d >= 0) continue;
        const double date = d + side * ms / 86400000.0;
        LONG v[8] = {};
        ASSERT_EQ(e.ConvertFromDate(date, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]), S_OK);
        // The instant the DATE stands for, to the millisecond: its day, plus or minus the time.
        const long whole = static_cast<long>(std::trunc(date));
        const double fraction = std::fabs(date - whole);
        const auto msRounded = static_cast<long>(std::floor(fraction * 86400000 + 0.5));
        const sys_time<milliseconds> instant = sys_time<milliseconds>(zero + days(whole)) + milliseconds(msRounded);
        // These instants lie before 1970 and are negative, so a plain cast to days would round up
        // to the following day.
        const auto day = floor<days>(instant);
        const hh_mm_ss<milliseconds> time{instant - day};
        const year_month_day ymd{day};
        EXPECT_EQ(v[3], static_cast<LONG>(static_cast<unsigned>(ymd.day()))) << date;
        EXPECT_EQ(v[4], time.hours().count()) << date;
        EXPECT_EQ(v[7], time.subseconds().count()) << date;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(DateTimeEngine, Parsing) {
  struct Case {
    const char16_t* text;
    DateSetup setup;
    std::optional<double> date;
  };
  // Parts left out are midnight, and the result code is ignored, so arguments must form a valid
  // date.
  auto at = [](int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    DateTimeEngine e;
    double date = 0;
    e.ConvertToDate(y, m, d, h, mi, s, 0, &date);
    return date;
  };
  const DateSetup dmy = Mask(u"dd/MM/yy");
  const DateSetup lenient = [](DateTimeEngine& e) { e.put_LenientParsing(VARIANT_TRUE); };
  // A new engine reads 79 as 2079 and 80 as 1980. Parts the text does not give come from the
  // default date, here 1 December 1904, so a time alone lands on that day. 24:00 is midnight at
  // the start of that same day, not of the next.
  const Case cases[] = {
      {u"05/11/79", dmy, at(2079, 11, 5)},
      {u"05/11/80", dmy, at(1980, 11, 5)},
      {u"5/1/3", dmy, at(2003, 1, 5)},
      {u"31/02/20", dmy, std::nullopt},
      {u"12:30:00 AM", Mask(u"hh:mm:ss tt"), at(1904, 12, 1, 0, 30)},
      {u"13:00:00 PM", Mask(u"hh:mm:ss tt"), std::nullopt},
      {u"01:15:00 PM", Mask(u"hh:mm:ss tt"), at(1904, 12, 1, 13, 15)},
      {u"24:00", Mask(u"HH:mm"), at(1904, 12, 1)},
      {u"25:00", Mask(u"HH:mm"), std::nullopt},
      {u"15/03/23 12:00:00 PM", [](DateTimeEngine&) {}, at(2023, 3, 15, 12)},
      {u"10:30", lenient, std::nullopt},  // 10 the day and 30 the month: refused
      {u"3 march 2021", [](DateTimeEngine& e) {
         English(e);
         e.put_CustomMask(u"dd/MM/yyyy");
         // Lenient parsing lets a month name stand where the mask asks for digits.
         e.put_LenientParsing(VARIANT_TRUE);
       },
       at(2021, 3, 3)},
      {u"Wed 15 Mar 2023", [](DateTimeEngine& e) {
         English(e);
         e.put_CustomMask(u"ddd dd MMM yyyy");
       },
       at(2023, 3, 15)},
      {u"60", [](DateTimeEngine& e) { e.put_ParseJulianDays(VARIANT_TRUE); }, at(1904, 2, 29)},
      {u"60", [](DateTimeEngine& e) {
         e.put_ParseJulianDays(VARIANT_TRUE);
         // The default date supplies the year for a day number: day 60 is 29 February in 1904 but
         // 1 March in 2023.
         e.put_DefaultDateTime(45000.0);
       },
       at(2023, 3, 1)},
      {u"367", [](DateTimeEngine& e) {
         e.put_ParseJulianDays(VARIANT_TRUE);
         // The mask has no day field, so 367 is read as a year and not as a day number.
         e.put_CustomMask(u"yyy");
       },
       at(367, 12, 1)},
      {u"0", [](DateTimeEngine& e) {
         e.put_ParseJulianDays(VARIANT_TRUE);
         // Day numbers start at 1, so 0 is refused.
         e.put_CustomMask(u"d");
       },
       std::nullopt},
      {u"05", Mask(u"'at 'dd"), std::nullopt},
      {u"05", [](DateTimeEngine& e) {
         e.put_CustomMask(u"'at 'dd");
         // Quoted text in the mask must appear in strict input but may be missing in lenient
         // input.
         e.put_LenientParsing(VARIANT_TRUE);
       },
       at(1904, 12, 5)},
      {u"05/11/79 x", dmy, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(marvek::Utf16ToUtf8(c.text));
    DateTimeEngine e;
    c.setup(e);
    const std::optional<double> got = Parse(e, c.text);
    // Stops the test on a difference, so both values exist when they are compared below.
    ASSERT_EQ(got.has_value(), c.date.has_value());
    if (got) {
      EXPECT_NEAR(*got, *c.date, 1e-9);
    }
  }
}

// Random dates written with each mask and read back, strict and lenient, to the mask's
// resolution (two-digit years inside the century window).
TEST(DateTimeEngine, RoundTrips) {
  // The fixed seed gives the same dates on every run with the same library.
  std::mt19937_64 random(2023);
  std::uniform_real_distribution<double> dates(29221.0, 65745.0);  // 1980 to 2079
  const char16_t* masks[] = {u"dd/MM/yy hh:mm:ss tt", u"dd/MM/yyyy", u"dddd,dd MMMM yyyy", u"HH:mm:ss", u"d MMM yyy H:m:s.nnn"};
  int wrong = 0;
  for (int i = 0; i < 10000 && wrong < 10; ++i) {
    DateTimeEngine e;
    English(e);
    const char16_t* mask = masks[i % 5];
    e.put_CustomMask(mask);
    // Five masks against two modes repeat every ten rounds, so every mask is tried both strict and
    // lenient.
    e.put_LenientParsing(i % 2 ? VARIANT_TRUE : VARIANT_FALSE);
    const double date = dates(random);
    BSTR text = nullptr;
    ASSERT_EQ(e.Format(date, &text), S_OK);
    const std::u16string written(text, SysStringLen(text));
    SysFreeString(text);
    const std::optional<double> back = Parse(e, written.c_str());
    LONG v[8], w[8];
    e.ConvertFromDate(date, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
    bool same = back.has_value();
    if (same) {
      e.ConvertFromDate(*back, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5], &w[6], &w[7]);
      // Mask 3 has only a time, masks 1 and 2 only a date. Parts a mask does not write come back
      // from the default date and are not compared.
      const bool hasDate = i % 5 != 3, hasTime = i % 5 == 0 || i % 5 >= 3;
      if (hasDate) same = same && v[1] == w[1] && v[2] == w[2] && v[3] == w[3];
      // The second must be cut, not rounded, where a mask has no milliseconds: 9.7 seconds has to
      // be written as 09 to compare equal.
      if (hasTime) same = same && v[4] == w[4] && v[5] == w[5] && v[6] == w[6];
      if (i % 5 == 4) same = same && v[7] == w[7];
    }
    if (!same && ++wrong <= 10) ADD_FAILURE() << marvek::Utf16ToUtf8(written) << " for " << date;
  }
  EXPECT_EQ(wrong, 0);
}

TEST(DateTimeEngine, RegionalSettings) {
  DateTimeEngine e;
  // The choice of the short mask is made before the load and must survive it, with the mask's text
  // replaced by the loaded one.
  e.put_Mask(qtxShortDateMask);
  ASSERT_EQ(e.LoadRegionalSettings(1031), S_OK);
  EXPECT_EQ(e.LenientParsing(), VARIANT_TRUE);
  BSTR text = nullptr;
  e.get_ShortDateMask(&text);
  EXPECT_EQ(Take(text), u"dd.MM.yyyy");
  EXPECT_EQ(Format(e, 45000.5), "15.03.2023");
  e.get_FullDayNames(&text);
  EXPECT_EQ(Take(text).substr(0, 7), u"Sonntag");
  ASSERT_EQ(e.LoadRegionalSettings(1041), S_OK);
  e.put_Mask(qtxLongDateMask);
  EXPECT_EQ(Format(e, 45000.5), "2023\u5E743\u670815\u65E5");
}

}  // namespace
}  // namespace quantix
