/*
 * Checks the functions that turn numbers, lengths, angles, slopes and other values into text, and
 * some text helpers. The results depend on shared state: the user's decimal sign, the display
 * precisions, the current unit context and the loaded language file. The fixture sets these up
 * before each test, and a test then changes single parts of them before it calls a function.
 * Display texts show a null value as "---", while most texts meant for editing or a port leave it
 * empty. Expected texts are compared as UTF-8.
 */
#include "app/foundation/values/NumberText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Units.h"
#include "common/files/CodePageTable.h"
#include "common/values/NullValue.h"
#include "platform/core/locale/LocaleInfo.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

// The fields are public so that a test can switch units between two calls; the current context
// points to this same object, so a change counts at once.
class Site : public CUnitContext {
 public:
  int distance = 0, angle = 0, origin = 0;
  int GetDistanceUnit() const override { return distance; }
  int GetAngleUnit() const override { return angle; }
  int GetAzimuthOrigin() const override { return origin; }
};

class NumberTextTest : public ::testing::Test {
 protected:
  // Locale and precisions are program-wide, so they are set again here and a test's changes to
  // them do not reach the next one.
  void SetUp() override {
    UseLocale(u".", u",");
    gDisplayPrecision = DisplayPrecisions();
    SetCurrentUnitContext(&site);
  }
  // The site is a member of the fixture and dies with it, so the global pointer must be cleared
  // first.
  void TearDown() override { SetCurrentUnitContext(nullptr); }
  static void UseLocale(std::u16string_view decimal, std::u16string_view thousands) {
    marvek::SetUserLocale(marvek::MakeLocaleInfo(decimal, thousands));
    // Has to follow the change of locale, so that the separators in use are those of the new one.
    ResetLocaleSeparators();
  }
  Site site;
  marvek::testing::ScopedLanguageFile texts;
};

std::string U8(const CString& s) { return s.ToUtf8(); }

struct NumberCase {
  double value;
  int decimals;
  bool edit;
  const char* dot;
  const char* comma;
};

TEST_F(NumberTextTest, FormatNumberUnderBothLocales) {
  // A negative value that rounds to zero loses its minus sign. Large values get no thousands
  // separators, and the largest ones switch to an exponent. -9.99e7 is printed as a number
  // although IsValidValue rejects it, so a value that merely fails that check is not shown as
  // "---".
  const NumberCase cases[] = {
      {1.5, 2, false, "1.50", "1,50"},
      {0.125, 2, false, "0.12", "0,12"},  // an exact tie rounds to even, as printf does
      {0.375, 2, false, "0.38", "0,38"},
      {2.5, 0, false, "2", "2"},
      {-0.0004, 3, false, "0.000", "0,000"},
      {-0.0, 2, false, "0.00", "0,00"},
      {-1.25, 1, false, "-1.2", "-1,2"},
      {1.5, 1, true, "1.500", "1,500"},  // edit texts have at least the distance precision
      {1234567.891, 2, false, "1234567.89", "1234567,89"},
      {1e160, 2, false, "1.00e+160", "1,00e+160"},
      {1.2e19, 2, false, "1.20e+19", "1,20e+19"},
      {kNullValue, 3, false, "---", "---"},
      {kNullValue, 3, true, "", ""},
      {-9.99e7, 3, false, "-99900000.000", "-99900000,000"},
  };
  for (const char16_t* locale : {u".", u","}) {
    UseLocale(locale, locale[0] == u'.' ? u"," : u".");
    for (const NumberCase& c : cases)
      EXPECT_EQ(U8(FormatNumber(c.value, c.decimals, c.edit)), locale[0] == u'.' ? c.dot : c.comma)
          << c.value << " " << c.decimals;
  }
  UseLocale(u",", u".");
  // Trimming drops decimals that are all zero, together with the decimal sign, and keeps the 5 of
  // 12.5.
  EXPECT_EQ(U8(FormatNumberTrimmed(12.0, 1)), "12");
  EXPECT_EQ(U8(FormatNumberTrimmed(12.5, 1)), "12,5");
  EXPECT_EQ(U8(FormatIntegerGrouped(1234567)), "1.234.567");
  EXPECT_EQ(U8(FormatIntegerGrouped(123)), "123");
  EXPECT_EQ(U8(NumericCharset(true)), "+-01234567890123456789,.e");
}

TEST_F(NumberTextTest, LengthsInEveryUnit) {
  struct Case {
    int unit;
    double metres;
    const char* coordinate;
    const char* withUnit;
  } const cases[] = {
      {0, 1234.5678, "1234.568", "1234.568 m"},
      {1, 1.0, "3.281", "3.281 ft"},
      {2, 1.0, "3.281", "3.281 sft"},
      {1, 0.3048, "1.000", "1.000 ft"},
      {0, kNullValue, "---", "---"},
  };
  for (const Case& c : cases) {
    // Units 1 and 2 are two slightly different feet. At three decimals 1 m reads 3.281 in both, so
    // only the suffix tells them apart here.
    site.distance = c.unit;
    EXPECT_EQ(U8(FormatCoordinate(c.metres)), c.coordinate);
    EXPECT_EQ(U8(FormatLength(c.metres, true)), c.withUnit);
  }
  site.distance = 0;
  // The last argument asks for an edit text, where a null value leaves the field empty.
  EXPECT_EQ(U8(FormatCoordinate(kNullValue, false, true)), "");
  gDisplayPrecision.elevation = 1;
  // 10.25 is held exactly in binary, so it is a true tie and goes to the even digit, 10.2.
  EXPECT_EQ(U8(FormatElevation(10.25)), "10.2");
  EXPECT_EQ(U8(FormatLengthWithPrecision(2.0, 1)), "2.000");  // an edit text: at least 3 decimals
  EXPECT_EQ(U8(FormatLengthWithPrecision(kNullValue, 1)), "");
}

TEST_F(NumberTextTest, Stations) {
  struct Case {
    int format, decimals;
    double value;
    const char* text;
  } const cases[] = {
      {0, 3, 1234.5, "12+34.500"}, {0, 3, 5.2, "0+05.200"},   {0, 3, -1234.5, "-12+34.500"},
      {1, 3, 1234.5, "1+234.500"}, {1, 3, 0.0, "0+000.000"},  {0, 0, 1234.0, "1234"},
      {0, 0, -1234.0, "-1234"},    {2, 3, 1234.5, "1234.500"}, {0, 3, kNullValue, "---"},
  };
  for (const Case& c : cases) {
    // Format 0 puts the plus sign before the last two whole digits and format 1 before the last
    // three, filling up with zeros: 5.2 becomes 0+05.200. The minus sign stands before the whole
    // text. With no decimals in format 0, or with format 2, there is no plus sign.
    gDisplayPrecision.stationFormat = c.format;
    gDisplayPrecision.distance = c.decimals;
    EXPECT_EQ(U8(FormatStation(c.value)), c.text) << c.value;
  }
  UseLocale(u",", u".");
  gDisplayPrecision.stationFormat = 0;
  gDisplayPrecision.distance = 3;
  EXPECT_EQ(U8(FormatStation(1234.5)), "12+34,500");
}

TEST_F(NumberTextTest, AreasAndVolumes) {
  EXPECT_EQ(U8(FormatArea(1234.5678)), "1234.568 m²");
  EXPECT_EQ(U8(FormatVolume(27.0)), "27.000 cu. m");
  // One square metre is 3.28084 * 3.28084 = 10.764 square feet. The volume goes to cubic yards: 27
  // cubic metres are 27 * 35.315 cubic feet, and 27 cubic feet make a yard, which leaves 35.315.
  site.distance = 1;
  EXPECT_EQ(U8(FormatArea(1.0)), "10.764 ft²");
  EXPECT_EQ(U8(FormatVolume(27.0)), "35.315 cu. yd");
  site.distance = 2;
  EXPECT_EQ(U8(FormatArea(1.0)), "10.764 sft²");
  EXPECT_EQ(U8(FormatArea(kNullValue)), "---");
  EXPECT_EQ(U8(FormatVolume(kNullValue)), "---");
}

TEST_F(NumberTextTest, Slopes) {
  // The second argument picks the form: 3 puts the slope first, 2 puts it last, 1 is percent and 4
  // the bare number. The unlisted 7 gives an empty text.
  EXPECT_EQ(U8(FormatSlope(0.5, 3)), "0.50 : 1.00");
  EXPECT_EQ(U8(FormatSlope(0.5, 2)), "1.00 : 0.50");
  EXPECT_EQ(U8(FormatSlope(0.5, 1)), "50.000%");
  EXPECT_EQ(U8(FormatSlope(0.5, 4)), "0.50");
  EXPECT_EQ(U8(FormatSlope(0.5, 7)), "");
  EXPECT_EQ(U8(FormatSlopeValue(0.123, 2, false, true)), "0.123000");

  struct Case {
    double tolerance;
    int method;
    double slope;
    const char* text;
  } const cases[] = {
      {-1.0, 0, 0.5, "1.00 : 2.00"}, {-1.0, 2, 0.5, "2.00 : 1.00"}, {-1.0, 1, 0.5, "50.00%"},
      {-1.0, 0, 0.0, "0.00 : 1.00"}, {-1.0, 0, 2.0, "2.00 : 1.00"}, {-1.0, 0, -1.0, "1.00 : -1.00"},
      {-1.0, 0, -3.0, "-3.00 : 1.00"}, {0.2, 0, 0.1, "10.00%"},     {0.2, 0, 0.5, "1.00 : 2.00"},
      {-1.0, 0, kNullValue, "---"},
  };
  // Method 0 keeps the smaller side of the ratio at 1: slope 0.5 becomes 1 : 2 and -3 becomes -3 :
  // 1. Slope 0 cannot be inverted and stays 0 : 1. Method 2 writes the ratio the other way round,
  // and method 1 is percent. With a tolerance of 0.2 the flat slope 0.1 turns to percent, while
  // 0.5 stays a ratio; with -1 the method alone decides.
  for (const Case& c : cases) {
    gAllSites.Display.SlopePercentRadioTolerance = c.tolerance;
    gAllSites.Display.SlopePercentRadioMethod = c.method;
    EXPECT_EQ(U8(FormatSlopeBySetting(c.slope)), c.text) << c.tolerance << " " << c.method << " " << c.slope;
  }
}

TEST_F(NumberTextTest, AngleTextInDegreesAndGons) {
  // Degrees come packed: 123.4530 means 123 degrees, 45 minutes, 30 seconds, and 12.3 means 12
  // degrees 30 minutes. Index 1 adds tenths of a second. Gons are plain decimals brought below a
  // full turn of 400 with their sign kept, so -450 gives -50. 399.999999999 rounds to 400 at four
  // decimals and must then show as 0.
  struct Case {
    int gons, index;
    bool edit;
    double value;
    const char* dot;
    const char* comma;
  } const cases[] = {
      {0, 0, false, 123.4530, "123°45'30\"", "123°45'30\""},
      {0, 1, false, 123.45305, "123°45'30.5\"", "123°45'30,5\""},
      {0, 0, false, 12.3, "12°30'00\"", "12°30'00\""},
      {0, 0, true, 12.3, "12.30.00", "12,30,00"},
      {0, 0, true, 123.4530, "123.45.30", "123,45,30"},
      {0, 0, false, kNullValue, "---", "---"},
      {0, 0, true, kNullValue, "", ""},
      {1, 0, false, 123.45678, "123.4568", "123,4568"},
      {1, 0, false, 400.0, "0.0000", "0,0000"},
      {1, 0, false, -450.0, "-50.0000", "-50,0000"},
      {1, 0, false, 399.999999999, "0.0000", "0,0000"},
  };
  for (const char16_t* locale : {u".", u","}) {
    UseLocale(locale, locale[0] == u'.' ? u"," : u".");
    for (const Case& c : cases) {
      site.angle = c.gons;
      // Edit texts in degrees use the decimal sign of the locale between all parts, so both
      // expected texts differ even without tenths.
      EXPECT_EQ(U8(FormatAngleText(c.value, c.index, c.edit)), locale[0] == u'.' ? c.dot : c.comma) << c.value;
    }
  }
}

TEST_F(NumberTextTest, DirectionsBearingsAndGeographicAngles) {
  struct Case {
    double direction;
    const char* bearing;
  } const cases[] = {
      {kPi / 4, "N45°00'00\"E"},  {0.0, "S90°00'00\"E"},     {kHalfPi, "N0°00'00\"E"},
      {kPi, "N90°00'00\"W"},      {3 * kHalfPi, "S0°00'00\"W"}, {-kPi / 4, "S45°00'00\"E"},
      {kNullValue, "---"},
  };
  // Directions run counter-clockwise from east, bearings start at north or south. On the borders,
  // due east counts to the south-east quadrant and due west to the north-west one, hence S90E and
  // N90W.
  for (const Case& c : cases) EXPECT_EQ(U8(FormatQuadrantBearing(c.direction)), c.bearing) << c.direction;
  EXPECT_EQ(U8(FormatQuadrantBearing(kNullValue, true)), "");

  // Azimuths from north, then from south.
  EXPECT_EQ(U8(FormatAzimuth(0.0)), "90°00'00\"");
  site.origin = 1;
  // Counting from south adds half a turn: 90 + 180 = 270.
  EXPECT_EQ(U8(FormatAzimuth(0.0)), "270°00'00\"");
  site.origin = 0;
  site.angle = 1;
  EXPECT_EQ(U8(FormatAzimuth(0.0)), "100.0000");
  EXPECT_EQ(U8(FormatQuadrantBearing(kPi / 4)), "N50.0000E");
  site.angle = 0;

  // 12 degrees 30 minutes 15.5 seconds, south, in radians.
  const double lat = -(12.0 + 30.0 / 60.0 + 15.5 / 3600.0) * kPi / 180.0;
  // The display text replaces the sign with a letter. The edit text keeps the minus sign instead
  // and writes the tenths straight after the seconds, so 15.5 appears as 155.
  EXPECT_EQ(U8(FormatLatitude(lat, 1)), "12°30'15.5\" S");
  EXPECT_EQ(U8(FormatLatitude(lat, 1, true)), "-12.30.155");
  EXPECT_EQ(U8(FormatLongitude(-lat, 1)), "12°30'15.5\" E");
  EXPECT_EQ(U8(FormatLongitude(lat, 1)), "12°30'15.5\" W");
  EXPECT_EQ(U8(FormatLatitude(kNullValue)), "---");
  EXPECT_EQ(U8(FormatArcSeconds(1.0 / 3600.0 * kPi / 180.0 * 12.4)), "12\"");
  EXPECT_EQ(U8(FormatArcSeconds(kNullValue)), "---");

  UseLocale(u",", u".");
  // The entry text is packed degrees, 12 degrees 30 minutes 01 second, and keeps the point even
  // though the locale now has a comma.
  EXPECT_EQ(U8(FormatAngleForEntry((12.5 + 1.0 / 3600.0) * kPi / 180.0)), "12.3001");
  EXPECT_EQ(U8(FormatAngleForEntry(kNullValue)), "");
}

// The texts a serial-port record carries: whole packed seconds or gons, always with ".".
TEST_F(NumberTextTest, AngleForPortInBothUnitsAndLocales) {
  const auto degrees = [](double d, double m, double s) { return (d + m / 60.0 + s / 3600.0) * kPi / 180.0; };
  // Rounding to whole seconds must come before the split into parts: 10 degrees 59 minutes 59.6
  // seconds becomes 11.0000, where rounding the seconds alone would leave 60 of them. The full
  // turn is taken off after rounding as well, so 359 degrees 59 minutes 59.99995 seconds gives
  // 0.0000. Negative angles are raised into the positive turn, -90 degrees to 270.
  struct Case {
    int gons;
    double angle;
    const char* text;
  } const cases[] = {
      {0, degrees(10, 0, 0), "10.0000"},
      {0, degrees(123, 45, 30), "123.4530"},
      {0, degrees(10, 20, 30.4), "10.2030"},
      {0, degrees(10, 20, 30.5), "10.2031"},
      {0, degrees(10, 20, 59.99995), "10.2100"},
      {0, degrees(10, 59, 59.99995), "11.0000"},
      {0, degrees(10, 59, 59.6), "11.0000"},
      {0, degrees(359, 59, 59.99995), "0.0000"},
      {0, degrees(360, 0, 0), "0.0000"},
      {0, degrees(370, 15, 0), "10.1500"},
      {0, -degrees(90, 0, 0), "270.0000"},
      {0, kNullValue, ""},
      {1, kPi / 4, "50.0000"},
      {1, kPi * 1.2345678 / 200.0, "1.2346"},
      {1, kPi * 399.99996 / 200.0, "0.0000"},
      {1, kPi * 450.0 / 200.0, "50.0000"},
      {1, -kPi / 2, "300.0000"},
      {1, kNullValue, ""},
  };
  for (const char16_t* locale : {u".", u","}) {
    UseLocale(locale, locale[0] == u'.' ? u"," : u".");
    for (const Case& c : cases) {
      site.angle = c.gons;
      EXPECT_EQ(U8(FormatAngleForPort(c.angle)), c.text) << c.gons << " " << c.angle;
    }
  }
}

TEST_F(NumberTextTest, DurationsTemperaturesAndPressures) {
  struct Case {
    long long seconds;
    const char* text;
  } const cases[] = {
      {3600, "1 h"}, {3661, "1 h 1 min 1 s"}, {60, "1 min"}, {3601, "1 h 0 min 1 s"},
      {59, "59 s"},  {0, ""},                 {-5, "--- (negative duration)"},
  };
  // Zero parts at the end are dropped, but a zero between two others stays: 3600 is "1 h" and 3601
  // is "1 h 0 min 1 s". Zero seconds give an empty text.
  for (const Case& c : cases) EXPECT_EQ(U8(FormatDuration(c.seconds)), c.text) << c.seconds;

  EXPECT_EQ(U8(FormatTemperature(20.0, false)), "20.000° C");
  // The value is in Celsius and the flag asks for Fahrenheit: 100 * 9 / 5 + 32 = 212.
  EXPECT_EQ(U8(FormatTemperature(100.0, true)), "212.000° F");
  EXPECT_EQ(U8(FormatTemperature(kNullValue, false)), "");
  EXPECT_EQ(U8(FormatPressure(760.0, 0)), "760.000 mmHg");
  EXPECT_EQ(U8(FormatPressure(kNullValue, 1)), "");
  // Checks only the unit name, by the last four characters; the converted number is left open.
  EXPECT_EQ(FormatPressure(760.0, 1).Right(4), CString(u"mbar"));
  EXPECT_EQ(FormatPressure(760.0, 2).Right(4), CString(u"inHg"));
}

TEST_F(NumberTextTest, DisplayPrecisionsOfASite) {
  // With true the given number of decimals goes to the precisions, though a request for 5 ends as
  // 3. With false the number has no effect and 3 applies.
  ResetDisplayPrecisions(true, 1);
  EXPECT_EQ(gDisplayPrecision.coordinate, 1);
  EXPECT_EQ(gDisplayPrecision.volume, 1);
  ResetDisplayPrecisions(true, 5);
  EXPECT_EQ(gDisplayPrecision.distance, 3);
  ResetDisplayPrecisions(false, 1);
  EXPECT_EQ(gDisplayPrecision.area, 3);
}

// Ten pixels for each character make widths countable by hand; the three dots take 30.
class FixedAdvance : public marvek::TextMeasurer {
 public:
  int TextWidth(const CString& text) const override { return 10 * text.GetLength(); }
};

TEST(TextHelpers, EllipsisBroadcastAndFixedNames) {
  FixedAdvance measurer;
  CString text(u"Abcdefghij");
  // The text is exactly 100 pixels wide, and an exact fit is not shortened.
  FitTextWithEllipsis(text, measurer, 100);
  EXPECT_EQ(text, CString(u"Abcdefghij"));
  FitTextWithEllipsis(text, measurer, 99);  // room for 99 - 30 - 2 = 67 pixels: 6 characters
  EXPECT_EQ(text, CString(u"Abcdef..."));
  text = u"Abc";
  // When not even the dots fit, they are still written, so the result can be wider than the room
  // given.
  FitTextWithEllipsis(text, measurer, 5);
  EXPECT_EQ(text, CString(u"..."));

  EXPECT_FALSE(IsNotBroadcastAddress(u"255.255.255.255"));
  // Only the address with 255 in all four parts counts as broadcast; one that merely ends in 255
  // does not.
  EXPECT_TRUE(IsNotBroadcastAddress(u"192.168.1.255"));

  char16_t name[8];
  CopyFixedName(name, 8, u"LongPointName", 5);
  EXPECT_EQ(std::u16string(name), u"LongP");
  // The smaller limit wins: 20 characters are allowed, but the buffer of 8 holds 7 and the closing
  // zero.
  CopyFixedName(name, 8, u"LongPointName", 20);
  EXPECT_EQ(std::u16string(name), u"LongPoi");

  char buffer[16];
  EXPECT_EQ(std::string(WideToMultiByte(u"d\u00E9j\u00E0", buffer, 16, 1252)), "d\xE9j\xE0");
  // A character that the code page lacks makes the whole conversion fail with null instead of a
  // replacement, so callers must test the result before using it as a string.
  EXPECT_EQ(WideToMultiByte(u"\u4E2D", buffer, 16, 1252), nullptr);
  EXPECT_EQ(WideToMultiByte(nullptr, buffer, 16, 1252), nullptr);
}

// A line to the bytes of a line file, with the program's code-page table (a one-entry code page
// 932 table: U+3000 is 0x8140) and without it.
TEST(WideToLineBytes, ThroughTheTableOrByteForByte) {
  struct Case {
    const char* name;
    bool table;
    std::u16string text;
    std::string bytes;
  };
  const std::u16string longLine(600, u'x');
  // The two ways treat an unknown character differently: without the table the whole line is given
  // up, with it only that character becomes a question mark.
  const Case cases[] = {
      {"latin-1 without table", false, u"d\u00E9j\u00E0", "d\xE9j\xE0"},
      {"outside the bytes without table: nothing", false, u"a\u4E2Db", ""},
      {"511 characters at most", false, longLine, std::string(511, 'x')},
      {"empty line", false, u"", ""},
      {"two-byte code through the table", true, u"a\u3000", "a\x81\x40"},
      {"outside the table: ?", true, u"a\u4E2Db", "a?b"},
      {"511 bytes at most through the table", true, longLine, std::string(511, 'x')},
      {"a two-byte code that does not fit is left off", true, std::u16string(300, u'\u3000'),
       [] {
         // 255 pairs fill 510 of the 511 bytes. The next pair would need two more, so the last
         // byte stays unused rather than holding half a character.
         std::string s;
         for (int i = 0; i < 255; ++i) s += "\x81\x40";
         return s;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The table is shared by the whole program, so each case begins without the entries that the
    // case before loaded.
    ResetCodePageTable(marvek::ProgramCodePageTable());
    if (c.table) {
      ASSERT_TRUE(LoadCodePageTable(marvek::ProgramCodePageTable(),
                                    marvek::testing::WriteFile(marvek::testing::TempDir() / "cp932.txt", "0x8140,0x3000,\n"),
                                    932));
    }
    char buffer[kLineBytesSize];
    // Filled with a visible character, so that a missing closing zero shows as trailing Z
    // characters in the comparison below.
    std::memset(buffer, 'Z', sizeof buffer);
    // The returned length does not count the closing zero.
    EXPECT_EQ(WideToLineBytes(c.text.c_str(), buffer), static_cast<int>(c.bytes.size()));
    EXPECT_EQ(std::string(buffer), c.bytes);
  }
  ResetCodePageTable(marvek::ProgramCodePageTable());
  char buffer[kLineBytesSize];
  // A null line is treated like an empty one: length 0 and a closed buffer.
  EXPECT_EQ(WideToLineBytes(nullptr, buffer), 0);
  EXPECT_EQ(buffer[0], 0);
}

}  // namespace

namespace {

// The unit texts come from the language file whenever they are asked: an ask made before the
// file was loaded (as a test program's first case may make it) leaves later asks their text.
TEST(DistanceUnitSuffix, AnAskBeforeTheLanguageFileLoadsLeavesLaterAsksTheirText) {
  // Must stay ahead of the object that loads the texts; the result is dropped because only the
  // effect on the later ask matters.
  GetDistanceUnitSuffix();
  marvek::testing::ScopedLanguageFile texts;
  EXPECT_EQ(GetDistanceUnitSuffix().ToUtf8(), " m");
}

}  // namespace
