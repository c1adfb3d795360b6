// The unit tables, code validation, text queries, user-defined units and callback records.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "libs/metrica/Metrica.h"
#include "libs/metrica/core/Quantity.h"
#include "libs/metrica/tests/MetricaFixture.h"

namespace {

using metrica::testing::MetricaTest;
using metrica::testing::Str;

// Exercises what the quantities have in common: the null value, the unit tables, names and
// abbreviations, user-defined units and the stored callbacks. The first three tests read constant
// internals and need no fixture. The others go through the UNITS_ calls and change state that the
// library keeps between calls, so they run under the fixture that resets it. The callbacks are
// plain functions, and where a test has to vary an answer it does so through a global.
int gDefaultUnitAnswer = 0;
int AnswerDefaultUnit(int) { return gDefaultUnitAnswer; }
// Twice leads from the user unit to radians and Half leads back, so one user unit is two radians.
// The pair must be inverse to each other for the conversions below to agree.
double Twice(double x) { return 2 * x; }
double Half(double x) { return x / 2; }

TEST(MetricaNull, IsTheLibrarysOwnValue) {
  double n = METRICA_NULL;
  uint64_t bits;
  // Copying the bits pins down the exact value; a comparison of doubles against a decimal literal
  // would depend on how that literal is rounded.
  std::memcpy(&bits, &n, sizeof bits);
  EXPECT_EQ(bits, 0xC62937E2DD274D49ull);
  // The unset test goes by magnitude and ignores the sign. Its limit lies above 9.98e29 and no
  // higher than 9.99e29, so real values must stay below that.
  EXPECT_TRUE(metrica::IsUnset(9.99e29));
  EXPECT_TRUE(metrica::IsUnset(-1e30));
  EXPECT_FALSE(metrica::IsUnset(9.98e29));
}

TEST(MetricaTables, EntryIndexIsTheCodeAfterLoad) {
  for (int kind = 4; kind <= 13; ++kind) {
    const metrica::Quantity* q = metrica::QuantityOf(kind);
    ASSERT_NE(q, nullptr);
    // Two-part kinds keep their type in the second byte, so entry 2 has code 0x200 there and code
    // 2 in a one-part table. Lookup by index relies on this order.
    for (int i = 0; i < q->count; ++i) EXPECT_EQ(q->table[i].code, q->twoPart ? i << 8 : i) << kind << " " << i;
  }
  EXPECT_EQ(metrica::QuantityOf(2), nullptr);
  EXPECT_EQ(metrica::QuantityOf(14), nullptr);
}

TEST(MetricaStrings, TableTextsAndMissingNumbers) {
  EXPECT_STREQ(metrica::StringText(1), "User Defined");
  EXPECT_STREQ(metrica::StringText(1103), "\xB0");
  EXPECT_STREQ(metrica::StringText(1087), "IDS_MI");
  EXPECT_STREQ(metrica::StringText(1299), "%s at %s");
  // A number without a text yields an empty string and not a null pointer.
  EXPECT_STREQ(metrica::StringText(1000), "");
  EXPECT_STREQ(metrica::StringText(99999), "");
}

TEST_F(MetricaTest, DescriptionsAndAbbreviations) {
  struct Case {
    int kind, code;
    const char* description;
    const char* abbreviation;
  } cases[] = {
      {4, 0x20000, "-- As per project --", "<null>"},  // no default-unit callback
      {4, 0x40000, "Radians", "rad"},
      {4, 2, "Degrees", "deg"},
      {4, 1, "Degrees Minutes Seconds", "dms"},
      {5, 0x200, "Counter Clockwise", "CCW"},
      {5, 0x40000, "Clockwise", "CW"},
      {6, 0x1500, "Quadrant 4 Counterclockwise", "Q4CCW"},
      {6, 0x40000, "Cartesian", "Cart"},
      {7, 0xD00, "Quadrant 1 Clockwise", "Q1CW"},
      {7, 0x40000, "Zenith", "Z"},
      {8, 15, "Feet Inches", ""},
      {8, 0x40000, "Meter", "m"},
      {9, 11, "Acres", "ac"},
      {10, 0x40000, "Cubic Meters", "m^3"},
      {11, 0x40000, "Pascal", "pa"},
      {12, 0x40000, "Celcius", "C"},
      {13, 0x300, "Latitude - Longitude", "<null>"},
      {13, 0x40000, "Local", "<null>"},
      {2, 1, "<null>", "<null>"},
      {4, 9, "<null>", "<null>"},
      {8, 18, "<null>", "<null>"},
  };
  // Str turns a null pointer into "<null>", which lets the table tell an empty abbreviation (kind
  // 8, code 15) from a refused code (kind 8, code 18).
  for (const Case& c : cases) {
    EXPECT_EQ(Str(UNITS_GetDescription(c.kind, c.code)), c.description) << c.kind << " " << c.code;
    EXPECT_EQ(Str(UNITS_GetAbbreviated(c.kind, c.code)), c.abbreviation) << c.kind << " " << c.code;
  }
}

TEST_F(MetricaTest, UserAngleUnitIsInvalidUntilBothFunctionsAreSet) {
  char text[64];
  EXPECT_EQ(UNITS_ConvertAngular(8, 1.0, 5), METRICA_NULL);
  EXPECT_EQ(UNITS_FormatAngular(2, 1.0, METRICA_NULL, 0, 8, 2, text, sizeof text, 0), 0);
  EXPECT_EQ(UNITS_GetDescription(4, 8), nullptr);

  UNITS_SetUserAngularDefaults(nullptr, nullptr, nullptr, 3, Twice, nullptr);
  // One function is not enough: with the way back missing, the unit stays refused even in the
  // direction that could be computed.
  EXPECT_EQ(UNITS_ConvertAngular(8, 1.0, 5), METRICA_NULL);

  UNITS_SetUserAngularDefaults(nullptr, nullptr, nullptr, 3, Twice, Half);
  EXPECT_DOUBLE_EQ(UNITS_ConvertAngular(8, 1.0, 5), 2.0);
  EXPECT_DOUBLE_EQ(UNITS_ConvertAngular(5, 1.0, 8), 0.5);
  // A null name falls back to the table text "User Defined", and a null abbreviation reads as
  // empty.
  EXPECT_EQ(Str(UNITS_GetDescription(4, 8)), "User Defined");
  EXPECT_EQ(Str(UNITS_GetAbbreviated(4, 8)), "");
  // Precision 98 asks for the unit's own decimals, here the 3 given with the user defaults, hence
  // 0.500.
  ASSERT_EQ(UNITS_FormatAngular(5, 1.0, METRICA_NULL, 0, 8, 98, text, sizeof text, 0), 1);
  EXPECT_STREQ(text, "0.500");
}

TEST_F(MetricaTest, UserNameWithEmptyAbbreviationIsKept) {
  UNITS_SetUserAngularDefaults("", "", "Turns", 2, Twice, Half);
  EXPECT_EQ(Str(UNITS_GetDescription(4, 8)), "Turns");
  char text[64];
  ASSERT_EQ(UNITS_FormatAngular(5, 1.0, METRICA_NULL, 0x30, 8, 2, text, sizeof text, 0), 1);
  EXPECT_STREQ(text, "0.50");  // no prefix or abbreviation

  UNITS_SetUserAngularDefaults("<", "tr", "", 2, Twice, Half);
  EXPECT_EQ(UNITS_GetDescription(4, 8), nullptr);  // an empty name leaves none
  EXPECT_EQ(UNITS_GetAbbreviated(4, 8), nullptr);
  // The empty name affects the two text queries and not the formatting, which still writes the
  // prefix and abbreviation that were set: 1 radian is 0.5 user units, so "<0.50tr".
  ASSERT_EQ(UNITS_FormatAngular(5, 1.0, METRICA_NULL, 0x30, 8, 2, text, sizeof text, 0), 1);
  EXPECT_STREQ(text, "<0.50tr");
}

TEST_F(MetricaTest, AsPerProjectSelectorFollowsTheDefaultUnitCallback) {
  EXPECT_EQ(UNITS_ConvertAngular(0x20000, 180.0, 2), METRICA_NULL);
  EXPECT_EQ(UNITS_GetAbbreviated(4, 0x20000), nullptr);

  UNITS_SetGeneralCallbacks(nullptr, AnswerDefaultUnit, nullptr, nullptr);
  gDefaultUnitAnswer = 3;
  // The project unit is 3, gradians, so 200 of them make 180 degrees.
  EXPECT_DOUBLE_EQ(UNITS_ConvertAngular(0x20000, 200.0, 2), 180.0);
  EXPECT_EQ(Str(UNITS_GetAbbreviated(4, 0x20000)), "grad");
  // The description keeps naming the selector, while the abbreviation above is that of the unit it
  // resolves to.
  EXPECT_EQ(Str(UNITS_GetDescription(4, 0x20000)), "-- As per project --");

  gDefaultUnitAnswer = 0x20000;  // an answer without a unit part
  EXPECT_EQ(UNITS_ConvertAngular(0x20000, 200.0, 2), METRICA_NULL);
  gDefaultUnitAnswer = 31;  // a unit the table does not hold
  EXPECT_EQ(UNITS_ConvertAngular(0x20000, 200.0, 2), METRICA_NULL);

  // 0x40000 selects radians for angles without the callback's help, so the bad answer 31 that is
  // still in place does no harm.
  EXPECT_DOUBLE_EQ(UNITS_ConvertAngular(0x40000, M_PI, 2), 180.0);
}

TEST_F(MetricaTest, UnusedKindsAreRefused) {
  char text[32] = "x";
  double value = 1;
  int flags = 0;
  // Both generic entry points must return 0 for a kind they do not handle, whatever the other
  // arguments are.
  for (int kind : {2, 3, 15}) {
    EXPECT_EQ(UNITS_FormatUnit(kind, 2, 1.0, METRICA_NULL, 0, 2, 2, text, sizeof text, 0), 0) << kind;
    EXPECT_EQ(UNITS_ParseUnit(kind, 2, 0, "1", 2, &value, &flags, 0), 0) << kind;
  }
}

TEST_F(MetricaTest, GenericFormatDispatchesOnTheKind) {
  char text[64];
  ASSERT_EQ(UNITS_FormatUnit(1, 0, 2.345, 0, 0, 0, 2, text, sizeof text, 0), 1);
  EXPECT_STREQ(text, "2.35");
  ASSERT_EQ(UNITS_FormatUnit(1, 0, 2.5, 0, 0, 0, 2, text, sizeof text, 0), 1);
  EXPECT_STREQ(text, "2.5");  // keep-zeros is off for plain numbers
  // 90 degrees are 100 gradians. The suffix written is "g", although UNITS_GetAbbreviated answers
  // "grad" for the same unit.
  ASSERT_EQ(UNITS_FormatUnit(4, 2, 90.0, METRICA_NULL, 0x20, 3, 2, text, sizeof text, 0), 1);
  EXPECT_STREQ(text, "100.00g");
  // A horizontal code joins the direction type and the angle unit: 0x102 is clockwise degrees and
  // 0x202 counterclockwise degrees, so 30 becomes 360 - 30 = 330.
  ASSERT_EQ(UNITS_FormatUnit(5, 0x102, 30.0, METRICA_NULL, 0, 0x202, 1, text, sizeof text, 0), 1);
  EXPECT_STREQ(text, "330.0");
}

// The callback signature carries no buffer size, so the text callbacks here limit themselves to 80
// bytes.
void PrefixCallback(const char*, int kind, int code, int, char* out) { std::snprintf(out, 80, "<%d:%x>", kind, code); }
void SuffixCallback(const char* table, int, int, int userData, char* out) {
  std::snprintf(out, 80, "[%s/%d]", table ? table : "null", userData);
}
int PrecisionCallback(int decimals, int, int, int) { return decimals + 1; }

TEST_F(MetricaTest, CallbackRecordsAreStoredPerKind) {
  UNITS_SetAngularCallbacks(PrefixCallback, SuffixCallback, PrecisionCallback, nullptr);
  UNITS_TEXT_CALLBACK prefix, suffix;
  UNITS_PRECISION_CALLBACK precision;
  UNITS_FORMAT_CALLBACK format;
  UNITS_GetAngularCallbacks(&prefix, &suffix, &precision, &format);
  EXPECT_EQ(prefix, PrefixCallback);
  EXPECT_EQ(suffix, SuffixCallback);
  EXPECT_EQ(precision, PrecisionCallback);
  EXPECT_EQ(format, nullptr);
  // Setting the angular record must leave the area record empty.
  UNITS_GetAreaCallbacks(&prefix, &suffix, &precision, &format);
  EXPECT_EQ(prefix, nullptr);

  char text[64];
  // The precision callback receives the 4 decimals of the table and returns 5. The suffix callback
  // gets the table text "deg" and the 7 passed as the last argument of the call.
  ASSERT_EQ(UNITS_FormatAngular(2, 1.5, METRICA_NULL, 0x30, 2, 98, text, sizeof text, 7), 1);
  EXPECT_STREQ(text, "<4:2>1.50000[deg/7]");
  ASSERT_EQ(UNITS_FormatAngular(2, 1.5, METRICA_NULL, 0x730, 2, 98, text, sizeof text, 7), 1);
  EXPECT_STREQ(text, "1.5000deg");  // 0x100, 0x200, 0x400: table texts, table decimals

  // A single call sets the record of several kinds at once; volume, which was not set on its own,
  // stands as the sample.
  EXPECT_EQ(UNITS_SetFormatCallbacks(nullptr, SuffixCallback, nullptr, nullptr), 1);
  UNITS_GetVolumeCallbacks(&prefix, &suffix, &precision, &format);
  EXPECT_EQ(suffix, SuffixCallback);
  EXPECT_EQ(prefix, nullptr);
}

TEST_F(MetricaTest, GeneralAndParseCallbacksRoundTrip) {
  UNITS_SetGeneralCallbacks(nullptr, AnswerDefaultUnit, nullptr, nullptr);
  UNITS_ERROR_CALLBACK error;
  UNITS_DEFAULT_UNIT_CALLBACK defaultUnit;
  UNITS_SETTING_CALLBACK setting;
  UNITS_SLOPE_ORDER_CALLBACK slope;
  UNITS_GetGeneralCallbacks(&error, &defaultUnit, &setting, &slope);
  EXPECT_EQ(defaultUnit, AnswerDefaultUnit);
  EXPECT_EQ(error, nullptr);

  auto lookup = [](const char*, int* point) { return *point = 1; };
  UNITS_SetParseCallback(lookup, nullptr, nullptr, nullptr);
  UNITS_POINT_LOOKUP_CALLBACK pointLookup;
  UNITS_INVERSE_CALLBACK inverse;
  UNITS_STATION_CALLBACK station;
  UNITS_UNIT_WORD_CALLBACK unitWord;
  UNITS_GetParseCallback(&pointLookup, &inverse, &station, &unitWord);
  // The cast repeats the conversion made in the set call, so that two function pointers are
  // compared and not a pointer with a closure object.
  EXPECT_EQ(pointLookup, static_cast<UNITS_POINT_LOOKUP_CALLBACK>(lookup));
  EXPECT_EQ(unitWord, nullptr);
}

}  // namespace
