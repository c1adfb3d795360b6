/*
 * Checks tLengthConverter, which stores metres and applies a unit just when it formats or parses.
 * Formatting multiplies by FormatFactor and may append the abbreviation; parsing multiplies by
 * ParseFactor, taking the unit from an abbreviation in the text or else from the converter. Tables
 * cover single texts, and a round trip covers units 0 to 12 with and without the abbreviation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "csys/geodetic/base/LengthConverter.h"
#include "csys/geodetic/base/tests/TextOf.h"

namespace {

using geodetic_test::Formatted;
using geodetic_test::TextOf;

TEST(LengthConverterFormat, UnitAndAbbreviation) {
  struct Case {
    double metres;
    int32_t unit;
    int showUnit;
    int blank;
    const char* expected;
  };
  // One metre is 3.28083989501 ft, shown with up to three decimals. Unit 13 has the factor 0, so
  // any length prints as 0.
  const Case cases[] = {
      {1.0, 1, 0, 0, "3.281"},
      {1.0, 1, 1, 1, "3.281 ft"},
      {1.0, 1, 1, 0, "3.281ft"},
      {1.0, 1, 0, 1, "3.281"},  // a blank only with the unit
      {1.0, 12, 1, 1, "100 cm"},
      {1.0, 7, 1, 0, "3.281USft"},
      {1609.344, 5, 1, 1, "1 mi"},
      {20.1168, 10, 1, 1, "1 ch"},
      {0.201168, 11, 1, 1, "1 l"},
      {1.0, 13, 1, 0, "0"},  // unknown unit: 0 without abbreviation
      {1e308, 1, 1, 1, ""},  // the null text, no unit
  };
  for (const Case& c : cases) {
    tLengthConverter converter(c.metres);
    converter.SetUnits(c.unit);
    converter.SetShowUnit(c.showUnit);
    converter.SetBlankBeforeUnit(c.blank);
    EXPECT_EQ(Formatted(converter), c.expected) << c.metres << " in unit " << c.unit;
    EXPECT_EQ(converter.GetValue(), c.metres);  // the stored metres are untouched
  }
}

TEST(LengthConverterParse, TableOfTexts) {
  const double foot = 1.0 / 3.28083989501;
  struct Case {
    const char16_t* text;
    int32_t unit;  // the converter's own unit
    int32_t code;
    double metres;
  };
  // An abbreviation in the text wins over the converter's unit, so 1 234 m is 1234 m even with
  // feet set. It is matched without regard to case and must end the text: 5 yds leaves an s over
  // and gives code 1. Unlike the real converter, exponents are refused, as 1e3 m shows.
  const Case cases[] = {
      {u"1 ch", 0, 0, 1.0 / 0.0497096953789394},
      {u"-5 ft", 0, 0, -5 * foot},
      {u"12.5 ft", 0, 0, 12.5 * foot},
      {u"12.5FT", 0, 0, 12.5 * foot},
      {u"+2 usft", 0, 0, 2.0 / 3.28083333333},
      {u"1 234 m", 1, 0, 1234},
      {u"1,234.5", 0, 0, 1234.5},
      {u"3", 1, 0, 3 * foot},  // no abbreviation: the converter's unit
      {u"7 l", 0, 0, 7.0 / 4.97096953789394},
      {u"7 L", 0, 0, 7.0 / 4.97096953789394},
      {u".5 km", 0, 0, 500},
      {u"ft", 0, 0, 1e308},  // a unit alone is the null value
      {u"", 0, 0, 1e308},
      {u"5 yds", 0, 1, 0},
      {u"12 ft 3", 0, 1, 0},
      {u"1e3 m", 0, 1, 0},
      {u"abc", 0, 1, 0},
      {u"5", 13, 0, 0},  // unknown unit: every number is 0
      {u"99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999 m",
       0, 19, 0},
  };
  for (const Case& c : cases) {
    // 42 is what must remain after a refused text; no row expects it as a result.
    tLengthConverter converter(42.0);
    converter.SetUnits(c.unit);
    EXPECT_EQ(converter.Parse(c.text).GetCode(), c.code) << TextOf(tWString(c.text));
    if (c.code == 0) {
      EXPECT_DOUBLE_EQ(converter.GetValue(), c.metres) << TextOf(tWString(c.text));
    } else {
      EXPECT_EQ(converter.GetValue(), 42.0) << TextOf(tWString(c.text));
    }
    EXPECT_EQ(converter.GetUnits(), c.unit);  // an abbreviation never changes the unit
  }
}

TEST(LengthConverterParse, FormatThenParseEveryUnit) {
  const double values[] = {0.0, 1.0, -2.75, 1234.5678, 0.0123, 98765.4321};
  for (int32_t unit = 0; unit <= 12; ++unit) {
    for (double metres : values) {
      for (int showUnit = 0; showUnit < 2; ++showUnit) {
        tLengthConverter converter(metres);
        converter.SetUnits(unit);
        converter.SetDecimals(6);
        converter.SetShowUnit(showUnit);
        converter.SetBlankBeforeUnit(1);
        // Grouping puts commas into the larger numbers, which the parser has to skip again.
        converter.SetGrouping(1);
        tWString text;
        converter.Format(text);
        tLengthConverter reader(0.0);
        // Without an abbreviation in the text, the reader's own unit is the sole clue to the
        // scale, so it must match the writer's.
        reader.SetUnits(unit);
        ASSERT_EQ(reader.Parse(text).GetCode(), 0) << TextOf(text);
        // Half a unit of the sixth decimal, plus the display rounding's nudge of 1e-8, in metres.
        const double tolerance = (0.5e-6 + 2e-8) * tLengthConverter::ParseFactor(unit) + 1e-12;
        // The tolerance grows with the unit: in kilometres the sixth decimal is a millimetre, so
        // about 0.00052 m is allowed.
        EXPECT_NEAR(reader.GetValue(), metres, tolerance) << TextOf(text) << " unit " << unit;
      }
    }
  }
}

TEST(LengthConverter, FactorsAndKinds) {
  for (int32_t unit = 0; unit <= 12; ++unit) {
    // Exact equality is meant: the parse factor has to be the computed reciprocal, not a second
    // rounded constant.
    EXPECT_EQ(tLengthConverter::ParseFactor(unit), 1.0 / tLengthConverter::FormatFactor(unit));
  }
  EXPECT_EQ(tLengthConverter::FormatFactor(-1), 0.0);
  tLengthConverter converter;
  // A default converter holds the null value, not 0 m.
  EXPECT_TRUE(converter.IsNull());
  EXPECT_EQ(converter.GetType(), 28);
  for (uint32_t code : {28u, 4u, 25u, 0u}) EXPECT_EQ(converter.IsKindOf(code), &converter) << code;
  for (uint32_t code : {2u, 9u}) EXPECT_EQ(converter.IsKindOf(code), nullptr) << code;
  converter.SetUnits(3);
  // SetValue takes metres whatever the unit; 0.9144 m in unit 3 (yd) prints as 1.
  converter.SetValue(0.9144);
  std::unique_ptr<tConverter> clone(converter.Clone());
  auto* copy = static_cast<tLengthConverter*>(clone->IsKindOf(28));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetUnits(), 3);
  EXPECT_EQ(Formatted(*copy), "1");
}

}  // namespace
