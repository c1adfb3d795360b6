#include <bit>
#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "components/quantix/tests/QuantixTestSupport.h"

#include "components/quantix/engine/SpeedEngine.h"
#include "components/quantix/engine/StationingEngine.h"
#include "components/quantix/objects/Converters.h"
#include "platform/com/ComObject.h"
#include "platform/core/CString.h"

namespace quantix {
namespace {

using marvek::com::ComPtr;

using quantix::testing::Take;

TEST(SpeedEngine, ConversionsBitForBit) {
  struct Case {
    LONG from;
    double value;
    LONG to;
    double expected;
  };
  const Case cases[] = {
      {qtxKilometersPerHour, 36, qtxMetersPerSecond, 10.0},
      {qtxKilometersPerHour, 1, qtxMetersPerSecond, 0.2777777777777778},
      {qtxMetersPerSecond, 1, qtxKilometersPerHour, 3.6},
      {qtxMetersPerSecond, 1, qtxMilesPerHour, 2.2369362920544016},
      {qtxMetersPerSecond, 1, qtxKnots, 1.9438444924406049},
      {qtxMetersPerSecond, 1, qtxFeetPerSecond, 3.280839895013123},
      {qtxMilesPerHour, 1, qtxMetersPerSecond, 0.44704000000000016},
      {qtxKnots, 1, qtxMetersPerSecond, 0.5144444444444445},
  };
  SpeedEngine e;
  for (const Case& c : cases) {
    double result = 0;
    ASSERT_EQ(e.Convert(c.from, c.value, c.to, &result), S_OK);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(result), std::bit_cast<std::uint64_t>(c.expected))
        << c.from << " to " << c.to << ": " << result;
  }
  EXPECT_EQ(e.put_Unit(5), E_INVALIDARG);
}

TEST(SpeedConverter, ALanguageWithoutSymbolsLeavesTheResetState) {
  ComPtr<ISpeedConverter> speed;
  ASSERT_EQ(CreateSpeedConverter(nullptr, ISpeedConverter::iid, speed.PutVoid()), S_OK);
  speed->put_Unit(qtxKnots);
  speed->put_UnitShown(VARIANT_TRUE);
  EXPECT_EQ(speed->LoadRegionalSettings(1053), kRegionalSymbolsMissing);
  VARIANT_BOOL flag = VARIANT_FALSE;
  speed->get_LenientParsing(&flag);
  EXPECT_EQ(flag, VARIANT_TRUE);
  speed->get_UnitShown(&flag);
  EXPECT_EQ(flag, VARIANT_FALSE);
  LONG unit = 7;
  speed->get_Unit(&unit);
  EXPECT_EQ(unit, 0);
  BSTR symbols = nullptr;
  speed->get_UnitSymbols(&symbols);
  EXPECT_EQ(Take(symbols), u"\n\n\n\n");
  ASSERT_EQ(speed->LoadRegionalSettings(1036), S_OK);
  speed->get_UnitSymbols(&symbols);
  EXPECT_EQ(Take(symbols), u"m/s\npds/s\nkm/h\nmph\nnds");
}

using StationSetup = std::function<void(StationingEngine&)>;

StationSetup Format(LONG format, std::function<void(StationingEngine&)> more = {}) {
  return [=](StationingEngine& e) {
    e.put_OutputFormat(format);
    if (more) more(e);
  };
}

TEST(StationingEngine, Formatting) {
  struct Case {
    const char* what;
    StationSetup setup;
    double metres;
    const char* expected;
  };
  const auto allDecimals = [](StationingEngine& e) { e.put_TrailingZeros(-1); };
  const Case cases[] = {
      {"hundreds plus", Format(qtxHundredsPlus), 1234.5, "12+34.5m"},
      {"thousands plus", Format(qtxThousandsPlus), 1234.5, "1+234.5m"},
      {"hundreds slash, two remainder digits", Format(qtxHundredsSlash), 1205.5, "12/05.5m"},
      {"negative", Format(qtxHundredsPlus), -1234.5, "-12+34.5m"},
      {"between minus one divisor and zero", Format(qtxHundredsPlus), -50.5, "-0+50.5m"},
      {"carry within the tolerance", Format(qtxHundredsPlus), 1299.999999999995, "13+00m"},
      {"standard", Format(qtxStandard), 1234.5, "1234.5m"},
      {"a format outside the table is standard", Format(9), 1234.5, "1234.5m"},
      {"feet", Format(qtxHundredsPlus, [](StationingEngine& e) { e.put_Unit(qtxFeet); }), 30.48, "1+00ft"},
      // A remainder that is written as the divisor carries.
      {"carry as written", Format(qtxHundredsPlus), 1299.96, "13+00m"},
      {"carry as written, all decimals", Format(qtxHundredsPlus, allDecimals), 1299.96, "13+00.0m"},
      {"negative carry as written", Format(qtxHundredsPlus), -1299.96, "-13+00m"},
      {"carry in thousands", Format(qtxThousandsPlus), 999.96, "1+000m"},
      {"no carry below the rounding", Format(qtxHundredsPlus), 1299.94, "12+99.9m"},
      // Counts past 2^31 are written as they are.
      {"a count past 32 bits", Format(qtxHundredsPlus), 1e12, "10000000000+00m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StationingEngine engine;
    c.setup(engine);
    BSTR text = nullptr;
    ASSERT_EQ(engine.Format(c.metres, &text), S_OK);
    EXPECT_EQ(marvek::Utf16ToUtf8(Take(text)), c.expected);
  }
}

TEST(StationingEngine, Parsing) {
  struct Case {
    const char16_t* text;
    bool lenient;
    std::optional<double> metres;
  };
  const Case cases[] = {
      {u"12+34.5m", false, 1234.5},  {u"12/34.5m", false, 1234.5}, {u"1+5m", false, 15},
      {u"+12+34.5", true, std::nullopt},  // the sign goes instead of the separator
      {u"12+34.5", false, std::nullopt},  // the symbol is required when strict
      {u"12+34.5", true, 1234.5},    {u"1/234.5 ft", true, 1234.5 / 3.280839895013123},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(marvek::Utf16ToUtf8(c.text));
    StationingEngine engine;
    engine.put_LenientParsing(c.lenient ? VARIANT_TRUE : VARIANT_FALSE);
    BSTR text = SysAllocString(c.text);
    double value = -1;
    VARIANT_BOOL success = VARIANT_FALSE;
    ASSERT_EQ(engine.Parse(text, &value, &success), S_OK);
    SysFreeString(text);
    EXPECT_EQ(success == VARIANT_TRUE, c.metres.has_value());
    if (c.metres) {
      EXPECT_EQ(value, *c.metres);
    }
  }
}

// Random stations in every format and several units read back within half a unit of the last
// decimal written.
TEST(StationingEngine, RoundTrips) {
  std::mt19937_64 random(4242);
  std::uniform_real_distribution<double> metres(-50000, 50000);
  std::uniform_int_distribution<int> places(0, 4);
  const LONG units[] = {qtxMeters, qtxFeet, qtxUSSurveyFeet, qtxKilometers, qtxChains};
  int wrong = 0;
  for (int i = 0; i < 10000 && wrong < 10; ++i) {
    StationingEngine engine;
    const LONG format = 1 + i % 5;
    const LONG unit = units[i % 5];
    const LONG decimals = places(random);
    engine.put_OutputFormat(format);
    engine.put_Unit(unit);
    engine.put_DecimalPlaces(decimals);
    const double value = metres(random);
    BSTR text = nullptr;
    ASSERT_EQ(engine.Format(value, &text), S_OK);
    double back = 0;
    VARIANT_BOOL success = VARIANT_FALSE;
    ASSERT_EQ(engine.Parse(text, &back, &success), S_OK);
    double displayed = 0, displayedBack = 0;
    engine.Convert(0, value, unit, &displayed);
    engine.Convert(0, back, unit, &displayedBack);
    if ((!success || std::fabs(displayedBack - displayed) > 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9)) &&
        ++wrong <= 10) {
      ADD_FAILURE() << marvek::Utf16ToUtf8(std::u16string(text, SysStringLen(text))) << " for " << value << " m";
    }
    SysFreeString(text);
  }
  EXPECT_EQ(wrong, 0);
}

TEST(StationingConverter, CloneAndTheHiddenGrouping) {
  ComPtr<IStationingConverter> station;
  ASSERT_EQ(CreateStationingConverter(nullptr, IStationingConverter::iid, station.PutVoid()), S_OK);
  station->put_OutputFormat(qtxThousandsSlash);
  ComPtr<IStationingConverter> clone;
  ASSERT_EQ(station->Clone(clone.Put()), S_OK);
  LONG format = 0;
  clone->get_OutputFormat(&format);
  EXPECT_EQ(format, qtxThousandsSlash);
  BSTR text = nullptr;
  clone->Format(1234.5, &text);
  EXPECT_EQ(Take(text), u"1/234.5m");

  auto* object = static_cast<StationingConverter*>(station.Get());
  BSTR grouping = nullptr;
  ASSERT_EQ(object->get_GroupingSeparator(&grouping), S_OK);
  EXPECT_EQ(Take(grouping), u"NOGROUPINGSEPERATORS");
  ASSERT_EQ(object->put_GroupingSize(3), S_OK);
  ASSERT_EQ(object->put_GroupingSeparator(const_cast<BSTR>(u",")), S_OK);
  station->put_OutputFormat(qtxStandard);
  station->Format(1234567.5, &text);
  EXPECT_EQ(Take(text), u"1,234,567.5m");
  ASSERT_EQ(station->LoadRegionalSettings(1033), S_OK);  // grouping off again
  object->get_GroupingSeparator(&grouping);
  EXPECT_EQ(Take(grouping), u"NOGROUPINGSEPERATORS");
}

}  // namespace
}  // namespace quantix
