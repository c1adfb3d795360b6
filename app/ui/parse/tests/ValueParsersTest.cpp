/*
 * Runs the parsers over tables of typed texts, each row holding a text, the verdict and the
 * expected result. The base fixture installs a unit context, language texts and a locale with a
 * decimal point, and tests switch to the decimal comma through Use. A derived fixture adds a
 * database of points for the parsers that accept names. The parsers read shared global state, so
 * the fixture sets it before each test and detaches its own objects afterwards, while the table
 * loops change units and formats right before a call.
 */
#include "app/ui/parse/ValueParsers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/sitedata/records/tests/FakeRecordOwner.h"
#include "common/values/NullValue.h"
#include "platform/core/locale/LocaleInfo.h"
#include "platform/testing/LanguageTexts.h"

namespace {

// Typed angles are packed while expected ones are decimal degrees: "45.3" is 45 degrees 30
// minutes, so its row says 45.5 * kDeg.
constexpr double kDeg = kPi / 180.0;

// Answers the unit questions from plain fields, so a test can change the site's unit between two
// calls without installing a new context.
class Site : public CUnitContext {
 public:
  // Distance 0 is metres, 1 international feet, 2 US survey feet; angle 0 is degrees, 1 gons. With
  // origin 0 azimuths count from north.
  int distance = 0, angle = 0, origin = 0;
  int GetDistanceUnit() const override { return distance; }
  int GetAngleUnit() const override { return angle; }
  int GetAzimuthOrigin() const override { return origin; }
};

// The two separator conventions every table runs under.
enum Locale { kDot, kComma };

class ValueParsersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Use(kDot);
    // Starts from default formats, so a station format set by an earlier test does not carry over.
    gDisplayPrecision = DisplayPrecisions();
    // Installs a pointer to a member of this fixture, which TearDown has to take back.
    SetCurrentUnitContext(&site);
  }
  void TearDown() override {
    // TearDown runs while the members still exist; without this line the global context would
    // point to a destroyed `site`.
    SetCurrentUnitContext(nullptr);
    // Does nothing new for tests without points, but for PointNamesTest it removes the pointer to
    // `doc.points` before `doc` goes.
    marvek::SetParserPointDatabase(nullptr);
    marvek::ResetUserLocale();
    ResetLocaleSeparators();
  }
  static void Use(Locale locale) {
    if (locale == kDot) {
      // The decimal separator comes first, then the thousands separator.
      marvek::SetUserLocale(marvek::MakeLocaleInfo(u".", u","));
    } else {
      marvek::SetUserLocale(marvek::MakeLocaleInfo(u",", u"."));
    }
    // Follows the change of locale here as it does in TearDown; keep the two together and in this
    // order.
    ResetLocaleSeparators();
  }
  Site site;
  // The unit words and compass letters in the tables have to agree with this language file.
  marvek::testing::ScopedLanguageFile texts;
};

// Makes char16_t texts readable in failure messages, which go to a narrow stream.
std::string U8(const char16_t* s) { return CString(s).ToUtf8(); }

// ---- numbers ------------------------------------------------------------------------------------

struct NumberCase {
  // One text with a verdict and a value for either locale, since the same characters can be two
  // different numbers.
  const char16_t* text;
  bool dotOk;
  double dotValue;
  bool commaOk;
  double commaValue;
};

// The thousands separator is dropped wherever it stands, not just between groups of three: under
// the decimal point " -0,5" reads as -5, and under the decimal comma "1,234.5" loses its point and
// reads as 1.2345.
TEST_F(ValueParsersTest, NumbersIgnoreTheThousandsSeparatorOfEitherLocale) {
  // "1.000.000" fails under the decimal point, because a number has room for one decimal
  // separator, and is a million under the comma.
  const NumberCase cases[] = {
      {u"1234.5", true, 1234.5, true, 12345},  // under "," the point is a thousands separator
      {u"1,234.5", true, 1234.5, true, 1.2345},
      {u"1.234,5", true, 1.2345, true, 1234.5},
      {u"1.000.000", false, 0, true, 1e6},
      {u" -0,5\t", true, -5, true, -0.5},
      {u"2e3", true, 2000, true, 2000},
      {u"", false, 0, false, 0},
      {u"12 m", false, 0, false, 0},
      {u"nan", false, 0, false, 0},
      {u"inf", false, 0, false, 0},
  };
  for (Locale locale : {kDot, kComma}) {
    Use(locale);
    for (const auto& c : cases) {
      const bool ok = locale == kDot ? c.dotOk : c.commaOk;
      double v = 0;
      // The verdict is checked first, as the value means nothing after a failure.
      ASSERT_EQ(ParseNumber(c.text, v), ok) << U8(c.text) << " locale " << locale;
      if (ok) {
        EXPECT_DOUBLE_EQ(v, locale == kDot ? c.dotValue : c.commaValue) << U8(c.text);
      }
    }
  }
}

// The rows sit at the limits: the largest int reads and one more fails, "00" reads while a signed
// zero fails, and blanks may surround the digits but no other text may.
TEST_F(ValueParsersTest, Integers) {
  struct Case {
    const char16_t* text;
    bool ok;
    int value;
  } cases[] = {
      {u"0", true, 0},      {u" 42\t", true, 42},      {u"-17", true, -17},     {u"00", true, 0},
      {u"-0", false, 0},    {u"+0", false, 0},         {u"", false, 0},         {u"4x", false, 0},
      {u"1.5", false, 0},   {u"2147483647", true, INT32_MAX}, {u"2147483648", false, 0},
      {u"-2147483649", false, 0},
  };
  for (const auto& c : cases) {
    // No passing row expects -99, so a parser that returns true without writing its result is
    // caught.
    int v = -99;
    ASSERT_EQ(ParseInteger(c.text, v), c.ok) << U8(c.text);
    if (c.ok) {
      EXPECT_EQ(v, c.value) << U8(c.text);
    }
  }
  int v = 0;
  // A null text has to fail before the first character is read.
  EXPECT_FALSE(ParseInteger(nullptr, v));
}

// ---- distances, temperatures, pressures -----------------------------------------------------------

// One row of a parser table: the text, a setting the row runs under (a site unit, a parse kind),
// whether it reads, and then the value and the rewrite or from-points flag.
struct QuantityCase {
  const char16_t* text;
  int setting;
  // When this is false the value and the flag after it are not compared, and the rows simply hold
  // 0.
  bool ok;
  double value;
  BYTE flag;
};

// Runs `parse(row, value, flag)` over every row.
template <size_t N, class Parse>
void CheckTable(const QuantityCase (&cases)[N], double tolerance, Parse parse) {
  for (const QuantityCase& c : cases) {
    // Neither -99 nor the flag 7 appears as an expected result, so an output left unwritten on
    // success fails the comparison.
    double value = -99;
    BYTE flag = 7;
    // A failed ASSERT leaves this function only: the remaining rows are skipped, but the calling
    // test goes on after CheckTable.
    ASSERT_EQ(parse(c, value, flag), c.ok) << U8(c.text) << " setting " << c.setting;
    if (c.ok) {
      EXPECT_NEAR(value, c.value, tolerance) << U8(c.text) << " setting " << c.setting;
      EXPECT_EQ(flag, c.flag) << U8(c.text) << " setting " << c.setting;
    }
  }
}

TEST_F(ValueParsersTest, DistancesWithAndWithoutUnitWords) {
  // The US survey foot by its definition of 1200/3937 m, written out here so that the expectation
  // does not lean on the constant used by the parser.
  const double usFoot = 1200.0 / 3937.0;
  // The setting is the site's distance unit. 12.5 ft is 12.5 * 0.3048 = 3.81 m under each of them,
  // and only the flag changes; a bare 12.5 follows the site and gives 12.5 m, 3.81 m or 12.5
  // survey feet. A chain is 66 survey feet, and its flag is 1 even in a site that uses survey
  // feet.
  const QuantityCase cases[] = {
      {u"12.5 ft", 0, true, 3.81, 1},
      {u"12.5FT", 0, true, 3.81, 1},
      {u"12.5 feet", 1, true, 3.81, 0},
      {u"12.5 ft", 2, true, 3.81, 1},
      {u"12.5 m", 0, true, 12.5, 0},
      {u"12.5 m", 1, true, 12.5, 1},
      {u"12.5", 0, true, 12.5, 0},
      {u"12.5", 1, true, 3.81, 0},
      {u"12.5", 2, true, 12.5 * usFoot, 0},
      {u"10 sft", 2, true, 10 * usFoot, 0},
      {u"10 usft", 0, true, 10 * usFoot, 1},
      {u"24 in", 0, true, 0.6096, 1},
      {u"24 inch", 1, true, 0.6096, 1},
      {u"250 cm", 0, true, 2.5, 1},
      {u"250 mm", 0, true, 0.25, 1},
      {u"2 ch", 2, true, 2 * 66 * usFoot, 1},
      {u"2 chain", 0, true, 2 * 66 * usFoot, 1},
      {u"  -3 m ", 0, true, -3, 0},
      {u"1,000.5 m", 0, true, 1000.5, 0},
      {u"1.5.5", 0, false, 0, 0},
      {u"1..5", 0, false, 0, 0},
      {u"12.5 yards", 0, false, 0, 0},
      {u"ft", 0, false, 0, 0},
      {u"", 0, false, 0, 0},
  };
  CheckTable(cases, 1e-12, [&](const QuantityCase& c, double& v, BYTE& flag) {
    // ParseDistance asks the installed context during the call, so the row's unit has to be in
    // place before it.
    site.distance = c.setting;
    return ParseDistance(c.text, v, flag);
  });
}

TEST_F(ValueParsersTest, DistancesUnderACommaLocale) {
  Use(kComma);
  // The points are thousands separators here and vanish, which makes "12.5 m" 125 m; "1.5.5" is
  // still refused, since its points stand too close together for groups.
  const QuantityCase cases[] = {
      {u"12,5 ft", 0, true, 3.81, 1},
      {u"1.000.000", 0, true, 1e6, 0},     // groups of three pass the point test
      {u"1.000,25 m", 0, true, 1000.25, 0},
      {u"1.50", 0, true, 150, 0},          // a point standing alone is a thousands separator here
      {u"1.5.5", 0, false, 0, 0},
      {u"12.5 m", 0, true, 125, 0},
  };
  // Neighbouring doubles near a million lie about 1e-10 apart, so the 1e-12 used for the smaller
  // values would demand exact equality here.
  CheckTable(cases, 1e-9, [&](const QuantityCase& c, double& v, BYTE& flag) {
    site.distance = c.setting;
    return ParseDistance(c.text, v, flag);
  });
}

TEST_F(ValueParsersTest, Temperatures) {
  // The setting is the site's temperature unit. "68 F" gives (68 - 32) * 5 / 9 = 20; -40 is the
  // same on both scales, so that row shows the word and the flag rather than the conversion. "20
  // K" has an unknown unit and "C" has no number.
  const QuantityCase cases[] = {
      {u"20", 0, true, 20, 0},           {u"68", 1, true, 20, 0},
      {u"68 F", 0, true, 20, 1},         {u"68\u00B0f", 1, true, 20, 0},
      {u"20 \u00B0C", 1, true, 20, 1},   {u"-40 fahrenheit", 0, true, -40, 1},
      {u"20 celsius", 0, true, 20, 0},   {u"20 K", 0, false, 0, 0},
      {u"C", 0, false, 0, 0},            {u"", 0, false, 0, 0},
  };
  CheckTable(cases, 1e-12, [&](const QuantityCase& c, double& v, BYTE& flag) {
    return ParseTemperature(c.text, c.setting, v, flag);
  });
  Use(kComma);
  double v = 0;
  BYTE rewrite = 0;
  // The decimal comma has to survive the split into number and suffix: cutting at it would leave
  // ",5 C" behind 21.
  ASSERT_TRUE(ParseTemperature(u"21,5 C", 0, v, rewrite));
  EXPECT_DOUBLE_EQ(v, 21.5);
}

TEST_F(ValueParsersTest, Pressures) {
  // 1013 millibar correspond to 760 mmHg in the conversion under test, so one millibar is 760/1013
  // mmHg.
  const double mbar = 760.0 / 1013.0;
  // The setting is the site's pressure unit. 30 inches of mercury give 30 * 25.4 = 762 mmHg, typed
  // with the word or taken from unit 2; the flag is 1 only where the word differs from the site's
  // unit.
  const QuantityCase cases[] = {
      {u"760", 0, true, 760, 0},            {u"1013", 1, true, 1013 * mbar, 0},
      {u"30", 2, true, 762, 0},             {u"1013 mbar", 0, true, 1013 * mbar, 1},
      {u"1013 MBAR", 1, true, 1013 * mbar, 0}, {u"750 mmHg", 0, true, 750, 0},
      {u"750 mmhg", 2, true, 750, 1},       {u"30 inHg", 0, true, 762, 1},
      {u"30 inhg", 2, true, 762, 0},        {u"30 psi", 0, false, 0, 0},
      {u"", 0, false, 0, 0},
  };
  CheckTable(cases, 1e-9, [&](const QuantityCase& c, double& v, BYTE& flag) {
    return ParsePressure(c.text, c.setting, v, flag);
  });
  Use(kComma);
  double v = 0;
  BYTE rewrite = 0;
  ASSERT_TRUE(ParsePressure(u"29,5 inHg", 0, v, rewrite));
  EXPECT_DOUBLE_EQ(v, 29.5 * 25.4);
  // Inches were typed in a site with unit 0, so the field has to be rewritten.
  EXPECT_EQ(rewrite, 1);
}

// ---- angle texts ----------------------------------------------------------------------------------

TEST_F(ValueParsersTest, AngleTextsNormaliseToPackedDms) {
  // The two expectations differ by more than their separator. Under the comma "45.3" has no
  // separator at all, so its four characters all count as degrees and are refused, while "-0.3"
  // has three after the sign and passes as "-0.3,0000". "45.3" is packed and padded to 30 minutes;
  // "45.5.5" has separate parts and gives 05 and 05.
  struct Case {
    const char16_t* text;
    const char16_t* dot;    // null: refused
    const char16_t* comma;  // null: refused
  } cases[] = {
      {u"45.3", u"45.3000", nullptr},
      {u"45,3", nullptr, u"45,3000"},
      {u"45.5.5", u"45.0505", nullptr},
      {u"45,5,5", nullptr, u"45,0505"},
      {u"45 30 15", u"45.3015", u"45,3015"},
      {u"45  30", u"45.3000", u"45,3000"},
      {u"45.3015", u"45.3015", nullptr},
      {u"45.301", u"45.3010", nullptr},
      {u"45.30155", u"45.30155", nullptr},
      {u"45.30.15.5", u"45.30155", nullptr},
      {u"45,30,15,5", nullptr, u"45,30155"},
      {u"45 30 15.5", u"45.30155", u"45,3015.5"},
      {u"45", u"45.0000", u"45,0000"},
      {u"-45.3", u"-45.3000", nullptr},
      {u"45\u00B0", u"45.0000", u"45,0000"},
      {u"45\u00B030'15.5\"", u"45.30155", u"45,3015.5"},
      {u"45\u00B030'15,5\"", u"45.3015,5", u"45,30155"},  // the number reader drops a thousands separator
      {u"45\u00B030", u"45.0030", u"45,0030"},  // after the degree sign alone: seconds
      {u"30'15\"", u"0.3015", u"0,3015"},
      {u"-0\u00B030'", u"-0.3000", u"-0,3000"},  // the sign of an angle under one degree stays
      {u"-0.3", u"-0.3000", u"-0.3,0000"},
      {u"-0\u00B0", u"0.0000", u"0,0000"},
      {u"   ", u"0.0000", u"0,0000"},
      {u"1234.5", nullptr, nullptr},  // four degree characters
      {u"45.30.15.5.1", nullptr, nullptr},
      {u"45\u00B030'15\"x", nullptr, nullptr},
      {u"45\u00B030.5'", nullptr, nullptr},
      {u"45.5\u00B0", nullptr, nullptr},
      {u"45\u00B030'15\"16\"", nullptr, nullptr},
      {u"45\u00B0\u00B0", nullptr, nullptr},
      {u"45\u00B0123'", nullptr, nullptr},  // three minute characters
      {u"", nullptr, nullptr},
  };
  for (Locale locale : {kDot, kComma}) {
    Use(locale);
    for (const auto& c : cases) {
      const char16_t* expected = locale == kDot ? c.dot : c.comma;
      // NormalizeAngleText rewrites its argument, so each locale needs a fresh copy of the text.
      CString text(c.text);
      ASSERT_EQ(NormalizeAngleText(text), expected != nullptr) << U8(c.text) << " locale " << locale;
      if (expected != nullptr) {
        EXPECT_EQ(text.ToUtf8(), U8(expected)) << U8(c.text);
      }
    }
  }
}

// One text, the kind of field it is typed in, and the angle in radians, which is ignored when `ok`
// is false.
struct AngleCase {
  const char16_t* text;
  AngleParseKind kind;
  bool ok;
  double radians;
};

void CheckAngles(const AngleCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const AngleCase& c = cases[i];
    // Lies outside the angles expected by the tables, so a result that was not written shows up.
    double r = -99;
    // Goes through ParseAngle, so a row also tests which of the three readers takes the text
    // first.
    ASSERT_EQ(ParseAngle(c.text, c.kind, r), c.ok) << U8(c.text) << " kind " << c.kind;
    if (c.ok) {
      EXPECT_NEAR(r, c.radians, 1e-12) << U8(c.text) << " kind " << c.kind;
    }
  }
}

TEST_F(ValueParsersTest, AnglesByKindAndBearings) {
  // Directions count counter-clockwise from east: azimuth 90 is 0 and azimuth 360, north, is pi/2.
  // "-10.3" is packed and means -10.5 degrees. "4 45 30" splits into quadrant 4 and "45 30",
  // giving pi/2 + 45.5 degrees. "E45N" fails because a letter bearing starts from north or south,
  // and "N120E" because its number is over the limit.
  const AngleCase cases[] = {
      // azimuths from north, typed as packed DMS
      {u"90", kAngleAzimuth, true, 0},
      {u"45\u00B030'", kAngleAzimuth, true, kHalfPi - 45.5 * kDeg},
      {u"360", kAngleAzimuth, true, kHalfPi},
      // signed and plain angles
      {u"-10.3", kAngleVertical, true, -10.5 * kDeg},
      {u"-0\u00B030'", kAngleVertical, true, -0.5 * kDeg},
      {u"-0.3", kAngleTurned, true, -0.5 * kDeg},
      {u"370", kAnglePlain, true, 10 * kDeg},
      {u"359\u00B059'59.9999\"", kAnglePlain, true, 0},  // within a second of a full turn
      {u"-360", kAngleVertical, true, 0},
      // zenith angles: a negative number is refused, a bearing is not
      {u"80", kAngleZenith, true, 10 * kDeg},
      {u"-10", kAngleZenith, false, 0},
      {u"n45e", kAngleZenith, true, kHalfPi - 45 * kDeg},
      // letter bearings: compass texts without spaces, any case
      {u"N45E", kAnglePlain, true, kHalfPi - 45 * kDeg},
      {u"N30W", kAnglePlain, true, kHalfPi + 30 * kDeg},
      {u"s30e", kAnglePlain, true, 3 * kHalfPi + 30 * kDeg},
      {u"S30.3W", kAnglePlain, true, 3 * kHalfPi - 30.5 * kDeg},
      {u"N 45 E", kAnglePlain, false, 0},
      {u"E45N", kAnglePlain, false, 0},
      {u"N-45E", kAnglePlain, false, 0},
      {u"N120E", kAnglePlain, false, 0},
      // quadrant bearings: a digit 1 to 4, a space, the angle
      {u"1 45", kAnglePlain, true, kHalfPi - 45 * kDeg},
      {u"2 45", kAnglePlain, true, 3 * kHalfPi + 45 * kDeg},
      {u"3 45", kAnglePlain, true, 3 * kHalfPi - 45 * kDeg},
      {u"4 45 30", kAnglePlain, true, kHalfPi + 45.5 * kDeg},
      {u"1 91", kAnglePlain, true, (1 + 91.0 / 60) * kDeg},  // past 90: 1 deg 91 min
      {u"5 45", kAnglePlain, true, 5.75 * kDeg},   // no quadrant: 5 deg 45 min
      {u"145", kAnglePlain, true, 145 * kDeg},     // no space after the digit: a plain angle
      {u"45 deg", kAnglePlain, false, 0},
      {u"45x", kAnglePlain, false, 0},
      {u"", kAnglePlain, false, 0},
  };
  CheckAngles(cases, std::size(cases));
}

TEST_F(ValueParsersTest, AnglesUnderACommaLocaleAndInGons) {
  Use(kComma);
  // The comma takes the place of the point in plain angles as well as in both bearing forms:
  // "N45,3E" and "1 45,3" are both 45 degrees 30 minutes east of north.
  const AngleCase comma[] = {
      {u"45,3", kAnglePlain, true, 45.5 * kDeg},
      {u"45 30", kAnglePlain, true, 45.5 * kDeg},
      {u"N45,3E", kAnglePlain, true, kHalfPi - 45.5 * kDeg},
      {u"1 45,3", kAnglePlain, true, kHalfPi - 45.5 * kDeg},
      {u"45.3", kAnglePlain, false, 0},
      {u"0.3", kAnglePlain, true, 3 * kDeg},  // "." is the thousands separator: "03"
  };
  CheckAngles(comma, std::size(comma));
  Use(kDot);
  // Angle unit 1 makes the typed numbers gons, with 100 to the quarter turn.
  site.angle = 1;
  // "N50E" is pi/2 - pi/4. "1 100" is exactly a quarter turn and still a bearing, giving 0. "1
  // 100.1" lies past it, and read again as separate parts it has three minute characters, so no
  // reader accepts it.
  const AngleCase gons[] = {
      {u"100", kAnglePlain, true, kHalfPi},
      {u"450", kAnglePlain, true, 450 * kPi / 200},  // gons are not reduced
      {u"100", kAngleAzimuth, true, 0},
      {u"N50E", kAnglePlain, true, kHalfPi - kPi / 4},
      {u"1 100", kAnglePlain, true, 0},
      {u"1 100.1", kAnglePlain, false, 0},
  };
  CheckAngles(gons, std::size(gons));
}

// ---- point names ----------------------------------------------------------------------------------

class PointNamesTest : public ValueParsersTest {
 protected:
  void SetUp() override {
    // The base part has to run as well, since the distance and angle parsers need its locale, unit
    // context and texts.
    ValueParsersTest::SetUp();
    // P2 lies 3 and 4 from P1 in plan and 2 higher, so the horizontal distance is 5. P4 shares
    // P2's plan position but has no elevation, P5 stands straight above P1, and P3 and P6 are 10
    // from P1 in different directions. "Q-1" contains the character that separates names.
    for (auto* p : {FakeRecordOwner::MakePoint(u"P1", 0, 0, 10), FakeRecordOwner::MakePoint(u"P2", 3, 4, 12),
                    FakeRecordOwner::MakePoint(u"P3", 10, 0, 10), FakeRecordOwner::MakePoint(u"P4", 3, 4),
                    FakeRecordOwner::MakePoint(u"P5", 0, 0, 15), FakeRecordOwner::MakePoint(u"Q-1", 1, 1, 1),
                    FakeRecordOwner::MakePoint(u"Q", 1, 1, 1), FakeRecordOwner::MakePoint(u"P6", 8, 6, 10)}) {
      // A fatal failure in SetUp keeps the test body from running with points missing.
      ASSERT_TRUE(doc.points.AddPoint(p, true, true));
    }
    // Only a pointer is installed; `doc` has to live until the base TearDown has removed it.
    marvek::SetParserPointDatabase(&doc.points);
  }
  FakeRecordOwner doc;
};

TEST_F(PointNamesTest, NameListsNeedTheRightCountOfDistinctPoints) {
  // " P1 - p2 " shows that blanks and case do not matter. "P1--P2" has an empty name in the
  // middle, and "Q-1-P1" splits into three names although Q-1 exists.
  struct Case {
    const char16_t* text;
    int count;
    bool ok;
  } cases[] = {
      {u"P1-P2", 2, true},     {u" P1 - p2 ", 2, true}, {u"P1-P2-P3", 3, true}, {u"P1-P2-P3", 2, false},
      {u"P1", 2, false},       {u"P1-P1", 2, false},    {u"P1-P9", 2, false},   {u"P1--P2", 2, false},
      {u"Q-1-P1", 2, false},   {u"", 2, false},
  };
  for (const auto& c : cases) {
    CArray<CPointRecord*> points;
    EXPECT_EQ(ParsePointNameList(c.text, c.count, points), c.ok) << U8(c.text);
    if (c.ok) {
      EXPECT_EQ(points.GetSize(), c.count);
    }
  }
  CArray<CPointRecord*> points;
  // P1 is found and added before P9 stops the loop.
  EXPECT_FALSE(ParsePointNameList(u"P1-P9", 2, points));
  ASSERT_EQ(points.GetSize(), 1);  // what was found before the failure stays
  EXPECT_EQ(std::u16string(points[0]->GetPointName()), u"P1");
  // With no database installed, names that read a moment ago must fail.
  marvek::SetParserPointDatabase(nullptr);
  EXPECT_FALSE(ParsePointNameList(u"P1-P2", 2, points));
}

TEST_F(PointNamesTest, DistancesFromTwoPoints) {
  // The setting is the parse kind. From P1 to P2 the plan distance is 5 and the rise 2, so the
  // slope distance is the root of 25 + 4 = 29; swapping the names changes the sign of the vertical
  // one. P4 has no elevation, which fails the slope and vertical kinds but not the horizontal one.
  const QuantityCase cases[] = {
      {u"P1-P2", kDistanceHorizontal, true, 5, 1},
      {u"P1-P2", kDistanceSlope, true, std::sqrt(29.0), 1},
      {u"P1-P2", kDistanceVertical, true, 2, 1},
      {u"P2-P1", kDistanceVertical, true, -2, 1},
      {u"P1-P4", kDistanceHorizontal, true, 5, 1},
      {u"P1-P4", kDistanceSlope, false, 0, 0},     // no elevation on P4
      {u"P1-P4", kDistanceVertical, false, 0, 0},
      {u"P1-P1", kDistanceHorizontal, false, 0, 0},
      {u"P1-P2-P3", kDistanceHorizontal, false, 0, 0},
      {u"12 ft", kDistanceHorizontal, true, 3.6576, 1},  // a typed distance comes first
      {u"12", kDistanceHorizontal, true, 12, 0},
  };
  CheckTable(cases, 1e-12, [&](const QuantityCase& c, double& v, BYTE& flag) {
    return ParseDistanceOrPointPair(c.text, v, static_cast<DistanceParseKind>(c.setting), flag);
  });
}

TEST_F(PointNamesTest, AnglesFromTwoOrThreePoints) {
  // Seen from P1, P3 lies due east and P6 at atan2(6, 8) counter-clockwise from it. Turning
  // clockwise from P3 to P6 therefore takes the rest of the full turn, and from P6 to P3 the angle
  // itself; the plain kind gives the smaller one. The zenith row expects the same value as the
  // vertical row.
  const QuantityCase cases[] = {
      {u"P1-P3", kAngleAzimuth, true, 0, 1},  // due east
      {u"P3-P1", kAngleAzimuth, true, kPi, 1},
      {u"P1-P5", kAngleAzimuth, false, 0, 0},  // same plan position
      {u"P1-P2", kAngleVertical, true, std::atan2(2.0, 5.0), 1},
      {u"P1-P2", kAngleZenith, true, std::atan2(2.0, 5.0), 1},
      {u"P1-P4", kAngleVertical, false, 0, 0},
      {u"P3-P1-P6", kAngleTurned, true, kTwoPi - std::atan2(6.0, 8.0), 1},
      {u"P3-P1-P6", kAnglePlain, true, std::atan2(6.0, 8.0), 1},
      {u"P6-P1-P3", kAngleTurned, true, std::atan2(6.0, 8.0), 1},
      {u"P1-P5-P3", kAnglePlain, false, 0, 0},  // the first point on the vertex
      {u"P1-P3", kAnglePlain, false, 0, 0},     // a plain angle needs three names
      {u"45", kAnglePlain, true, kPi / 4, 0},   // a typed angle comes first
  };
  CheckTable(cases, 1e-12, [&](const QuantityCase& c, double& v, BYTE& flag) {
    return ParseAngleOrPointNames(c.text, static_cast<AngleParseKind>(c.setting), v, flag);
  });
}

TEST_F(PointNamesTest, GradesTypedOrFromTwoPoints) {
  // The setting is unused and stays 0. P1 to P2 rises 2 over 5, a grade of 0.4. P1 to P3 is level,
  // and its 0 is a valid grade, while P5 above P1 has no run and P4 no elevation.
  const QuantityCase cases[] = {
      {u"2%", 0, true, 0.02, 0},      {u"2 %", 0, true, 0.02, 0},   {u" -1.5", 0, true, -0.015, 0},
      {u"2 percent", 0, false, 0, 0}, {u"2%%", 0, false, 0, 0},     {u"", 0, false, 0, 0},
      {u"P1-P2", 0, true, 0.4, 1},    {u"P1-P3", 0, true, 0, 1},    {u"P1-P5", 0, false, 0, 0},
      {u"P1-P4", 0, false, 0, 0},
  };
  CheckTable(cases, 1e-12, [&](const QuantityCase& c, double& v, BYTE& flag) {
    return ParseGradeOrPointPair(c.text, v, flag);
  });
  Use(kComma);
  double g = 0;
  // The comma is the decimal separator here: 2.5 percent is 0.025.
  ASSERT_TRUE(ParseGradePercent(u"2,5%", g));
  EXPECT_DOUBLE_EQ(g, 0.025);
}

// ---- stations -------------------------------------------------------------------------------------

TEST_F(ValueParsersTest, StationsByStationFormat) {
  // In format 0 "12+34.5" is 12 * 100 + 34.5 = 1234.5, and "12+150" fails because 150 exceeds 100;
  // formats 1 and 2 count in thousands and give 12150. The minus of "-1+20" holds for the whole
  // station, -120. A blank text fails, as does one with nothing on one side of the plus sign.
  struct Case {
    const char16_t* text;
    int format;
    int siteUnit;
    bool ok;
    double metres;
  } cases[] = {
      {u"12+34.5", 0, 0, true, 1234.5},  {u"12+150", 0, 0, false, 0},  {u"12+150", 1, 0, true, 12150},
      {u"12+150", 2, 0, true, 12150},    {u"-1+20", 0, 0, true, -120}, {u" 250.5", 0, 0, true, 250.5},
      {u"-250", 0, 0, true, -250},       {u"5+", 0, 0, false, 0},      {u"+5", 0, 0, false, 0},
      {u"1+-5", 0, 0, false, 0},         {u"", 0, 0, false, 0},        {u"  ", 0, 0, false, 0},
      {u"1+2+3", 0, 0, false, 0},        {u"10+00", 0, 1, true, 304.8},
  };
  for (const auto& c : cases) {
    // ParseStation reads both the format and the site's unit during the call, so each row sets
    // them first.
    gDisplayPrecision.stationFormat = c.format;
    site.distance = c.siteUnit;
    double s = 0;
    ASSERT_EQ(ParseStation(c.text, s), c.ok) << U8(c.text) << " format " << c.format;
    if (c.ok) {
      EXPECT_NEAR(s, c.metres, 1e-9) << U8(c.text);
    }
  }
  Use(kComma);
  gDisplayPrecision.stationFormat = 0;
  // The last row leaves the site in international feet, and the expectation below is in metres.
  site.distance = 0;
  double s = 0;
  ASSERT_TRUE(ParseStation(u"12+34,5", s));
  EXPECT_DOUBLE_EQ(s, 1234.5);
  EXPECT_FALSE(ParseStation(u"12+34.5", s));  // "34.5" reads 345 here, past the base
}

}  // namespace
