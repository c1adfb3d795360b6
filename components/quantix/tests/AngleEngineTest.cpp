/*
 * Tests AngleEngine through its public interface: writing angles as text, reading them back,
 * converting between units and keeping settings. Format and Parse work in radians, so the helpers
 * let cases be stated in degrees and turn BSTR results into ordinary values, freeing the BSTRs on
 * the way. Two tests run tables of cases, each case on a new engine with its own setup function,
 * so no setting leaks into the next. The last test feeds the output of Format to Parse under every
 * mix of layout, bearing, marks and leniency.
 */
#include "components/quantix/engine/AngleEngine.h"

#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "components/quantix/engine/UnitConstants.h"
#include "platform/core/CString.h"

namespace quantix {
namespace {

double Radians(double degrees) { return degrees / Constants().degreesPerRadian; }
double Degrees(double radians) { return radians * Constants().degreesPerRadian; }

using AngleSetup = std::function<void(AngleEngine&)>;

// Readable symbols for the layouts: "d", "m" and "s".
void Letters(AngleEngine& e) {
  // The default symbols are blanks, as the first formatting case shows ("57 17 44.806247096 ",
  // with one at the end); letters make it visible which part a number belongs to.
  e.put_DegreesSymbol(u"d");
  e.put_MinutesSymbol(u"m");
  e.put_SecondsSymbol(u"s");
}

// Captures by value, because the returned setup runs after the arguments are gone. With decimals
// left at -1 the cases expect as many decimals as the value needs, as in "-12.5d".
AngleSetup With(LONG format, bool quadrant = false, LONG decimals = -1) {
  return [=](AngleEngine& e) {
    Letters(e);
    e.put_DegreesFormat(format);
    e.put_QuadrantBearing(quadrant ? VARIANT_TRUE : VARIANT_FALSE);
    e.put_DecimalPlaces(decimals);
  };
}

// A failed call becomes the text "<failed>", so the case table can expect failure in the same
// column as normal output.
std::string Format(AngleEngine& e, double radians) {
  BSTR text = nullptr;
  if (FAILED(e.Format(radians, &text))) return "<failed>";
  std::string s = marvek::Utf16ToUtf8(std::u16string(text, SysStringLen(text)));
  SysFreeString(text);
  return s;
}

TEST(AngleEngine, Formatting) {
  struct Case {
    const char* what;
    AngleSetup setup;
    double radians;
    const char* expected;
  };
  const AngleSetup defaults = [](AngleEngine&) {};
  // One arc second past 90 degrees, the smallest step into the south-east quadrant in whole
  // seconds: 180 degrees less 90d00m01s is 89d59m59s.
  const double dms = Radians(90 + 1.0 / 3600);
  // Bearings are first brought into one turn: 400 becomes 40 (N40dE) and -30 becomes 330, which is
  // 30 west of north. At exactly 90 degrees the expected letter depends on the layout: S in
  // decimal degrees, N in decimal seconds. In the carry case 59.6 seconds round to 60 at no
  // decimals, which makes 60 minutes and so 30d00m00s.
  const Case cases[] = {
      {"one radian, defaults", defaults, 1, "57 17 44.806247096 "},
      {"seconds carry into degrees", With(qtxDecimalSeconds, false, 0), Radians(29 + 59.0 / 60 + 59.6 / 3600), "30d00m00s"},
      {"a value rounding to zero loses its sign", With(qtxDecimalDegrees, false, 2), -0.0000001, "0d"},
      {"negative", With(qtxDecimalDegrees), Radians(-12.5), "-12.5d"},
      {"minutes", With(qtxDecimalMinutes, false, 2), Radians(12 + 30.25 / 60), "12d30.25m"},
      {"seconds", With(qtxDecimalSeconds, false, 1), Radians(12 + 5.0 / 60 + 9.5 / 3600), "12d05m09.5s"},
      {"bearing 0", With(qtxDecimalDegrees, true), 0, "N0dE"},
      {"bearing 90", With(qtxDecimalDegrees, true), Radians(90), "S90dE"},
      {"bearing 180", With(qtxDecimalDegrees, true), Radians(180), "S0dW"},
      {"bearing 270", With(qtxDecimalDegrees, true), Radians(270), "N90dW"},
      {"bearing -30", With(qtxDecimalDegrees, true), Radians(-30), "N30dW"},
      {"bearing 400", With(qtxDecimalDegrees, true), Radians(400), "N40dE"},
      {"bearing 90d30m", With(qtxDecimalMinutes, true), Radians(90.5), "S89d30mE"},
      {"bearing 270d00m", With(qtxDecimalMinutes, true), Radians(270), "N90d00mW"},
      {"bearing 269d30m", With(qtxDecimalMinutes, true), Radians(269.5), "S89d30mW"},
      {"bearing 90d00m00s", With(qtxDecimalSeconds, true), Radians(90), "N90d00m00sE"},
      {"bearing 90d00m01s", With(qtxDecimalSeconds, true), dms, "S89d59m59sE"},
      {"half an arc minute", [](AngleEngine& e) {
         Letters(e);
         e.put_Unit(qtxArcMinutes);
       },
       Radians(0.5 / 60), "0m30s"},
      // The arc-minute layout carries with the others' tolerance.
      {"arc-minute carry", [](AngleEngine& e) {
         Letters(e);
         e.put_Unit(qtxArcMinutes);
         // The fraction 0.9999999917 of a minute is 59.9999995 seconds, which rounds to 60 at six
         // decimals and must carry into the minutes. The expected "00s" also shows that trailing
         // zeros are not written.
         e.put_DecimalPlaces(6);
       },
       12.9999999917 / Constants().arcMinutesPerRadian, "13m00s"},
      {"arc seconds", [](AngleEngine& e) {
         Letters(e);
         e.put_Unit(qtxArcSeconds);
         e.put_DecimalPlaces(1);
       },
       Radians(1.0 / 3600 * 12.26), "12.3s"},
      {"radians ignore the layout and bearings", [](AngleEngine& e) {
         e.put_Unit(qtxRadians);
         e.put_QuadrantBearing(VARIANT_TRUE);
       },
       1, "1"},
      {"grads", [](AngleEngine& e) { e.put_Unit(qtxGrads); }, Radians(90), "100"},
      {"unit shown and spaced", [](AngleEngine& e) {
         Letters(e);
         e.put_UnitShown(VARIANT_TRUE);
         e.put_UnitSpaced(VARIANT_TRUE);
         // The suffix follows the last symbol directly and stands before the blank and the unit
         // name. Setting it leaves the default "-" prefix in place.
         e.put_NegativeSuffix(u"!");
       },
       -1, "-57d17m44.806247096s! deg"},
      {"not finite", defaults, INFINITY, "<failed>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AngleEngine engine;
    c.setup(engine);
    EXPECT_EQ(Format(engine, c.radians), c.expected);
  }
  // The settings the layout borrows come back.
  AngleEngine e;
  e.put_DecimalPlaces(3);
  e.put_PositivePrefix(u"+");
  // The result is dropped on purpose: this call is there to disturb the settings, which the checks
  // after it compare with what was put. The second call shows that prefix and decimals still apply
  // together.
  Format(e, 1);
  LONG decimals = 0;
  e.get_DecimalPlaces(&decimals);
  EXPECT_EQ(decimals, 3);
  EXPECT_EQ(Format(e, 0.5), "+28 38 52.403 ");
}

TEST(AngleEngine, ConvertAndSettings) {
  AngleEngine e;
  double result = 0;
  ASSERT_EQ(e.Convert(qtxDegrees, 180, qtxRadians, &result), S_OK);
  // Compared bit for bit, without a tolerance, so a change in the order of the engine's arithmetic
  // that moves the last digit fails here.
  EXPECT_EQ(result, 3.141592653589793);
  ASSERT_EQ(e.Convert(qtxArcSeconds, 1, qtxArcMinutes, &result), S_OK);
  EXPECT_EQ(result, 0.016666666666666666);
  EXPECT_EQ(e.Convert(qtxDegrees, INFINITY, qtxRadians, &result), E_INVALIDARG);
  EXPECT_EQ(e.Convert(qtxDegrees, 1, 6, &result), E_INVALIDARG);
  // The layouts are numbered 0 to 2, the range RoundTrips draws with i % 3, so 3 is the first
  // value past them.
  EXPECT_EQ(e.put_DegreesFormat(3), E_INVALIDARG);
  EXPECT_EQ(e.put_DegreesSymbol(u""), E_INVALIDARG);
  EXPECT_EQ(e.put_NorthSymbol(nullptr), E_INVALIDARG);
  EXPECT_EQ(e.Reserved(), kAngleReserved);
  e.put_QuadrantBearing(VARIANT_TRUE);
  e.put_NorthSymbol(u"Nord");
  e.put_DegreesFormat(qtxDecimalDegrees);
  e.put_Unit(qtxGrads);
  // The four values set above differ from the defaults, so the checks below can tell what loading
  // replaces (unit and layout) from what it keeps (bearings and the north symbol).
  ASSERT_EQ(e.LoadRegionalSettings(1031), S_OK);
  LONG value = 0;
  e.get_Unit(&value);
  EXPECT_EQ(value, qtxDegrees);
  e.get_DegreesFormat(&value);
  EXPECT_EQ(value, qtxDecimalSeconds);
  VARIANT_BOOL quadrant = VARIANT_FALSE;
  e.get_QuadrantBearing(&quadrant);
  EXPECT_EQ(quadrant, VARIANT_TRUE);
  BSTR text = nullptr;
  e.get_NorthSymbol(&text);
  EXPECT_EQ(std::u16string(text, SysStringLen(text)), u"Nord");
  // The variable is used for several reads, each returning a string the test has to free; freeing
  // it before the next read keeps the earlier one from leaking.
  SysFreeString(text);
  e.get_GroupingSeparator(&text);
  EXPECT_EQ(std::u16string(text, SysStringLen(text)), u"\t");
  SysFreeString(text);
  AngleEngine copy;
  // Assigns to an existing engine, so this covers the assignment operator and not the copy
  // constructor.
  copy = e;
  copy.get_NorthSymbol(&text);
  EXPECT_EQ(std::u16string(text, SysStringLen(text)), u"Nord");
  SysFreeString(text);
}

// Folds two kinds of refusal into nullopt: a failing HRESULT, and S_OK with success left false.
// Callers that must tell them apart pass hr, which is written before the early return.
std::optional<double> ParseDegrees(AngleEngine& e, const std::u16string& text, HRESULT* hr = nullptr) {
  BSTR b = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  double radians = 0;
  VARIANT_BOOL success = VARIANT_FALSE;
  const HRESULT result = e.Parse(b, &radians, &success);
  SysFreeString(b);
  if (hr) *hr = result;
  if (FAILED(result) || !success) return std::nullopt;
  return Degrees(radians);
}

TEST(AngleEngine, Parsing) {
  struct Case {
    const char16_t* text;
    AngleSetup setup;
    std::optional<double> degrees;
    // Unreadable text is expected to give S_OK without a value. Only the bearing read in arc
    // seconds sets another code here, E_UNEXPECTED.
    HRESULT result = S_OK;
  };
  const AngleSetup strict = [](AngleEngine&) {};
  const AngleSetup lenient = [](AngleEngine& e) { e.put_LenientParsing(VARIANT_TRUE); };
  const AngleSetup minutes = [](AngleEngine& e) { e.put_DegreesFormat(qtxDecimalMinutes); };
  // N45W is 360 - 45 = 315, S45W is 180 + 45 = 225 and S45E is 180 - 45 = 135; without an east or
  // west letter both N45 and S45 stay 45. Only the last part may have a fraction, so "45 30.5 10"
  // is refused. Lenient parsing takes the digits after the point as minutes and seconds: 45.3015
  // is 45 degrees, 30 minutes, 15 seconds.
  const Case cases[] = {
      {u"45", strict, 45},
      {u"45 30", strict, 45.5},
      {u"45 30 36", strict, 45.51},
      {u"45 30.5 10", strict, std::nullopt},
      {u"45 30.5", minutes, 45 + 30.5 / 60},
      {u"45.3015", strict, std::nullopt},
      {u"45.3015", lenient, 45 + 30.0 / 60 + 15.0 / 3600},
      {u"45.6", lenient, std::nullopt},
      {u"45.3015", [](AngleEngine& e) {
         e.put_LenientParsing(VARIANT_TRUE);
         // The same digits as in the lenient case above, but this layout has no seconds: 3015 is
         // read as 30.15 minutes, giving 45.5025 degrees and not 45.504167.
         e.put_DegreesFormat(qtxDecimalMinutes);
       },
       45 + 30.15 / 60},
      {u"45*30 15", lenient, 45 + 30.0 / 60 + 15.0 / 3600},
      {u"45d30", lenient, std::nullopt},
      {u"N45E", strict, 45},
      {u"N45W", strict, 315},
      {u"S45W", strict, 225},
      {u"S45E", strict, 135},
      {u"N90E", strict, std::nullopt},
      {u"N45", strict, 45},
      {u"S45", strict, 45},
      {u"-N45E", strict, std::nullopt},
      {u"-45 30", strict, -45.5},
      {u"(45)", [](AngleEngine& e) {
         e.put_NegativePrefix(u"(");
         e.put_NegativeSuffix(u")");
       },
       -45},
      {u"(45", [](AngleEngine& e) {
         // With both marks set, the opening one alone does not make a negative number; the text is
         // refused.
         e.put_NegativePrefix(u"(");
         e.put_NegativeSuffix(u")");
       },
       std::nullopt},
      {u"N45E", [](AngleEngine& e) { e.put_Unit(qtxArcSeconds); }, std::nullopt, E_UNEXPECTED},
      {u"100.5", [](AngleEngine& e) { e.put_Unit(qtxGrads); }, 100.5 * 0.9},
      {u"12\u00B030'15\"", [](AngleEngine& e) {
         e.put_DegreesSymbol(u"\u00B0");
         e.put_MinutesSymbol(u"'");
         e.put_SecondsSymbol(u"\"");
       },
       12 + 30.0 / 60 + 15.0 / 3600},
      {u"30 15", [](AngleEngine& e) { e.put_Unit(qtxArcMinutes); }, (30 + 15.0 / 60) / 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(marvek::Utf16ToUtf8(c.text));
    AngleEngine engine;
    c.setup(engine);
    HRESULT hr = S_OK;
    const std::optional<double> got = ParseDegrees(engine, c.text, &hr);
    EXPECT_EQ(hr, c.result);
    // Must be an ASSERT: the comparison below dereferences both optionals. It also ends the whole
    // test, so later cases do not run after a mismatch.
    ASSERT_EQ(got.has_value(), c.degrees.has_value()) << (got ? *got : 0);
    if (got) {
      EXPECT_NEAR(*got, *c.degrees, 1e-9);
    }
  }
}

// Random angles written in each layout, strict and lenient, with blank and with degree, minute
// and second marks, plain and as bearings: each reads back within half a unit of its last
// decimal (bearings modulo 360 degrees; a bearing written as 90 degrees cannot be read).
TEST(AngleEngine, RoundTrips) {
  // The fixed seed repeats the same angles on every run with the same standard library, so a
  // failure can be reproduced.
  std::mt19937_64 random(31337);
  std::uniform_real_distribution<double> degrees(-720, 720);
  std::uniform_int_distribution<int> places(0, 4);
  int wrong = 0;
  for (int i = 0; i < 20000 && wrong < 10; ++i) {
    AngleEngine e;
    // The four settings are read off i like digits, so 24 successive values cover every
    // combination. For i = 17 the layout is 2, bearings are on (17 / 3 = 5, odd), marks are off
    // (17 / 6 = 2) and lenient is on (17 / 12 = 1).
    const LONG format = i % 3;
    const bool quadrant = (i / 3) % 2 == 1;
    const bool marks = (i / 6) % 2 == 1;
    const bool lenient = (i / 12) % 2 == 1;
    const LONG decimals = places(random);
    e.put_DegreesFormat(format);
    e.put_QuadrantBearing(quadrant ? VARIANT_TRUE : VARIANT_FALSE);
    e.put_DecimalPlaces(decimals);
    e.put_LenientParsing(lenient ? VARIANT_TRUE : VARIANT_FALSE);
    if (marks) {
      e.put_DegreesSymbol(u"\u00B0");
      e.put_MinutesSymbol(u"'");
      e.put_SecondsSymbol(u"\"");
    }
    const double value = degrees(random);
    BSTR text = nullptr;
    ASSERT_EQ(e.Format(Radians(value), &text), S_OK);
    const std::u16string written(text, SysStringLen(text));
    SysFreeString(text);
    const std::optional<double> back = ParseDegrees(e, written);
    if (!back) {
      // Position 1 is right behind the N or S. Only a text that failed to parse is excused; one
      // that does parse is still measured below.
      if (quadrant && written.find(u"90") == 1) continue;  // N90 or S90
      if (++wrong <= 10) ADD_FAILURE() << marvek::Utf16ToUtf8(written) << " did not read back";
      continue;
    }
    const double unit = format == qtxDecimalDegrees ? 1 : format == qtxDecimalMinutes ? 1.0 / 60 : 1.0 / 3600;
    // Two decimals of a second allow 0.5 * 0.01 / 3600, about 1.4e-6 degrees. The factor and the
    // added 1e-9 leave room for floating-point error when a value lies right at the rounding
    // limit.
    const double tolerance = 0.5 * std::pow(10.0, -decimals) * unit * (1 + 1e-6) + 1e-9;
    double difference = *back - value;
    // A bearing comes back within one turn: -30 is written N30W and read as 330. The difference of
    // 360 is reduced to 0 by std::remainder, which also handles several turns and negative
    // differences.
    if (quadrant) difference = std::remainder(difference, 360);
    if (std::fabs(difference) > tolerance && ++wrong <= 10) {
      ADD_FAILURE() << value << " written " << marvek::Utf16ToUtf8(written) << " read " << *back;
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace quantix
