#include "components/quantix/engine/RealEngine.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "components/quantix/engine/TextBuffers.h"
#include "components/quantix/engine/TextScanner.h"
#include "components/quantix/engine/UnitConstants.h"
#include "platform/core/CString.h"
#include "platform/core/locale/LocaleInfo.h"
#include "platform/core/WinErrors.h"
#include "platform/core/locale/LocaleTable.h"

namespace quantix {
namespace {

std::string Format(RealEngine& engine, double value) {
  BSTR text = nullptr;
  const HRESULT hr = engine.Format(value, &text);
  if (FAILED(hr)) return text ? "<text on failure>" : "<failed>";
  std::string out = marvek::Utf16ToUtf8(std::u16string(text, SysStringLen(text)));
  SysFreeString(text);
  return out;
}

struct Parsed {
  HRESULT hr;
  double value;
  bool success;
};

Parsed Parse(RealEngine& engine, const std::u16string& text) {
  BSTR b = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  double value = -99;
  VARIANT_BOOL success = 7;
  const HRESULT hr = engine.Parse(b, &value, &success);
  SysFreeString(b);
  EXPECT_TRUE(success == VARIANT_TRUE || success == VARIANT_FALSE);
  return {hr, value, success == VARIANT_TRUE};
}

using EngineSetup = std::function<void(RealEngine&)>;

TEST(RealEngineFormat, EdgeCases) {
  struct Case {
    const char* what;
    double value;
    EngineSetup setup;
    const char* expected;
  };
  auto places = [](LONG dp, LONG tz = 0, LONG group = 0) {
    return [=](RealEngine& e) {
      e.put_DecimalPlaces(dp);
      e.put_TrailingZeros(tz);
      e.put_GroupingSize(group);
    };
  };
  auto scientific = [](LONG dp) {
    return [=](RealEngine& e) {
      e.put_RealFormat(qtxScientific);
      e.put_DecimalPlaces(dp);
    };
  };
  const EngineSetup defaults = [](RealEngine&) {};
  const Case cases[] = {
      {"zero", 0, defaults, "0"},
      {"a half", 0.5, defaults, "0.5"},
      {"small", 0.001234, defaults, "0.001234"},
      {"negative", -2.5, defaults, "-2.5"},
      {"1e20", 1e20, defaults, "100000000000000000000"},
      {"1e-20", 1e-20, defaults, "0.00000000000000000001"},
      {"fifteen digits", 393622.34930616349, defaults, "393622.349306163"},
      {"two places, grouped", 1234.5, places(2, 0, 3), "1,234.5"},
      {"two places, all zeros", 1234.5, places(2, -1, 3), "1,234.50"},
      {"four trailing zeros", 1234.5, places(2, 4, 3), "1,234.5000"},
      {"rounded zero has no sign", -0.001, places(2), "0"},
      {"rounded zero with zeros", -0.001, places(2, -1), "0.00"},
      {"point zero five", 0.05, places(2), "0.05"},
      {"tie to even, 0.125", 0.125, places(2), "0.12"},
      {"tie to even, 2.5", 2.5, places(0), "2"},
      {"tie to even, 3.5", 3.5, places(0), "4"},
      {"past 10^15 with places", 1234567890123456789.0, places(3), "1234567890123460000"},
      {"leading zeros", 5, [](RealEngine& e) { e.put_LeadingZeros(3); }, "005"},
      {"leading zeros grouped", 5,
       [](RealEngine& e) {
         e.put_LeadingZeros(3);
         e.put_GroupingSize(2);
       },
       "0,05"},
      {"no leading zero", 0.5, [](RealEngine& e) { e.put_LeadingZeros(0); }, ".5"},
      {"zero without leading zero", 0, [](RealEngine& e) { e.put_LeadingZeros(0); }, "0"},
      {"zero, fraction only", 0,
       [](RealEngine& e) {
         e.put_LeadingZeros(0);
         e.put_DecimalPlaces(2);
         e.put_TrailingZeros(2);
       },
       ".00"},
      {"scientific", 12345.678, scientific(2), "1.23e4"},
      {"scientific small", 0.00123, scientific(2), "1.23e-3"},
      {"scientific zero", 0, scientific(2), "0e0"},
      {"scientific ten", 10, scientific(-1), "1e1"},
      {"scientific just below ten", 9.999999999995, scientific(-1), "0.9999999999995e1"},
      {"scientific in parentheses", -12345,
       [](RealEngine& e) {
         e.put_RealFormat(qtxScientific);
         e.put_DecimalPlaces(2);
         e.put_NegativePrefix(u"(");
         e.put_NegativeSuffix(u")");
       },
       "(1.23)e4"},
      {"real format 7 is normal", 12.5, [](RealEngine& e) { e.put_RealFormat(7); }, "12.5"},
      {"affixes", 3,
       [](RealEngine& e) {
         e.put_PositivePrefix(u"<");
         e.put_PositiveSuffix(u">");
       },
       "<3>"},
      {"infinity", INFINITY, defaults, "<failed>"},
      {"not a number", NAN, defaults, "<failed>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RealEngine engine;
    c.setup(engine);
    EXPECT_EQ(Format(engine, c.value), c.expected);
  }
}

TEST(RealEngineParse, EdgeCases) {
  struct Case {
    const char16_t* text;
    EngineSetup setup;
    bool success;
    double value;
  };
  const EngineSetup strict = [](RealEngine&) {};
  const EngineSetup lenient = [](RealEngine& e) { e.put_LenientParsing(VARIANT_TRUE); };
  const EngineSetup parentheses = [](RealEngine& e) {
    e.put_NegativePrefix(u"(");
    e.put_NegativeSuffix(u")");
  };
  const EngineSetup noScientific = [](RealEngine& e) { e.put_ParseScientific(VARIANT_FALSE); };
  const EngineSetup blankGroups = [](RealEngine& e) { e.put_GroupingSeparator(u" "); };
  const EngineSetup blankGroupsLenient = [](RealEngine& e) {
    e.put_GroupingSeparator(u" ");
    e.put_LenientParsing(VARIANT_TRUE);
  };
  const Case cases[] = {
      {u"  12.5  ", strict, true, 12.5},
      {u"12.5x", strict, false, 0},
      {u"1,234.5", strict, true, 1234.5},
      {u"1,2,3", strict, true, 123},
      {u"1,,2", strict, false, 0},
      {u"12,", strict, false, 0},
      {u"1.2.3", strict, false, 0},
      {u".5", strict, true, 0.5},
      {u"5.", strict, true, 5},
      {u".", strict, false, 0},
      {u"1.2,5", strict, false, 0},  // no grouping after the decimal separator
      {u"+7", strict, true, 7},
      {u"-7", strict, true, -7},
      {u"+ 7", strict, false, 0},
      {u"- 7", strict, false, 0},
      {u"7-", strict, false, 0},
      {u"-7", [](RealEngine& e) { e.put_NegativeSign(u"~"); }, true, -7},
      {u"~7", [](RealEngine& e) { e.put_NegativeSign(u"~"); }, true, -7},
      {u"(5)", parentheses, true, -5},
      {u"(5", parentheses, false, 0},
      {u"5)", parentheses, false, 0},
      {u"2e3", strict, true, 2000},
      {u"2E3", strict, true, 2000},
      {u"2e-3", strict, true, 0.002},
      {u"2e+3", strict, true, 2000},
      {u"2 e3", strict, false, 0},
      {u"2 e3", lenient, true, 2000},
      {u"2e 3", lenient, true, 2000},
      {u"2e", strict, false, 0},
      {u"1.15e2", strict, true, 114.99999999999999},
      {u"1e1,0", strict, true, 1e10},  // grouping in the exponent
      {u"2e3", noScientific, false, 0},
      {u"2e3", [](RealEngine& e) {
         e.put_ParseScientific(VARIANT_FALSE);
         e.put_LenientParsing(VARIANT_TRUE);
       },
       false, 0},
      {u"1e400", strict, false, 0},
      {u"1e-400", strict, true, 0},
      {u"1 234", blankGroups, true, 1234},
      {u"1 234", blankGroupsLenient, true, 1234},
      {u"12 ", blankGroups, false, 0},
      {u"12 ", blankGroupsLenient, true, 12},
      {u"", strict, false, 0},
      {u"   ", strict, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(marvek::Utf16ToUtf8(c.text));
    RealEngine engine;
    c.setup(engine);
    const Parsed p = Parse(engine, c.text);
    EXPECT_EQ(p.hr, S_OK);
    EXPECT_EQ(p.success, c.success);
    EXPECT_EQ(p.value, c.value);
  }
  RealEngine engine;
  double value = 5;
  VARIANT_BOOL success = VARIANT_TRUE;
  EXPECT_EQ(engine.Parse(nullptr, &value, &success), S_OK);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(success, VARIANT_FALSE);
}

// Letters of signs and symbols match in either case: by the locale's rules with a locale, the
// ASCII letters alone without one.
TEST(RealEngineParse, CaseByLocale) {
  struct Case {
    LCID locale;
    const char16_t* sign;
    const char16_t* text;
    bool success;
  };
  const Case cases[] = {
      {0, u"x", u"X5", true},         {0, u"\u00E4", u"\u00C45", false}, {1031, u"\u00E4", u"\u00C45", true},
      {1049, u"\u0436", u"\u04165", true}, {0, u"\u0436", u"\u04165", false}, {1033, u"\u03C3", u"\u03A35", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(marvek::Utf16ToUtf8(c.text));
    RealEngine engine;
    if (c.locale) {
      ASSERT_EQ(engine.LoadRegionalSettings(c.locale), S_OK);
    }
    engine.put_NegativeSign(c.sign);
    const Parsed p = Parse(engine, c.text);
    EXPECT_EQ(p.success, c.success);
    if (c.success) {
      EXPECT_EQ(p.value, -5);
    }
  }
  RealEngine engine;
  EXPECT_EQ(Parse(engine, u"2E3").value, 2000);  // the exponent symbol's ASCII capital
}

TEST(TextScanner, MatchKeywords) {
  struct Case {
    const char16_t* text;
    std::vector<const char16_t*> keywords;
    int mode;
    std::vector<bool> flags;
    std::size_t position;
  };
  const Case cases[] = {
      {u"--5", {u"-", u"--"}, 0, {false, true}, 2},
      {u"-5", {u"-", u"--"}, 0, {true, false}, 1},
      {u"-(5", {u"-", u"-(x"}, 0, {false, false}, 0},
      {u"5", {u"-", nullptr}, 0, {false, true}, 0},
      {u"5", {u"-", nullptr}, 1, {false, false}, 0},
      {u"5", {u"-", u""}, 1, {false, true}, 0},
      {u"5", {u"-", u""}, 2, {false, false}, 0},
      {u"AB", {u"ab", u"a"}, 2, {true, false}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(marvek::Utf16ToUtf8(c.text));
    TextScanner scanner(c.text, 0);
    bool flags[4] = {};
    long lengths[4] = {};
    const bool any = scanner.MatchKeywords(c.keywords.data(), flags, lengths, static_cast<int>(c.keywords.size()), c.mode);
    for (std::size_t k = 0; k < c.keywords.size(); ++k) EXPECT_EQ(flags[k], c.flags[k]) << "keyword " << k;
    EXPECT_EQ(any, std::count(c.flags.begin(), c.flags.end(), true) > 0);
    EXPECT_EQ(scanner.Position(), c.position);
  }
}

TEST(TextScanner, RemoveCharAndSkipSpaces) {
  TextScanner scanner(u"1+2+3", 0);
  scanner.RemoveChar(u'+');
  EXPECT_TRUE(scanner.MatchText(u"12+3"));
  TextScanner empty(u"", 0);
  empty.RemoveChar(u'+');
  EXPECT_TRUE(empty.AtEnd());
  TextScanner spaces(u"  \t1", 0);
  spaces.SkipSpaces();
  EXPECT_EQ(spaces.Peek(), u'\t');  // a tab is not skipped
  EXPECT_TRUE(spaces.MatchText(nullptr));
  EXPECT_FALSE(spaces.MatchString(u""));
}

TEST(StringProperties, SplitAndJoinLines) {
  OwnedString slots[3];
  ASSERT_EQ(SplitLines(u"m\r\n\r\nft", slots, 0, 2), S_OK);
  EXPECT_EQ(slots[0], u"m");
  EXPECT_EQ(slots[1], u"ft");
  EXPECT_EQ(slots[2], u"");
  ASSERT_EQ(SplitLines(nullptr, slots, 0, 2), S_OK);
  EXPECT_EQ(slots[0], u"");
  OwnedString joined[3] = {u"a", std::nullopt, u"c"};
  BSTR text = nullptr;
  ASSERT_EQ(JoinLines(joined, 0, 2, &text), S_OK);
  EXPECT_EQ(std::u16string(text, SysStringLen(text)), u"a\n\nc");
  SysFreeString(text);
}

TEST(RealEngineSettings, PutChecksAndGetters) {
  RealEngine e;
  struct Case {
    const char* what;
    std::function<HRESULT()> put;
    HRESULT expected;
  };
  const Case cases[] = {
      {"grouping 10", [&] { return e.put_GroupingSize(10); }, E_INVALIDARG},
      {"grouping 9", [&] { return e.put_GroupingSize(9); }, S_OK},
      {"leading zeros -1", [&] { return e.put_LeadingZeros(-1); }, E_INVALIDARG},
      {"trailing zeros -2", [&] { return e.put_TrailingZeros(-2); }, E_INVALIDARG},
      {"trailing zeros -1", [&] { return e.put_TrailingZeros(-1); }, S_OK},
      {"decimal places -2", [&] { return e.put_DecimalPlaces(-2); }, E_INVALIDARG},
      {"real format 7", [&] { return e.put_RealFormat(7); }, S_OK},
      {"empty decimal separator", [&] { return e.put_DecimalSeparator(u""); }, E_INVALIDARG},
      {"null grouping separator", [&] { return e.put_GroupingSeparator(nullptr); }, E_INVALIDARG},
      {"empty negative sign", [&] { return e.put_NegativeSign(u""); }, E_INVALIDARG},
      {"empty positive sign", [&] { return e.put_PositiveSign(u""); }, S_OK},
      {"empty prefix", [&] { return e.put_NegativePrefix(u""); }, S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.put(), c.expected);
  }
  LONG value = 0;
  EXPECT_EQ(e.get_GroupingSize(&value), S_OK);
  EXPECT_EQ(value, 9);  // the refused 10 changed nothing
  EXPECT_EQ(e.get_GroupingSize(nullptr), E_INVALIDARG);
  EXPECT_EQ(e.get_ParseScientific(nullptr), E_INVALIDARG);
  BSTR text = reinterpret_cast<BSTR>(1);
  EXPECT_EQ(e.get_PositivePrefix(&text), S_OK);
  EXPECT_EQ(text, nullptr);  // null, not empty
  EXPECT_EQ(e.get_NegativePrefix(&text), S_OK);
  EXPECT_EQ(std::u16string(text, SysStringLen(text)), u"");
  SysFreeString(text);
}

TEST(RealEngineSettings, CopiesAreIndependent) {
  RealEngine a;
  a.LoadRegionalSettings(1031);
  RealEngine b = a;
  a.put_DecimalSeparator(u"'");
  EXPECT_EQ(Format(b, 1.5), "1,5");
  EXPECT_EQ(b.Locale(), 1031u);
  EXPECT_EQ(b.LenientParsing(), VARIANT_TRUE);
  RealEngine& same = b;
  b = same;
  EXPECT_EQ(Format(b, 1.5), "1,5");
}

TEST(RealEngineSettings, RegionalSettings) {
  struct Case {
    LCID locale;
    const char* negativeNumber;  // replaces the row's pattern when set
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {1031, nullptr, -1234.5, "-1.234,5"},
      {1036, nullptr, 1234567.25, "1\u00A0234\u00A0567,25"},
      {1033, "0", -1.5, "(1.5)"},
      {1033, "2", -1.5, "- 1.5"},
      {1033, "3", -1.5, "1.5-"},
      {1033, "4", -1.5, "1.5 -"},
      {1033, "9", -1.5, "-1.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    if (c.negativeNumber) {
      marvek::LocaleRow row = *marvek::FindLocaleRow(c.locale);
      row.negativeNumber = marvek::Utf8ToUtf16(c.negativeNumber);
      marvek::SetLocaleRowForTesting(row);
    }
    RealEngine engine;
    engine.put_LenientParsing(VARIANT_FALSE);
    ASSERT_EQ(engine.LoadRegionalSettings(c.locale), S_OK);
    EXPECT_EQ(engine.LenientParsing(), VARIANT_TRUE);
    EXPECT_EQ(Format(engine, c.value), c.expected);
    const Parsed back = Parse(engine, marvek::Utf8ToUtf16(c.expected));
    EXPECT_TRUE(back.success);
    EXPECT_EQ(back.value, c.value);
    marvek::ResetLocaleRowsForTesting();
  }
  RealEngine engine;
  EXPECT_EQ(engine.LoadRegionalSettings(0x0C1A), HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER), E_INVALIDARG);
  EXPECT_EQ(engine.Locale(), 0x0C1Au);  // set before the query failed
}

TEST(UnitConstants, BitForBit) {
  const UnitConstants& c = Constants();
  struct Case {
    const char* what;
    double value;
    double expected;
  };
  const Case cases[] = {
      {"inches", c.inchesPerMetre, 39.370078740157474},
      {"yards", c.yardsPerMetre, 1.0936132983377076},
      {"miles", c.milesPerMetre, 0.0006213711922373338},
      {"chains", c.chainsPerMetre, 0.049709695378986715},
      {"links", c.linksPerMetre, 4.970969537898672},
      {"US feet", c.usSurveyFeetPerMetre, 3.2808333333333333},
      {"square feet", c.squareFeetPerSquareMetre, 10.76391041670972},
      {"square miles", c.squareMilesPerSquareMetre, 3.8610215854244566e-07},
      {"acres", c.acresPerSquareMetre, 0.0002471053814671652},
      {"degrees", c.degreesPerRadian, 57.29577951308232},
      {"grads", c.gradsPerRadian, 63.66197723675813},
      {"mils", c.milsPerRadian, 1018.5916357881301},
      {"arc minutes", c.arcMinutesPerRadian, 3437.746770784939},
      {"arc seconds", c.arcSecondsPerRadian, 206264.80624709636},
      {"weeks per day", c.weeksPerDay, 0.14285714285714285},
      {"weeks per hour", c.weeksPerHour, 0.005952380952380952},
      {"weeks per minute", c.weeksPerMinute, 9.92063492063492e-05},
      {"weeks per second", c.weeksPerSecond, 1.6534391534391535e-06},
      {"weeks per millisecond", c.weeksPerMillisecond, 1.6534391534391535e-09},
      {"days per hour", c.daysPerHour, 0.041666666666666664},
      {"days per minute", c.daysPerMinute, 0.0006944444444444444},
      {"days per second", c.daysPerSecond, 1.1574074074074073e-05},
      {"days per millisecond", c.daysPerMillisecond, 1.1574074074074074e-08},
      {"hours per week", c.hoursPerWeek, 168},
      {"hours per minute", c.hoursPerMinute, 0.016666666666666666},
      {"hours per second", c.hoursPerSecond, 0.0002777777777777778},
      {"hours per millisecond", c.hoursPerMillisecond, 2.7777777777777776e-07},
      {"minutes per day", c.minutesPerDay, 1440},
      {"minutes per week", c.minutesPerWeek, 10080},
      {"minutes per second", c.minutesPerSecond, 0.016666666666666666},
      {"minutes per millisecond", c.minutesPerMillisecond, 1.6666666666666667e-05},
      {"seconds per hour", c.secondsPerHour, 3600},
      {"seconds per day", c.secondsPerDay, 86400},
      {"seconds per week", c.secondsPerWeek, 604800},
      {"seconds per millisecond", c.secondsPerMillisecond, 0.001},
      {"milliseconds per minute", c.millisecondsPerMinute, 60000},
      {"milliseconds per hour", c.millisecondsPerHour, 3600000},
      {"milliseconds per day", c.millisecondsPerDay, 86400000},
      {"milliseconds per week", c.millisecondsPerWeek, 604800000},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(k.value), std::bit_cast<std::uint64_t>(k.expected)) << k.what;
  }
}

// Against glibc's printf: for random doubles and every decimal-place setting, the digits printf
// writes at the same count, trailing zeros, a bare point and the sign of a zero dropped; and each
// value read back from 17 significant digits written positionally.
TEST(RealEngineFormat, AgreesWithPrintf) {
  std::mt19937_64 random(20261219);
  std::uniform_real_distribution<double> mantissa(-1, 1);
  std::uniform_int_distribution<int> exponent(-12, 13);
  auto tidy = [](std::string s) {
    if (s.find('.') != std::string::npos) {
      while (s.back() == '0') s.pop_back();
      if (s.back() == '.') s.pop_back();
    }
    if (s.find_first_not_of("-0.") == std::string::npos) s = "0";
    return s;
  };
  int wrong = 0;
  for (int i = 0; i < 10000 && wrong < 10; ++i) {
    const double value = mantissa(random) * std::pow(10.0, exponent(random));
    if (value == 0) continue;
    for (LONG dp = -1; dp <= 9; ++dp) {
      RealEngine engine;
      engine.put_DecimalPlaces(dp);
      char expected[512];
      const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
      if (dp == -1) {
        // The fifteen significant digits of "%.14e", written positionally.
        char e[64];
        std::snprintf(e, sizeof e, "%.14e", value);
        const int exp = std::atoi(std::strchr(e, 'e') + 1);
        std::snprintf(expected, sizeof expected, "%.*f", std::max(0, 14 - exp), std::stod(std::string(e)));
      } else {
        std::snprintf(expected, sizeof expected, "%.*f", std::min<int>(dp, 14 - magnitude), value);
      }
      const std::string got = Format(engine, value);
      if (got != tidy(expected) && ++wrong <= 10) {
        ADD_FAILURE() << "value " << std::hexfloat << value << std::defaultfloat << " places " << dp << ": " << got
                      << " against " << tidy(expected);
      }
    }
    char written[512];
    std::snprintf(written, sizeof written, "%.*f", std::max(0, 16 - static_cast<int>(std::floor(std::log10(std::fabs(value))))), value);
    RealEngine engine;
    const Parsed back = Parse(engine, marvek::Utf8ToUtf16(written));
    if ((!back.success || back.value != value) && ++wrong <= 10) ADD_FAILURE() << "read back " << written;
  }
  EXPECT_EQ(wrong, 0);
}

TEST(RealEngineLimits, LongTextsAndHugeSettings) {
  RealEngine engine;
  const std::u16string digits(100000, u'7');
  const Parsed p = Parse(engine, digits);
  EXPECT_EQ(p.hr, S_OK);
  EXPECT_FALSE(p.success);  // 7.77...e99999 overflows: refused cleanly
  const Parsed fraction = Parse(engine, u"0." + std::u16string(100000, u'0') + u"1");
  EXPECT_TRUE(fraction.success);
  EXPECT_EQ(fraction.value, 0);  // underflows to zero
  const std::u16string prefix(100000, u'#');
  ASSERT_EQ(engine.put_PositivePrefix(prefix.c_str()), S_OK);
  EXPECT_EQ(Format(engine, 1).size(), 100001u);
  EXPECT_TRUE(Parse(engine, prefix + u"1").success);

  for (auto setting : {&RealEngine::put_LeadingZeros, &RealEngine::put_TrailingZeros}) {
    RealEngine huge;
    huge.put_DecimalPlaces(2);
    ASSERT_EQ((huge.*setting)(2000000000), S_OK);
    BSTR text = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(huge.Format(1.5, &text), E_OUTOFMEMORY);  // refused before any zero is written
    EXPECT_EQ(text, nullptr);
  }
}

}  // namespace
}  // namespace quantix
