/*
 * Tests two converters. The GPS one maps a week number and seconds of the week to a day number
 * counted from 30 December 1899 and back, using a start date to settle which 1024-week cycle a
 * short week number belongs to; tables cover the limits and a seeded random test compares it with
 * std::chrono. The enum one keeps an ordered table of values and texts, read back through
 * SAFEARRAYs and used for formatting and parsing.
 */
#include "components/quantix/engine/GpsEnumEngines.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "components/quantix/objects/Converters.h"
#include "components/quantix/tests/QuantixTestSupport.h"
#include "platform/com/ComObject.h"

namespace quantix {
namespace {

using marvek::com::ComPtr;
using quantix::testing::Take;

TEST(GpsDateTime, ToDate) {
  struct Case {
    const char* what;
    double start;
    LONG weeks;
    double seconds;
    double date;
    bool success;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 29226 is the epoch's day number and a cycle is 1024 * 7 = 7168 days. Week 5 alone gives 29226
  // + 35 = 29261, before the start date 36394, so one cycle is added and 36429 results. Minus one
  // second borrows a week: 99 weeks and 604799 s. Rows that fail still state a date, because the
  // engine writes one then too.
  const Case cases[] = {
      {"the epoch", 0, 0, 0, 29226.0, true},
      {"week 1024", 0, 1024, 0, 36394.0, true},
      {"one cycle added", 36394.0, 5, 0, 36429.0, true},
      {"exactly a week is not folded", 0, 100, 604800, 29226.0 + 101 * 7, true},
      {"a second more folds", 0, 100, 604801, 29226.0 + 101 * 7 + 1.0 / 86400, true},
      {"minus one second", 0, 100, -1, 29226.0 + 99 * 7 + 604799.0 / 86400, true},
      {"minus one week", 0, 100, -604800, 29226.0 + 99 * 7, true},
      {"week 10240", 0, 10240, 0, 29226.0 + 71680, false},
      // Fifty cycles that do not reach the start date are no answer.
      {"a start date past fifty cycles", 29226.0 + 51 * 7168.0, 0, 0, 29226.0 + 50 * 7168.0, false},
      {"seconds not a number", 0, 0, nan, 0, false},
      {"seconds infinite", 0, 0, INFINITY, 0, false},
      {"seconds far too many", 0, 0, 1e300, 29226.0 + std::floor(1e300 / 604800) * 7, false},
      {"weeks at the limit of a long", 0, std::numeric_limits<LONG>::max(), 604801,
       29226.0 + (std::numeric_limits<LONG>::max() + 1.0) * 7 + 1.0 / 86400, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GpsDateTimeEngine e;
    e.put_StartDate(c.start);
    double date = -1;
    // 7 is neither VARIANT_TRUE nor VARIANT_FALSE, so a success row passes only when the engine
    // sets the flag itself.
    VARIANT_BOOL success = 7;
    ASSERT_EQ(e.ConvertGPSToDate(c.weeks, c.seconds, &date, &success), S_OK);
    EXPECT_EQ(success == VARIANT_TRUE, c.success);
    EXPECT_DOUBLE_EQ(date, c.date);
  }
}

TEST(GpsDateTime, FromDate) {
  struct Case {
    const char* what;
    double start;
    double date;
    LONG weeks;
    double seconds;
    bool success;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Day 0 lies 29226 days before the epoch. Weeks round down, to -4176, which is 29232 days, and
  // the 6 days left over are 518400 seconds, so the seconds stay non-negative. From a start date
  // of 0, day 71680 is exactly 10 * 7168 and already refused.
  const Case cases[] = {
      {"noon of the epoch", 0, 29226.5, 0, 43200, true},
      {"before the epoch", 0, 0.0, -4176, 518400, true},
      {"ten cycles after the start", 0, 71680.0, 0, 0, false},
      {"before the start", 100, 50, 0, 0, false},
      {"not a number", 0, nan, 0, 0, false},
      {"a start date not a number", nan, 29226.5, 0, 0, false},
      {"weeks past a long", -1e300, 1e300 * 0.5, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GpsDateTimeEngine e;
    e.put_StartDate(c.start);
    // Refused rows expect zeros, so the 99s prove that both outputs are cleared.
    LONG weeks = 99;
    double seconds = 99;
    VARIANT_BOOL success = 7;
    ASSERT_EQ(e.ConvertDateToGPS(c.date, &weeks, &seconds, &success), S_OK);
    EXPECT_EQ(success == VARIANT_TRUE, c.success);
    EXPECT_EQ(weeks, c.weeks);
    EXPECT_NEAR(seconds, c.seconds, 1e-6);
  }
}

// The GPS calendar from the civil one: weeks and seconds of the week from 6 January 1980.
TEST(GpsDateTime, AgreesWithTheCivilCalendar) {
  using namespace std::chrono;
  const sys_days epoch = year{1980} / January / 6;
  const sys_days dateZero = year{1899} / December / 30;
  std::mt19937 random(1980);
  std::uniform_int_distribution<int> days(0, 7168 * 3);
  std::uniform_int_distribution<int> second(0, 86399);
  for (int i = 0; i < 10000; ++i) {
    // The local days hides std::chrono::days, hence the full name. Its range of 0 to 21504 spans
    // three cycles.
    const sys_seconds when = sys_seconds(epoch) + std::chrono::days(days(random)) + seconds(second(random));
    const double date = duration<double, std::ratio<86400>>(when - sys_seconds(dateZero)).count();
    const auto sinceEpoch = when - sys_seconds(epoch);
    const LONG week = static_cast<LONG>(floor<weeks>(sinceEpoch).count());
    const double secondOfWeek = static_cast<double>((sinceEpoch - floor<weeks>(sinceEpoch)).count());
    GpsDateTimeEngine e;
    // The start date falls 0 to 999 days before the date, less than one cycle of 7168 days, so w %
    // 1024 below has just one matching date.
    e.put_StartDate(date - days(random) % 1000);
    LONG w = 0;
    double s = 0;
    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(e.ConvertDateToGPS(date, &w, &s, &ok), S_OK);
    ASSERT_TRUE(ok);
    EXPECT_EQ(w, week);
    EXPECT_NEAR(s, secondOfWeek, 1e-3);
    double back = 0;
    ASSERT_EQ(e.ConvertGPSToDate(w % 1024, s, &back, &ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(back, date, 1e-8);  // the cycle resolved against the start date
  }
  struct Week {
    LONG number;
    double date;
  };
  // Week numbers of 1024 and up are taken whole here, with no start date set: 29226 + 3072 * 7 =
  // 50730.
  for (const Week& w : {Week{0, 29226}, Week{1024, 36394}, Week{2048, 43562}, Week{3072, 50730}}) {
    GpsDateTimeEngine e;
    double date = 0;
    VARIANT_BOOL ok = VARIANT_FALSE;
    e.ConvertGPSToDate(w.number, 0, &date, &ok);
    EXPECT_EQ(date, w.date);
  }
}

// The caller keeps the VARIANT and must still clear it, since SafeArrayGetElement hands out a copy
// of each string. An empty array has an upper bound of -1, so the loop does not run.
std::vector<std::u16string> Strings(const VARIANT& v) {
  std::vector<std::u16string> out;
  LONG low = 0, high = -1;
  SafeArrayGetLBound(v.parray, 1, &low);
  SafeArrayGetUBound(v.parray, 1, &high);
  EXPECT_EQ(low, 0);
  for (LONG i = low; i <= high; ++i) {
    BSTR text = nullptr;
    SafeArrayGetElement(v.parray, &i, &text);
    out.push_back(Take(text));
  }
  return out;
}

// Needs an array of LONG, as each element is copied into a LONG without a look at v.vt.
std::vector<LONG> Values(const VARIANT& v) {
  std::vector<LONG> out;
  LONG low = 0, high = -1;
  SafeArrayGetLBound(v.parray, 1, &low);
  SafeArrayGetUBound(v.parray, 1, &high);
  for (LONG i = low; i <= high; ++i) {
    LONG value = 0;
    SafeArrayGetElement(v.parray, &i, &value);
    out.push_back(value);
  }
  return out;
}

TEST(EnumConverter, EntriesTextsAndValues) {
  ComPtr<IEnumConverter> e;
  ASSERT_EQ(CreateEnumConverter(nullptr, IEnumConverter::iid, e.PutVoid()), S_OK);
  VARIANT v;
  ASSERT_EQ(e->get_EnumStrings(&v), S_OK);
  EXPECT_EQ(v.vt, VT_ARRAY | VT_BSTR);
  EXPECT_TRUE(Strings(v).empty());
  // Each getter overwrites v, so the array from the last one has to be cleared first.
  VariantClear(&v);
  EXPECT_EQ(e->Add(1, const_cast<BSTR>(u"x")), S_OK);
  EXPECT_EQ(e->Add(2, const_cast<BSTR>(u"y")), S_OK);
  EXPECT_EQ(e->Add(1, const_cast<BSTR>(u"z")), S_OK);  // moves to the end
  EXPECT_EQ(e->Add(3, nullptr), E_INVALIDARG);
  ASSERT_EQ(e->get_EnumValues(&v), S_OK);
  EXPECT_EQ(v.vt, VT_ARRAY | VT_I4);
  EXPECT_EQ(Values(v), (std::vector<LONG>{2, 1}));
  VariantClear(&v);
  ASSERT_EQ(e->get_EnumStrings(&v), S_OK);
  EXPECT_EQ(Strings(v), (std::vector<std::u16string>{u"y", u"z"}));
  VariantClear(&v);

  BSTR text = nullptr;
  EXPECT_EQ(e->Format(7, &text), E_INVALIDARG);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(e->Remove(7), E_INVALIDARG);
  ASSERT_EQ(e->Format(2, &text), S_OK);
  EXPECT_EQ(Take(text), u"y");
}

TEST(EnumConverter, Parsing) {
  ComPtr<IEnumConverter> e;
  ASSERT_EQ(CreateEnumConverter(nullptr, IEnumConverter::iid, e.PutVoid()), S_OK);
  e->Add(0, const_cast<BSTR>(u"Off"));
  e->Add(1, const_cast<BSTR>(u"On"));
  e->Add(2, const_cast<BSTR>(u"on"));  // the same text: the first added wins
  e->Add(3, const_cast<BSTR>(u""));
  struct Case {
    const char16_t* text;
    bool success;
    LONG value;
  };
  // Text is trimmed and matched whole without regard to case: "  ON " finds 1, ahead of the later
  // entry 2, while "O" and "On x" match nothing. Blank input trims to the empty text of entry 3. A
  // miss returns S_OK with value 0, not the -1 set below.
  const Case cases[] = {
      {u"  ON ", true, 1}, {u"On x", false, 0}, {u"off", true, 0}, {u"", true, 3}, {u"   ", true, 3}, {u"O", false, 0},
  };
  for (const Case& c : cases) {
    BSTR text = SysAllocString(c.text);
    LONG value = -1;
    VARIANT_BOOL success = VARIANT_FALSE;
    ASSERT_EQ(e->Parse(text, &value, &success), S_OK);
    SysFreeString(text);
    EXPECT_EQ(success == VARIANT_TRUE, c.success) << "\"" << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)) << "\"";
    EXPECT_EQ(value, c.value);
  }
  ComPtr<IEnumConverter> clone;
  ASSERT_EQ(e->Clone(clone.Put()), S_OK);
  // Removing from the clone must leave the original's table as it was, which formatting 1 then
  // shows.
  clone->Remove(1);
  BSTR text = nullptr;
  ASSERT_EQ(e->Format(1, &text), S_OK);
  EXPECT_EQ(Take(text), u"On");
}

}  // namespace
}  // namespace quantix
