/*
 * Drives the angle and area engines directly, then the COM objects made by the Create functions.
 * The engines work in radians, so the helpers turn degrees into radians on the way in and back
 * again on the way out, which lets the case tables be written in degrees. Engine tests cover
 * wrapping, folding, hemisphere symbols and unit factors. Object tests cover which interfaces
 * answer, whether a clone is independent, and what a regional load replaces, keeps or resets.
 */
#include "components/quantix/engine/AngleKinds.h"

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "components/quantix/tests/QuantixTestSupport.h"

#include "components/quantix/engine/UnitConstants.h"
#include "components/quantix/objects/Converters.h"
#include "platform/com/ComObject.h"
#include "platform/core/CString.h"

namespace quantix {
namespace {

using marvek::com::ComPtr;

// Divides by the shared constant instead of a literal pi, so the factor is the one Degrees
// multiplies by: 180 degrees gives about 3.14159 and comes back as 180.
double Radians(double degrees) { return degrees / Constants().degreesPerRadian; }
double Degrees(double radians) { return radians * Constants().degreesPerRadian; }

using quantix::testing::Take;

// Turns a failed call into a visible string, so a comparison fails with "<failed>" in its message
// and the test goes on.
template <class Engine>
std::string Format(Engine& e, double radians) {
  BSTR text = nullptr;
  if (FAILED(e.Format(radians, &text))) return "<failed>";
  return marvek::Utf16ToUtf8(Take(text));
}

// Folds both ways of failing into nullopt: an error HRESULT, and a call that succeeds but reports
// through its flag that the text is no angle. The BSTR is freed before either is looked at, so
// both paths release it.
template <class Engine>
std::optional<double> ParseDegrees(Engine& e, const char16_t* text) {
  BSTR b = SysAllocString(text);
  double radians = 0;
  VARIANT_BOOL success = VARIANT_FALSE;
  const HRESULT hr = e.Parse(b, &radians, &success);
  SysFreeString(b);
  if (FAILED(hr) || !success) return std::nullopt;
  return Degrees(radians);
}

// Gives short, readable results: with six places allowed, 350 still prints as "350d", without
// trailing zeros. The letter d stands in for the degree sign.
void DecimalDegrees(AngleEngine& e) {
  e.put_DegreesFormat(qtxDecimalDegrees);
  e.put_DegreesSymbol(u"d");
  e.put_DecimalPlaces(6);
}

TEST(AzimuthEngine, DirectionsAndSouthAzimuths) {
  struct FormatCase {
    const char* what;
    bool south;
    bool quadrant;
    double degrees;
    const char* expected;
  };
  // Values are wrapped by whole turns: -10 + 360 = 350 and 370 - 360 = 10, while exactly 360 is
  // left alone. A south azimuth adds a half turn, 10 + 180 = 190, but not when a quadrant bearing
  // is written.
  const FormatCase formats[] = {
      {"negative", false, false, -10, "350d"},  {"past a turn", false, false, 370, "10d"},
      {"a whole turn stays", false, false, 360, "360d"}, {"south", true, false, 10, "190d"},
      {"south bearing unshifted", true, true, 10, "N10dE"},
  };
  for (const FormatCase& c : formats) {
    SCOPED_TRACE(c.what);
    AzimuthEngine e;
    DecimalDegrees(e);
    e.put_IsSouthAzimuth(c.south ? VARIANT_TRUE : VARIANT_FALSE);
    e.put_QuadrantBearing(c.quadrant ? VARIANT_TRUE : VARIANT_FALSE);
    EXPECT_EQ(Format(e, Radians(c.degrees)), c.expected);
  }
  struct ParseCase {
    const char16_t* text;
    bool south;
    bool quadrant;
    double degrees;
  };
  // Reading undoes the half turn: with south set, 190 gives 10 and 10 gives 190. "N10W" is 350; it
  // stays so with quadrant bearings on, but with them off it is still read as a bearing and then
  // shifted, 350 - 180 = 170.
  const ParseCase parses[] = {
      {u"190", true, false, 10},     {u"10", true, false, 190},  {u"N10W", true, true, 350},
      {u"N10W", true, false, 170},   {u"-10", false, false, 350},
  };
  for (const ParseCase& c : parses) {
    SCOPED_TRACE(marvek::Utf16ToUtf8(c.text));
    AzimuthEngine e;
    e.put_IsSouthAzimuth(c.south ? VARIANT_TRUE : VARIANT_FALSE);
    e.put_QuadrantBearing(c.quadrant ? VARIANT_TRUE : VARIANT_FALSE);
    const std::optional<double> got = ParseDegrees(e, c.text);
    // Stops the test here because the next line dereferences the optional.
    ASSERT_TRUE(got);
    EXPECT_NEAR(*got, c.degrees, 1e-9);
  }
}

TEST(HemisphereEngines, Formatting) {
  LatitudeEngine lat;
  lat.put_DecimalPlaces(3);
  // -0.5 radians is -28.64789 degrees: 0.64789 * 60 gives 38 minutes, and the remaining 0.87339 *
  // 60 gives 52.403 seconds. The sign is shown only by the S.
  EXPECT_EQ(Format(lat, -0.5), "28 38 52.403 S");
  lat.put_UsePrefix(VARIANT_TRUE);
  // The symbol moves to the front, but the separator after the seconds stays, hence the trailing
  // space.
  EXPECT_EQ(Format(lat, -0.5), "S28 38 52.403 ");
  LatitudeEngine folded;
  DecimalDegrees(folded);
  // Past a pole the latitude folds back: 180 - 100 = 80 north, and for the next case 180 - 200 =
  // -20, so 20 south.
  EXPECT_EQ(Format(folded, Radians(100)), "80dN");
  EXPECT_EQ(Format(folded, Radians(200)), "20dS");
  LongitudeEngine lon;
  DecimalDegrees(lon);
  // Longitude wraps by a full turn, 190 - 360 = -170, so west. Exactly 180 does not wrap and stays
  // east.
  EXPECT_EQ(Format(lon, Radians(190)), "170dW");
  EXPECT_EQ(Format(lon, Radians(180)), "180dE");
  EXPECT_EQ(Format(lon, Radians(-0.0000000001)), "0dE");  // a value rounding to zero is east
  // The affixes the symbols stood in for come back.
  BSTR text = nullptr;
  lon.get_NegativePrefix(&text);
  EXPECT_EQ(Take(text), u"-");
}

TEST(HemisphereEngines, Parsing) {
  // An empty degrees value means that the text must be refused.
  struct Case {
    const char16_t* text;
    std::function<void(LatitudeEngine&)> setup;
    std::optional<double> degrees;
  };
  // Strict is the engine's default and wants a hemisphere symbol; lenient takes a bare number,
  // with the hemisphere chosen by AssumeNegativeHemisphere. An empty positive symbol also lets a
  // bare number through in strict mode. With a symbol present the range fold runs, so "100 N"
  // becomes 80.
  const auto strict = [](LatitudeEngine&) {};
  const auto lenient = [](LatitudeEngine& e) { e.put_LenientParsing(VARIANT_TRUE); };
  const Case cases[] = {
      {u"45 30 0 N", strict, 45.5},
      {u"S45 30 0", strict, -45.5},
      {u"45 30 0", strict, std::nullopt},
      {u"45 30 0", lenient, 45.5},
      {u"45 30 0", [](LatitudeEngine& e) {
         e.put_LenientParsing(VARIANT_TRUE);
         e.put_AssumeNegativeHemisphere(VARIANT_TRUE);
       },
       -45.5},
      {u"-100", lenient, -100},  // no symbol: the sign stays and no range function runs
      {u"-45 S", strict, 45},    // the symbol multiplies the sign read
      {u"N45 S", strict, 45},    // the positive symbol is tested first
      {u"100 N", strict, 80},
      {u"45", [](LatitudeEngine& e) { e.put_PositiveHemisphereSymbol(u""); }, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(marvek::Utf16ToUtf8(c.text));
    LatitudeEngine e;
    c.setup(e);
    const std::optional<double> got = ParseDegrees(e, c.text);
    ASSERT_EQ(got.has_value(), c.degrees.has_value());
    if (got) {
      EXPECT_NEAR(*got, *c.degrees, 1e-9);
    }
  }
  LongitudeEngine lon;
  const std::optional<double> west = ParseDegrees(lon, u"W10 00 00");
  ASSERT_TRUE(west);
  EXPECT_NEAR(*west, -10, 1e-9);
}

TEST(AreaEngine, ConversionsAndSymbols) {
  struct Case {
    LONG from;
    double value;
    LONG to;
    double expected;
  };
  // Squaring the miles in a metre gives square miles in a square metre; the reciprocal is the
  // square metres in one square mile.
  const double miles = Constants().milesPerMetre;
  const Case cases[] = {
      {qtxAcres, 1, qtxSquareMeters, 4046.856422400002},
      {qtxSquareFeet, 1, qtxSquareMeters, 0.09290304000000002},
      {qtxSquareMiles, 1, qtxSquareMeters, 1 / (miles * miles)},
      {qtxHectares, 1, qtxSquareMeters, 10000.0},
      {qtxSquareKilometers, 1, qtxSquareMeters, 1000000.0},
      {qtxSquareMeters, 10000, qtxHectares, 1.0},
  };
  AreaEngine e;
  for (const Case& c : cases) {
    double result = 0;
    ASSERT_EQ(e.Convert(c.from, c.value, c.to, &result), S_OK);
    // Compared exactly, not within a tolerance, so a change in the factors or in the order of the
    // arithmetic shows up even in the last digit.
    EXPECT_EQ(result, c.expected) << c.from << " to " << c.to;
  }
  EXPECT_EQ(e.put_Unit(6), E_INVALIDARG);
  e.put_LenientParsing(VARIANT_TRUE);
  BSTR text = SysAllocString(u"2 sq ft");
  double value = 0;
  VARIANT_BOOL success = VARIANT_FALSE;
  ASSERT_EQ(e.Parse(text, &value, &success), S_OK);
  SysFreeString(text);
  EXPECT_TRUE(success);
  EXPECT_EQ(value, 2 / 10.76391041670972);
  // Half of a unit symbol is not accepted even with lenient parsing. The call itself still returns
  // S_OK; only the flag tells that the text was refused.
  text = SysAllocString(u"2 sq");
  ASSERT_EQ(e.Parse(text, &value, &success), S_OK);
  SysFreeString(text);
  EXPECT_FALSE(success);
}

TEST(AngleObjects, InterfacesGroupingAndClones) {
  ComPtr<IAngleConverter> angle;
  ASSERT_EQ(CreateAngleConverter(nullptr, IAngleConverter::iid, angle.PutVoid()), S_OK);
  // Angles refuse digit grouping with an error of their own, and the size reads back as 0. The 9
  // put in beforehand proves that the getter wrote the value.
  EXPECT_EQ(angle->put_GroupingSize(3), kAngleReserved);
  LONG grouping = 9;
  angle->get_GroupingSize(&grouping);
  EXPECT_EQ(grouping, 0);
  ComPtr<IAngleConverterBase> base;
  ASSERT_EQ(angle.As(base), S_OK);
  ComPtr<IDoubleConverter> asDouble;
  ASSERT_EQ(angle.As(asDouble), S_OK);
  // Both interfaces must reach the same formatting, so the same value gives the same text through
  // either.
  BSTR a = nullptr, b = nullptr;
  angle->Format(1, &a);
  asDouble->Format(1, &b);
  EXPECT_EQ(Take(a), Take(b));

  ComPtr<IAreaConverter> area;
  ASSERT_EQ(CreateAreaConverter(nullptr, IAreaConverter::iid, area.PutVoid()), S_OK);
  EXPECT_EQ(area->put_GroupingSize(3), S_OK);
  area->get_GroupingSize(&grouping);
  EXPECT_EQ(grouping, 3);
  ComPtr<IAngleConverterBase> none;
  // An area is no angle, so the angle base interface must not answer.
  EXPECT_EQ(area.As(none), E_NOINTERFACE);

  ComPtr<IAzimuthConverter> azimuth;
  ASSERT_EQ(CreateAzimuthConverter(nullptr, IAzimuthConverter::iid, azimuth.PutVoid()), S_OK);
  azimuth->put_Unit(qtxCustomAngleUnit);
  azimuth->put_CustomUnitSymbol(const_cast<BSTR>(u"turn"));
  ComPtr<IAzimuthConverter> clone;
  ASSERT_EQ(azimuth->Clone(clone.Put()), S_OK);
  // Changing the clone must leave the original's symbol alone, which fails if the two share their
  // settings.
  clone->put_CustomUnitSymbol(const_cast<BSTR>(u"rev"));
  azimuth->get_CustomUnitSymbol(&a);
  EXPECT_EQ(Take(a), u"turn");
  clone->get_CustomUnitSymbol(&a);
  EXPECT_EQ(Take(a), u"rev");
}

TEST(AngleObjects, RegionalSymbols) {
  ComPtr<IAngleConverter> angle;
  ASSERT_EQ(CreateAngleConverter(nullptr, IAngleConverter::iid, angle.PutVoid()), S_OK);
  ASSERT_EQ(angle->LoadRegionalSettings(1049), S_OK);
  BSTR text = nullptr;
  angle->get_NorthSymbol(&text);
  // This is the Cyrillic letter, not the Latin C that looks the same.
  EXPECT_EQ(Take(text), u"\u0421");
  angle->get_DegreesSymbol(&text);
  EXPECT_EQ(Take(text), u"\u00B0");
  // Korean has no degree sign: it falls back, and the call succeeds.
  ASSERT_EQ(angle->LoadRegionalSettings(1042), S_OK);
  angle->get_DegreesSymbol(&text);
  EXPECT_EQ(Take(text), u"\u00B0");
  angle->get_UnitSymbols(&text);
  EXPECT_EQ(Take(text).substr(0, 3), u"\uB77C\uB514\uC548");
  EXPECT_EQ(angle->LoadRegionalSettings(1053), kRegionalSymbolsMissing);

  ComPtr<ILongitudeConverter> lon;
  ASSERT_EQ(CreateLongitudeConverter(nullptr, ILongitudeConverter::iid, lon.PutVoid()), S_OK);
  ASSERT_EQ(lon->LoadRegionalSettings(1031), S_OK);
  lon->get_EastSymbol(&text);
  EXPECT_EQ(Take(text), u"O");
  ComPtr<ILatitudeConverter> lat;
  ASSERT_EQ(CreateLatitudeConverter(nullptr, ILatitudeConverter::iid, lat.PutVoid()), S_OK);
  // Both flags are set before a load that fails, to show that failing does not mean nothing
  // changed: one survives and the other goes back to false.
  lat->put_UsePrefix(VARIANT_TRUE);
  lat->put_IsSouthLatitude(VARIANT_TRUE);
  EXPECT_EQ(lat->LoadRegionalSettings(1053), kRegionalSymbolsMissing);
  VARIANT_BOOL flag = VARIANT_FALSE;
  lat->get_UsePrefix(&flag);
  EXPECT_EQ(flag, VARIANT_TRUE);  // kept
  lat->get_IsSouthLatitude(&flag);
  EXPECT_EQ(flag, VARIANT_FALSE);  // reset
  ComPtr<IAreaConverter> area;
  ASSERT_EQ(CreateAreaConverter(nullptr, IAreaConverter::iid, area.PutVoid()), S_OK);
  ASSERT_EQ(area->LoadRegionalSettings(1031), S_OK);
  area->get_UnitSymbols(&text);
  // The symbols come as one string, separated by line feeds, without one at the end.
  EXPECT_EQ(Take(text), u"m\u00B2\nMorgen\nft\u00B2\nha\nkm\u00B2\nmi\u00B2");
}

}  // namespace
}  // namespace quantix
