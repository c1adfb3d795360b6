/*
 * Checks tAngleConverter in both directions, radians to text and text to radians, along with the
 * zone azimuth conversion and the angle unit factors. Tests mostly walk a table whose rows give a
 * unit, sometimes a layout or a setter, and the expected text, code or angle. The fixture holds
 * the format and Make builds a converter over it from radians, so degrees go in through Rad and
 * come back through Deg. Parse tests start from a known value, which shows whether a refused text
 * left it alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "csys/geodetic/base/AngleConverter.h"
#include "csys/geodetic/base/AngleMath.h"
#include "csys/geodetic/base/ConverterFormat.h"
#include "csys/geodetic/base/tests/TextOf.h"

namespace {

using geodetic_test::Formatted;
using geodetic_test::TextOf;
constexpr double kPi = std::numbers::pi;

double Rad(double degrees) {
  return degrees * 0.017453292519943295;
}

double Deg(double radians) {
  return radians * 57.29577951308232;
}

// A converter over a format whose degree symbol is the degree sign, as the application sets it.
class AngleConverterTest : public ::testing::Test {
 protected:
  AngleConverterTest() { format_.SetDegreeSymbol(u"°"); }

  tAngleConverter Make(double radians, int32_t unit) {
    tAngleConverter converter(radians);
    converter.SetFormat(&format_);
    converter.SetUnits(unit);
    return converter;
  }

  tConverterFormat format_;
};

TEST_F(AngleConverterTest, DegreesMinutesSecondsLayouts) {
  struct Case {
    double degrees;
    int32_t unit;
    std::function<void(tAngleConverter&)> set;
    const char* expected;
  };
  const auto none = [](tAngleConverter&) {};
  // By default seconds carry up to three decimals with trailing zeros dropped. 12.50425 shows the
  // three layouts: 0.50425 * 60 = 30.255 minutes (layout 1), 0.255 * 60 = 15.3 seconds (layout 0),
  // and 12.504 degrees (layout 2). Units 1 and 2 replace the sign by a letter, and that letter
  // counts in the width: 0007°15'00"S is 12 characters.
  const Case cases[] = {
      {12.5, 0, none, "12°30'00\""},
      {12.50425, 0, none, "12°30'15.3\""},
      {10.999999999, 0, none, "11°00'00\""},  // seconds and minutes carry
      {-0.0000001, 0, none, "0°00'00\""},    // shows as zero: no sign
      {-12.5, 0, none, "-12°30'00\""},
      {12.5, 0, [](tAngleConverter& c) { c.SetSignMode(0); }, "+12°30'00\""},
      {-33.5, 1, none, "33°30'00\"S"},
      {33.5, 1, none, "33°30'00\"N"},
      {-120.25, 2, none, "120°15'00\"W"},
      {120.25, 2, none, "120°15'00\"E"},
      {5.5, 0, [](tAngleConverter& c) { c.SetTwoDigitMinutes(0); }, "5°30'0\""},
      {12.5, 0, [](tAngleConverter& c) { c.SetLayout(1); }, "12°30'"},
      {12.50425, 0, [](tAngleConverter& c) { c.SetLayout(1); }, "12°30.255'"},
      {12.9999999, 0, [](tAngleConverter& c) { c.SetLayout(1); }, "13°00'"},
      {12.50425, 0, [](tAngleConverter& c) { c.SetLayout(2); }, "12.504°"},
      {-12.5, 0, [](tAngleConverter& c) { c.SetLayout(2); }, "-12.5°"},
      {12.5, 0,
       [](tAngleConverter& c) {
         // With fixed decimals on, the minimum follows the decimals, so a whole second still
         // prints as 00.00.
         c.SetFixedDecimals(1);
         c.SetDecimals(2);
       },
       "12°30'00.00\""},
      {7.25, 0, [](tAngleConverter& c) { c.SetMinimumIntegerDigits(3); }, "007°15'00\""},
      {-7.25, 1, [](tAngleConverter& c) { c.SetWidth(12); }, "0007°15'00\"S"},
      {1e308, 0, none, ""},
  };
  for (const Case& c : cases) {
    // The null value must go in unscaled: Rad(1e308) would be about 1.7e306, which no longer
    // equals it.
    tAngleConverter converter = Make(c.degrees == 1e308 ? 1e308 : Rad(c.degrees), c.unit);
    c.set(converter);
    EXPECT_EQ(Formatted(converter), c.expected) << c.degrees;
  }
}

TEST_F(AngleConverterTest, ParseDegreesMinutesSeconds) {
  struct Case {
    const char16_t* text;
    int32_t layout;
    int32_t code;
    double degrees;
  };
  // In layout 0 a lone decimal number is packed: two digits of minutes, two of seconds, then
  // decimals of a second, so 45.301525 is 45° 30' 15.25". One or three digits leave it unclear
  // where the minutes or seconds end and give code 4. Layout 1 packs minutes only, so 45.305 is
  // 45° 30.5' and a single digit gives code 3. Layout 2 reads plain decimal degrees. A decimal
  // number followed by a further part gives code 6.
  const Case cases[] = {
      {u"45°30'15.5\"", 0, 0, 45 + 30 / 60.0 + 15.5 / 3600},
      {u"45 30 15.5", 0, 0, 45 + 30 / 60.0 + 15.5 / 3600},
      {u"45:30", 0, 0, 45.5},
      {u"-45 30", 0, 0, -45.5},
      {u"45.3015", 0, 0, 45 + 30 / 60.0 + 15 / 3600.0},
      {u"45.301525", 0, 0, 45 + 30 / 60.0 + 15.25 / 3600},
      {u"45.30", 0, 0, 45.5},
      {u"45.0", 0, 0, 45},
      {u"45", 0, 0, 45},
      {u"", 0, 0, 1e308},
      {u"45° 30'", 0, 5, 0},  // a two-character separator
      {u"45 30 15 xx", 0, 5, 0},
      {u"45.3.0", 0, 5, 0},
      {u"abc", 0, 5, 0},
      {u".", 0, 5, 0},
      {u"45.3", 0, 4, 0},
      {u"45.301", 0, 4, 0},
      {u"45.3", 1, 3, 0},
      {u"45.30", 1, 0, 45.5},
      {u"45.305", 1, 0, 45 + 30.5 / 60},
      {u"45.5", 2, 0, 45.5},
      {u"45.5 30", 2, 6, 0},
      {u"45.5 30", 0, 6, 0},
  };
  for (const Case& c : cases) {
    // 0.25 rad is about 14.3°, which no row expects, so a parse that stored nothing cannot pass
    // for a successful one.
    tAngleConverter converter = Make(0.25, 0);
    converter.SetLayout(c.layout);
    EXPECT_EQ(converter.ParseDMS(c.text).GetCode(), c.code) << TextOf(tWString(c.text)) << " layout " << c.layout;
    // A refused text must leave the value exactly as it was, while an empty text is a success that
    // stores the null value.
    if (c.code != 0) {
      EXPECT_EQ(converter.GetValue(), 0.25);
    } else if (c.degrees == 1e308) {
      EXPECT_TRUE(converter.IsNull());
    } else {
      EXPECT_NEAR(Deg(converter.GetValue()), c.degrees, 1e-12) << TextOf(tWString(c.text));
    }
  }
}

TEST_F(AngleConverterTest, LatitudesAndLongitudes) {
  struct Case {
    int32_t unit;
    const char16_t* text;
    int32_t code;
    double degrees;  // 99 keeps the old value
  };
  // S and W negate the angle, N and E keep it, and a missing letter means positive. The letter may
  // stand before or after the number and in either case. A lone letter returns code 0 yet stores
  // nothing, so a zero code does not prove that a new value was read.
  const Case cases[] = {
      {1, u"33 30 S", 0, -33.5},
      {1, u"s 33 30", 0, -33.5},
      {1, u"33 30 N", 0, 33.5},
      {1, u"33 30", 0, 33.5},
      {1, u"N", 0, 99},  // only a letter: value unchanged
      {1, u"33 30 X", 5, 99},
      {2, u"120 15 W", 0, -120.25},
      {2, u"E120 15", 0, 120.25},
  };
  for (const Case& c : cases) {
    // 99° is the marker for an unchanged value; it lies outside the latitude range and is not the
    // result of any row.
    tAngleConverter converter = Make(Rad(99), c.unit);
    EXPECT_EQ(converter.Parse(c.text).GetCode(), c.code) << TextOf(tWString(c.text));
    EXPECT_NEAR(Deg(converter.GetValue()), c.degrees, 1e-12) << TextOf(tWString(c.text));
  }
}

TEST_F(AngleConverterTest, QuadrantBearings) {
  struct Case {
    double degrees;
    const char* expected;
  };
  // The angle is counted from the nearer end of the north-south line: 135 gives 180 - 135 = S45E,
  // 225 gives 225 - 180 = S45W and 315 gives 360 - 315 = N45W. Exactly 90 and 270 belong to the
  // north quadrants, and -45 is wrapped to 315 first.
  const Case cases[] = {
      {135, "S45°00'00\"E"},
      {315, "N45°00'00\"W"},
      {225, "S45°00'00\"W"},
      {90, "N90°00'00\"E"},
      {270, "N90°00'00\"W"},
      {-45, "N45°00'00\"W"},
      // Within 1e-7 rad below 360 the direction wraps to 0 before the quadrant is chosen.
      {359.99999999, "N0°00'00\"E"},
      // Shown as 360 with three decimals: the quadrant follows the shown value.
      {359.9999, "N0°00'00.36\"W"},
  };
  for (const Case& c : cases) {
    tAngleConverter converter = Make(Rad(c.degrees), 5);
    converter.SetQuadrantBearings(1);
    EXPECT_EQ(Formatted(converter), c.expected) << c.degrees;
  }
  // The null value must give the empty null text before any quadrant letters are added.
  tAngleConverter null = Make(1e308, 5);
  null.SetQuadrantBearings(1);
  EXPECT_EQ(Formatted(null), "");
}

TEST_F(AngleConverterTest, ParseBearings) {
  struct Case {
    int32_t unit;
    const char16_t* text;
    int32_t code;
    double degrees;
  };
  // A bearing needs both letters with a number between them, else code 5. S30W is 180 + 30 = 210,
  // S30E is 180 - 30 = 150 and N10W is 360 - 10 = 350. In the numeric units a turn is 400 gons or
  // 6400 mils, so 100 gons and 1600 mils are both 90°.
  const Case cases[] = {
      {5, u"N45°00'00E", 0, 45},
      {5, u"S30W", 0, 210},
      {5, u"N10W", 0, 350},
      {5, u"S30E", 0, 150},
      {5, u"n10w", 0, 350},
      {5, u"NE", 5, 99},
      {5, u"N45", 5, 99},
      {5, u"N4xy5E", 5, 99},
      {5, u"45 30", 0, 45.5},  // no letter: an azimuth
      {0, u"-30", 0, 330},     // directions are wrapped
      {3, u"100", 0, 90},      // gons
      {7, u"1600", 0, 90},     // mils
      {5, u"", 0, 1e308},
  };
  // Quadrant bearings are not switched on here, so the letters have to be understood under the
  // default setting.
  for (const Case& c : cases) {
    tAngleConverter converter = Make(Rad(99), c.unit);
    EXPECT_EQ(converter.Parse(c.text).GetCode(), c.code) << TextOf(tWString(c.text));
    if (c.degrees == 1e308) {
      EXPECT_TRUE(converter.IsNull());
    } else {
      EXPECT_NEAR(Deg(converter.GetValue()), c.degrees, 1e-9) << TextOf(tWString(c.text));
    }
  }
}

TEST_F(AngleConverterTest, AzimuthsInTheZoneSystem) {
  // 0.1 rad is about 5°43'46.481", which taken from 360° leaves the expected text.
  tAngleConverter converter = Make(-0.1, 4);
  EXPECT_EQ(Formatted(converter), "354°16'13.519\"");
  // Formatting in this unit has a side effect: the wrapped direction replaces the stored one.
  EXPECT_DOUBLE_EQ(converter.GetValue(), 2 * kPi - 0.1);  // left wrapped

  converter.SetOrientation(tZoneOrientation(2, 3, 10.0, 20.0));
  converter.SetValue(Rad(30));
  // 30 - 180 = -150, and one turn more gives 210. Reading takes the same path back: 210 - 180 =
  // 30, so the stored value stays a north azimuth whatever the zone shows.
  EXPECT_EQ(Formatted(converter), "210°00'00\"");  // a south azimuth
  EXPECT_EQ(converter.Parse(u"210").GetCode(), 0);
  EXPECT_NEAR(Deg(converter.GetValue()), 30, 1e-9);  // read back as a north azimuth
  // ConvertAzimuth uses just the system; the direction and false origin are carried along and must
  // come back unchanged.
  tZoneOrientation out;
  converter.GetOrientation(out);
  EXPECT_EQ(out.GetSystem(), 2);
  EXPECT_EQ(out.GetDirection(), 3);
  EXPECT_EQ(out.GetFalseNorthing(), 10.0);
  EXPECT_EQ(out.GetFalseEasting(), 20.0);
}

TEST(ZoneOrientation, ConvertAzimuthIsItsOwnInverse) {
  struct Case {
    int32_t system;
    double in;
    double out;
  };
  // System 3 maps 0 to pi/2 and pi/2 to 0. System 1 merely wraps: 7.0 becomes about 0.717. The
  // unknown system 9 behaves like a north azimuth, and the null value must skip the arithmetic.
  const Case cases[] = {
      {3, 0, kPi / 2}, {3, kPi / 2, 0}, {2, 0, kPi}, {1, -0.1, 2 * kPi - 0.1}, {1, 7.0, 7.0 - 2 * kPi},
      {9, 1.0, 1.0},   {2, 1e308, 1e308},
  };
  for (const Case& c : cases) {
    const tZoneOrientation orientation(c.system, 2, 0, 0);
    EXPECT_DOUBLE_EQ(orientation.ConvertAzimuth(c.in), c.out) << c.system << " " << c.in;
    // Converting twice yields a wrapped angle, so the round trip can be compared for inputs
    // already within one turn: -0.1 would come back as 2pi - 0.1. The bound also leaves out the
    // null value.
    if (c.in >= 0 && c.in < 2 * kPi) {
      EXPECT_NEAR(orientation.ConvertAzimuth(orientation.ConvertAzimuth(c.in)), c.in, 1e-15);
    }
  }
  const tZoneOrientation defaults;
  EXPECT_EQ(defaults.GetSystem(), 1);
  EXPECT_EQ(defaults.GetDirection(), 2);
}

TEST(AngleMath, WrapAndUnitFactors) {
  EXPECT_DOUBLE_EQ(WrapAngleTwoPi(-kPi / 2), 3 * kPi / 2);
  // Just below a full turn the result snaps to exactly 0, so a direction does not print as 360°.
  // ConvertAzimuth has no such snap; its fmod would keep 2pi - 1e-8.
  EXPECT_EQ(WrapAngleTwoPi(2 * kPi - 1e-8), 0.0);
  EXPECT_EQ(WrapAngleTwoPi(1e308), 1e308);
  EXPECT_DOUBLE_EQ(WrapAngleTwoPi(2 * kPi + 1), 1.0);
  EXPECT_EQ(WrapAngleTwoPi(0.0), 0.0);
  EXPECT_NEAR(ArcSecondsToRadians(3600), Rad(1), 1e-17);
  EXPECT_NEAR(RadiansToArcSeconds(Rad(1)), 3600, 1e-9);
  EXPECT_NEAR(GonsToRadians(100), kPi / 2, 1e-15);
  EXPECT_NEAR(RadiansToGons(kPi), 200, 1e-12);
  EXPECT_NEAR(MilsToRadians(3200), kPi, 1e-15);
  EXPECT_NEAR(RadiansToMils(kPi / 2), 1600, 1e-12);
  // Each factor function must test for the null value before scaling. 1e308 times 57.3 overflows
  // to infinity, and a smaller factor would turn it into an ordinary number.
  for (double (*f)(double) : {ArcSecondsToRadians, RadiansToArcSeconds, GonsToRadians, RadiansToGons,
                              MilsToRadians, RadiansToMils, DegreesToRadians, RadiansToDegrees}) {
    EXPECT_EQ(f(1e308), 1e308);
  }
}

TEST_F(AngleConverterTest, OtherNotations) {
  struct Case {
    int32_t unit;
    double radians;
    const char* expected;
  };
  // These units print a plain number with no symbol: pi/2 is 100 gons or 1600 mils, one degree is
  // 3600 arc seconds, and unit 8 prints the radians themselves. Unit 9 is unknown and prints
  // nothing.
  const Case cases[] = {
      {3, kPi / 2, "100"},        {6, Rad(1), "3600"},  {7, kPi / 2, "1600"},
      {8, 1.25, "1.25"},          {9, 1.0, ""},         {6, 1e308, ""},
  };
  for (const Case& c : cases) {
    tAngleConverter converter = Make(c.radians, c.unit);
    EXPECT_EQ(Formatted(converter), c.expected) << c.unit;
  }
  tAngleConverter other = Make(0.5, 9);
  EXPECT_EQ(other.Parse(u"45").GetCode(), 0);  // an unknown unit parses nothing
  EXPECT_EQ(other.GetValue(), 0.5);
  other.SetPlainAngle(1);
  EXPECT_EQ(other.Parse(u"45").GetCode(), 0);  // ... except plain angles, by degrees
  EXPECT_NEAR(Deg(other.GetValue()), 45, 1e-12);
  tAngleConverter seconds = Make(0.5, 6);
  // Numeric units report a bad number with the real converter's code 18, not with code 5 of the
  // degree parsers.
  EXPECT_EQ(seconds.Parse(u"x").GetCode(), 18);
  EXPECT_EQ(seconds.GetValue(), 0.5);
}

// Every notation reads back what it prints, within the rounding of the chosen decimals.
TEST_F(AngleConverterTest, FormatThenParseEveryNotation) {
  // The values fall in all four quadrants and include zero, an angle just below 90° and one just
  // below a full turn.
  const double degreesValues[] = {0.0, 12.50425, 89.999, 135.123456, 271.5, 359.25};
  for (int32_t unit = 0; unit <= 8; ++unit) {
    for (int32_t layout = 0; layout <= 2; ++layout) {
      for (int plain = 0; plain <= 1; ++plain) {
        for (int quadrant = 0; quadrant <= 1; ++quadrant) {
          // Plain angles are read without letters: latitudes, longitudes and quadrant bearings
          // print letters that only the direction parsers take.
          if (plain && (unit == 1 || unit == 2 || (unit == 5 && quadrant))) continue;
          for (double degrees : degreesValues) {
            // For unit 1 the shift gives -180 to 179.25, beyond real latitudes; what counts here
            // is the notation and its S or N letter, not the range.
            const double value = Rad(unit == 1 ? degrees - 180 : degrees);  // latitudes: also negative
            tAngleConverter converter = Make(value, unit);
            converter.SetLayout(layout);
            converter.SetPlainAngle(plain);
            converter.SetQuadrantBearings(quadrant);
            converter.SetDecimals(4);
            tWString text;
            converter.Format(text);
            // The copy takes over unit, layout, flags and format, so the text is read under the
            // settings that wrote it. The value is then set to 1 rad, about 57.3°, which is far
            // from each tested angle; a parse that stored nothing would show up.
            tAngleConverter reader(converter);
            reader.SetValue(1.0);
            ASSERT_EQ(reader.Parse(text).GetCode(), 0)
                << TextOf(text) << " unit " << unit << " layout " << layout << " plain " << plain;
            // Half of the fourth decimal of the printed quantity, in radians (with room for the
            // display rounding's nudge of 1e-6 of that quantity).
            double tolerance = Rad(0.5e-4 / 3600);
            // The decimals belong to the last printed part, so the allowed error depends on the
            // notation: 0.5e-4 of a second in layout 0, of a minute in layout 1, of a degree in
            // layout 2, and of the unit itself for gons, arc seconds, mils and radians.
            if (unit == 3) tolerance = GonsToRadians(0.5e-4);
            if (unit == 6) tolerance = ArcSecondsToRadians(0.5e-4);
            if (unit == 7) tolerance = MilsToRadians(0.5e-4);
            if (unit == 8) tolerance = 0.5e-4;
            const bool sexagesimal = unit <= 5 && unit != 3;
            if (sexagesimal && layout == 1) tolerance = Rad(0.5e-4 / 60);
            if (sexagesimal && layout == 2) tolerance = Rad(0.5e-4);
            // Directions are wrapped on reading, so the two angles may differ by a whole turn. The
            // remainder takes the distance to the nearest multiple of 2pi, which makes -10° and
            // 350° equal.
            const double difference = std::remainder(reader.GetValue() - value, 2 * kPi);
            EXPECT_LE(std::fabs(difference), tolerance * 1.1)
                << TextOf(text) << " unit " << unit << " layout " << layout << " plain " << plain;
          }
        }
      }
    }
  }
}

TEST_F(AngleConverterTest, KindsCopiesAndNarrowForms) {
  tAngleConverter converter = Make(Rad(12.5), 0);
  // An angle converter answers to its own code 9 and to the more general 4, 25 and 0. 0x50009 also
  // matches, so the bits above the low 16 are ignored.
  for (uint32_t code : {9u, 4u, 25u, 0u, 0x50009u}) EXPECT_EQ(converter.IsKindOf(code), &converter) << code;
  for (uint32_t code : {28u, 2u}) EXPECT_EQ(converter.IsKindOf(code), nullptr) << code;
  EXPECT_EQ(converter.GetType(), 9);
  converter.SetOrientation(tZoneOrientation(3, 4, 1.0, 2.0));
  converter.SetLayout(1);
  std::unique_ptr<tConverter> clone(converter.Clone());
  // IsKindOf stands in for a checked cast: it returns null for a foreign code, so the static_cast
  // is valid once the pointer is known not to be null.
  auto* copy = static_cast<tAngleConverter*>(clone->IsKindOf(9));
  ASSERT_NE(copy, nullptr);
  tZoneOrientation orientation;
  copy->GetOrientation(orientation);
  EXPECT_EQ(orientation.GetSystem(), 3);
  EXPECT_EQ(copy->GetLayout(), 1);
  EXPECT_EQ(Formatted(*copy), "12°30'");

  tString narrow;
  converter.FormatText(narrow);
  // The literal is split because a hex escape takes in all hex digits that follow: \xB030 would be
  // read as one character.
  EXPECT_EQ(TextOf(narrow), "12\xB0" "30'");  // the degree sign as its Windows-1252 byte
  // This formats the number passed in rather than the stored value, but still by the converter's
  // layout 1, hence no seconds.
  converter.FormatDMSValueAnsi(-1.5, narrow);
  EXPECT_EQ(TextOf(narrow), "-1\xB0" "30'");
  // Unit 0 also accepts bearing letters: N10°30E is 10.5° east of north.
  EXPECT_EQ(converter.ParseText(tString("N10\xB0" "30E")).GetCode(), 0);
  EXPECT_NEAR(Deg(converter.GetValue()), 10.5, 1e-12);
  // The named forms ignore the converter's own unit, which is still 0: 50 gons are 45°, and the
  // same stored value then prints as 45 * 6400 / 360 = 800 mils and 45 * 3600 = 162000 arc
  // seconds.
  EXPECT_EQ(converter.ParseGonsAnsi(tString("50")).GetCode(), 0);
  EXPECT_NEAR(Deg(converter.GetValue()), 45, 1e-12);
  converter.FormatMilsText(narrow);
  EXPECT_EQ(TextOf(narrow), "800");
  converter.FormatArcSecondsAnsi(narrow);
  EXPECT_EQ(TextOf(narrow), "162000");
}

}  // namespace
