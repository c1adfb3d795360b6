// The expression machinery, the plain-number and angle languages and the unit words.

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "libs/metrica/Metrica.h"
#include "libs/metrica/parse/AngleLanguage.h"
#include "libs/metrica/parse/Machinery.h"
#include "libs/metrica/parse/NumberLanguage.h"
#include "libs/metrica/tests/MetricaFixture.h"

namespace {

using metrica::testing::MetricaTest;

// Tests the parsers for plain numbers and angles, their error reporting, the growth limits of
// their stacks, and the translation of unit words. Most tests go through the UNITS_ calls; a few
// call the internal Run functions to get past the length limit of the public ones. Messages are
// gathered here by the error callback, so a test that provokes several errors clears the list in
// between. Point names are resolved by callbacks that each test installs for itself.
std::vector<std::string> gErrors;
void CollectError(const char* message) { gErrors.push_back(message); }

class ParseTest : public MetricaTest {
 protected:
  void SetUp() override {
    // Must come first: it removes the general callbacks, including the collector installed below.
    MetricaTest::SetUp();
    gErrors.clear();
    UNITS_SetGeneralCallbacks(CollectError, nullptr, nullptr, nullptr);
  }
};

TEST_F(ParseTest, PlainNumbers) {
  struct Case {
    const char* text;
    double expected;  // the null value when refused
  } cases[] = {
      {"2^3^2", 64},  {"2+3*4", 14},  {"-2^2", 4},        {"1.5e3", 1500},   {"15e3", METRICA_NULL},
      {"5-3", METRICA_NULL}, {"5 - 3", 2}, {"(1+2)*3", 9}, {".", 0},   {"-.", 0},
      {"-.5", -0.5},  {"7 / 2", 3.5}, {"- 4", -4},        {"1 2", METRICA_NULL}, {"\t3\n", 3},
  };
  // Powers group from the left, so 2^3^2 is 8^2 = 64, and the sign binds tighter still, so -2^2 is
  // 4. In "5-3" the text -3 is read as a signed number, which leaves two numbers without an
  // operator; the spaces in "5 - 3" make it a subtraction. A lone point counts as 0.
  for (const Case& c : cases) {
    // Starts from an arbitrary value, so that a refusal is seen to store the null value.
    double value = 123;
    int ok = UNITS_ParseDouble(c.text, &value);
    EXPECT_EQ(ok, c.expected != METRICA_NULL) << c.text;
    EXPECT_DOUBLE_EQ(value, c.expected) << c.text;
  }
}

TEST_F(ParseTest, PlainNumberErrors) {
  double value = 1;
  EXPECT_EQ(UNITS_ParseDouble("7/0", &value), 0);
  EXPECT_EQ(value, METRICA_NULL);
  ASSERT_EQ(gErrors.size(), 1u);
  EXPECT_EQ(gErrors[0], "Divide By Zero at ");  // the end of the text is the current token

  gErrors.clear();
  EXPECT_EQ(UNITS_ParseDouble("5-3", &value), 0);
  ASSERT_EQ(gErrors.size(), 1u);  // one call per syntax error, with the token text
  EXPECT_EQ(gErrors[0], "parse error at -3");

  gErrors.clear();
  EXPECT_EQ(UNITS_ParseDouble("", &value), 0);
  EXPECT_EQ(value, METRICA_NULL);
  EXPECT_EQ(UNITS_ParseDouble(nullptr, &value), 0);
  EXPECT_EQ(UNITS_ParseDouble(std::string(512, '1').c_str(), &value), 0);
  EXPECT_TRUE(gErrors.empty());  // refused without running the parser
  // 511 characters are the longest text accepted.
  EXPECT_EQ(UNITS_ParseDouble(std::string(511, '1').c_str(), &value), 1);
  // The result pointer may be null; the text is still checked.
  EXPECT_EQ(UNITS_ParseDouble("1", nullptr), 1);
  double one = 0;
  EXPECT_EQ(UNITS_ParseUnit(1, 0, 0, "2*3", 0, &one, nullptr, 0), 1);
  EXPECT_EQ(one, 6);
}

TEST_F(ParseTest, StacksGrowPastTwoHundredEntries) {
  // 250 open brackets go past 200 stack entries while the whole text, 501 characters, stays within
  // the length limit of the public calls.
  std::string nested = std::string(250, '(') + "1" + std::string(250, ')');
  ASSERT_EQ(nested.size(), 501u);
  double value = 0;
  EXPECT_EQ(UNITS_ParseDouble(nested.c_str(), &value), 1);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(UNITS_ParseAngular(2, 0, nested.c_str(), 2, &value, nullptr), 1);
  EXPECT_EQ(value, 1);
  EXPECT_TRUE(gErrors.empty());
}

TEST_F(ParseTest, StackOverflowBeyondTenThousandEntries) {
  std::string deep = std::string(10001, '(') + "1" + std::string(10001, ')');
  double value = 0;
  // Called directly, because UNITS_ParseDouble would refuse a text of 20003 characters before the
  // stack could fill. Exhaustion has its own result code, stores the null value and reports one
  // message.
  EXPECT_EQ(metrica::number::Run(deep, value), metrica::parse::kExhausted);
  EXPECT_EQ(value, METRICA_NULL);
  ASSERT_EQ(gErrors.size(), 1u);
  EXPECT_EQ(gErrors[0].rfind("parser stack overflow at ", 0), 0u) << gErrors[0];

  gErrors.clear();
  EXPECT_EQ(metrica::angle::Run(deep, 2, 2, 0), metrica::parse::kExhausted);
  // The angle parser leaves its result in a context object and not in an output argument.
  EXPECT_EQ(metrica::angle::Context().result, METRICA_NULL);
  ASSERT_EQ(gErrors.size(), 1u);
  // A shallower nesting of the same long text is read whole.
  std::string wide = std::string(5000, '(') + "1" + std::string(5000, ')');
  EXPECT_EQ(metrica::number::Run(wide, value), metrica::parse::kAccepted);
  EXPECT_EQ(value, 1);
}

// A tracked unit of 0 also marks a refusal; the expected value then just records what the text
// would amount to.
struct AngleCase {
  const char* text;
  int inputUnit;
  double expected;  // degrees; the null value when refused
  int tracked;
};

TEST_F(ParseTest, AngleNotations) {
  // Three parts are degrees, minutes and seconds: 12 + 30/60 + 45/3600 = 12.5125. "-0 30 0" must
  // keep the sign although its degrees are zero. A long whole number is read as if its point were
  // left out: 12345 degrees become 123.45, and 1234530 in unit 1 is 123 degrees 45 minutes 30
  // seconds. The lengths at which this happens depend on the input unit.
  const AngleCase cases[] = {
      {"12 30 45", 2, 12.5125, 2},
      {"-12 30 45", 2, -12.5125, 2},
      {"+12 30 45", 2, 12.5125, 2},
      {"-0 30 0", 2, -0.5, 2},
      {"12.30.45", 2, 12.5125, 2},
      {"12.30.45.5", 2, 12 + 30 / 60.0 + 45.5 / 3600, 2},
      {"12,30,45", 2, 12.5125, 2},
      {"12 30 45.5", 2, 12 + 30 / 60.0 + 45.5 / 3600, 2},
      {"12 30", 2, 12.5, 2},
      {"12 30.5", 2, 12 + 30.5 / 60, 2},
      {"12 deg 30 min", 2, 12.5, 1},
      {"30 min", 2, 0.5, 6},
      {"30 min 30 sec", 2, 30.5 / 60, 1},
      {"12 deg 30 min 36 sec", 2, 12.51, 1},
      {"12 30 min 36 sec", 2, 12.51, 1},
      {"12 30 min 36.5 sec", 2, 12 + 30 / 60.0 + 36.5 / 3600, 1},
      {"100 g", 2, 90, 3},
      {"100 GRAD", 2, 90, 3},
      {"12.5 DEG", 2, 12.5, 2},
      {"12.5\xB0", 2, 12.5, 2},
      {"1600 mils", 2, 90, 4},
      {"10 + 5 * 2", 2, 20, 2},
      {"(10 + 5) / 3", 2, 5, 2},
      {"12", 2, 12, 2},
      {"12345", 2, 123.45, 2},
      {"1234", 2, 1234, 0},  // four digits are not shifted, and 1234 is not an angle
      {"1234530", 1, 123.758333333, 1},
      {"12.3045", 1, 12.5125, 1},
      {"1230450", 1, 123 + 4 / 60.0 + 50 / 3600.0, 1},
      {"12345", 3, 123.45 * 0.9, 3},
      {"123456", 4, 1234.56 * 360 / 6400, 4},
      {"12345", 4, 12345 * 360.0 / 6400, 0},  // five digits are not shifted: out of range
      {"5 furlongs", 2, METRICA_NULL, 0},
      {"-(5)", 2, METRICA_NULL, 0},
      {"10 / 0", 2, METRICA_NULL, 0},
      {"12 61", 2, METRICA_NULL, 0},
      {"361", 2, METRICA_NULL, 0},
      {"12 30 60.5", 2, METRICA_NULL, 0},
      {"-12.5", 2, -12.5, 2},
      {"1.5 rad", 2, 1.5 * 180 / M_PI, 5},
      {"7 rad", 2, METRICA_NULL, 0},
  };
  for (const AngleCase& c : cases) {
    double value = 0;
    int tracked = 0;
    int ok = UNITS_ParseAngular(c.inputUnit, 0, c.text, 2, &value, &tracked);
    // Out-of-range angles are refused like syntax errors, with the null value as result.
    bool refused = c.expected == METRICA_NULL || c.tracked == 0;
    EXPECT_EQ(ok, refused ? 0 : 1) << c.text;
    if (refused) {
      EXPECT_EQ(value, METRICA_NULL) << c.text;
    } else {
      EXPECT_NEAR(value, c.expected, 1e-6) << c.text;
      EXPECT_EQ(tracked, c.tracked) << c.text;
    }
  }
}

TEST_F(ParseTest, AngleMessages) {
  double value;
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"12 61", "61.000000 is an invalid value for Minutes"},
      {"5 furlongs", "Unsupported units."},
      {"10 / 0", "Divide By Zero"},
      {"-(5)", "parse error at ("},
      {"1 ** 2", "Inversing between points is not supported."},
  };
  for (const Case& c : cases) {
    gErrors.clear();
    EXPECT_EQ(UNITS_ParseAngular(2, 0, c.text, 2, &value, nullptr), 0) << c.text;
    ASSERT_FALSE(gErrors.empty()) << c.text;
    // Compares the first message by its beginning: the place of the error follows it, and further
    // messages may come after.
    EXPECT_EQ(gErrors[0].rfind(c.message, 0), 0u) << c.text << ": " << gErrors[0];
  }
}

TEST_F(ParseTest, AngleOutputUnitsAndMixedUnits) {
  double value;
  int tracked;
  ASSERT_EQ(UNITS_ParseAngular(2, 0, "90", 3, &value, &tracked), 1);
  EXPECT_NEAR(value, 100, 1e-9);
  // 100 gradians are 90 degrees, so the sum is 180. The tracked unit 0x200000 reports that
  // different units were mixed.
  ASSERT_EQ(UNITS_ParseAngular(2, 0, "90 + 100 g", 2, &value, &tracked), 1);
  EXPECT_NEAR(value, 180, 1e-9);
  EXPECT_EQ(tracked, 0x200000);
  ASSERT_EQ(UNITS_ParseAngular(2, 0, "10 * 2", 3, &value, &tracked), 1);  // the factor stays a plain 2
  // The product is 20 degrees, or 20 / 0.9 = 22.22 gradians. Converting both factors would give a
  // wrong result.
  EXPECT_NEAR(value, 200.0 / 9 * 1, 1e-9);
  EXPECT_EQ(UNITS_ParseAngular(9, 0, "1", 2, &value, &tracked), 0);
  EXPECT_EQ(UNITS_ParseAngular(2, 0, "1", 0, &value, &tracked), 0);
}

int gPoints = 0;
// Returns the point number and stores it as well; 0 means that the name is unknown.
int LookUp(const char* name, int* point) {
  ++gPoints;
  std::string n(name);
  if (n == "P1" || n == "1") return *point = 1;
  if (n == "Base 2") return *point = 2;
  if (n == std::string(100, 'x')) return *point = 3;
  return 0;
}
// Point 1 at the origin; points 2 and 3 at directions 30 and 120 degrees (mathematical, from east).
int Inverse(int from, int to, double* direction, double* zenith, double* distance, int* mode) {
  auto angleOf = [](int p) { return p == 2 ? 30.0 : p == 3 ? 120.0 : 0.0; };
  // No direction exists from a point to itself, and the 0 returned here leads to the "Unable to
  // calculate" message.
  if (from == to) return 0;
  *direction = from == 1 ? angleOf(to) : angleOf(to) + 180;
  *zenith = 80;
  *distance = 10;
  *mode = 12;
  return 1;
}

TEST_F(ParseTest, PointsInAngles) {
  UNITS_SetParseCallback(LookUp, Inverse, nullptr, nullptr);
  double value;
  ASSERT_EQ(UNITS_ParseAngular(2, 0, "1**2", 2, &value, nullptr), 1);
  // The callback counts counterclockwise from east and the parser clockwise from north, hence the
  // subtraction from 90.
  EXPECT_NEAR(value, 60, 1e-9);  // 90 - 30
  ASSERT_EQ(UNITS_ParseAngular(2, 0, "\"P1\">\"Base 2\"", 2, &value, nullptr), 1);
  EXPECT_NEAR(value, 60, 1e-9);
  // The name is 100 characters long; cut short, it would not match in LookUp and the expression
  // would fail.
  ASSERT_EQ(UNITS_ParseAngular(2, 0, ("1>\"" + std::string(100, 'x') + "\"").c_str(), 2, &value, nullptr), 1);
  EXPECT_NEAR(value, -30, 1e-9);  // a long name is looked up whole
  ASSERT_EQ(UNITS_ParseAngular(2, 0, "2**1**3", 2, &value, nullptr), 1);
  EXPECT_NEAR(value, 270, 1e-9);  // at 1, clockwise from the direction to 2 (60) to the one to 3 (-30)

  gErrors.clear();
  EXPECT_EQ(UNITS_ParseAngular(2, 0, "\"nowhere\" + 1", 2, &value, nullptr), 0);
  ASSERT_FALSE(gErrors.empty());  // then the empty rest is a syntax error
  EXPECT_EQ(gErrors[0].rfind("Invalid point number nowhere", 0), 0u) << gErrors[0];
  ASSERT_EQ(UNITS_ParseAngular(2, 0, "12 \"nowhere\"", 2, &value, nullptr), 1);  // the text ends at the name
  EXPECT_NEAR(value, 12, 1e-12);
  gErrors.clear();
  EXPECT_EQ(UNITS_ParseAngular(2, 0, "1**1", 2, &value, nullptr), 0);
  EXPECT_EQ(gErrors.at(0).rfind("Unable to calculate angle between points.", 0), 0u);
}

// A failure inside a scanner (flex's fatal-error hook throws ScannerFailure from a token's action,
// and memory can run out there) ends the parse with its message through the error callback, and
// the next parse starts on a fresh scanner. The point lookup, which the point-name rules of the
// scanners call, raises them here.
bool gOutOfMemory = false;
// Does not return normally: it throws either a memory failure or a scanner failure, as the flag
// says.
int FailingLookUp(const char*, int*) {
  if (gOutOfMemory) throw std::bad_alloc();
  throw metrica::parse::ScannerFailure{"input buffer overflow"};
}

TEST_F(ParseTest, ScannerFailuresEndTheParseWithAMessage) {
  struct Case {
    const char* language;
    bool outOfMemory;
    const char* message;
  } cases[] = {
      {"angle", false, "input buffer overflow at "},
      {"angle", true, "out of memory at "},
      {"length", false, "input buffer overflow at "},
      {"length", true, "out of memory at "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.message);
    const bool angle = std::string(c.language) == "angle";
    // Gives both languages the same call shape, so that one body can test them.
    const auto parse = [&](const char* text, double* value) {
      return angle ? UNITS_ParseAngular(2, 0, text, 2, value, nullptr)
                   : UNITS_ParseLinear(1, 12, text, 1, value, nullptr, nullptr);
    };
    gOutOfMemory = c.outOfMemory;
    UNITS_SetParseCallback(FailingLookUp, Inverse, nullptr, nullptr);
    gErrors.clear();
    double value = 1;
    EXPECT_EQ(parse("12 + \"P1\"", &value), 0);
    EXPECT_EQ(value, METRICA_NULL);
    // Compares the whole list, so exactly one message is allowed. Nothing follows "at " because no
    // token was completed.
    EXPECT_EQ(gErrors, std::vector<std::string>{c.message});
    UNITS_SetParseCallback(nullptr, nullptr, nullptr, nullptr);
    gErrors.clear();
    // The sum 4 is valid both as degrees and as metres, so one check shows for either language
    // that the earlier failure left nothing behind.
    EXPECT_EQ(parse("1.5 + 2.5", &value), 1);
    EXPECT_EQ(value, 4);
    EXPECT_TRUE(gErrors.empty());
  }
}

int NoWords(int kind, const char*) { return kind == 0 ? 1 : 0; }
// Knows a single word, "ft" for lengths, and answers 0, meaning no unit, for other words.
int FootWord(int kind, const char* word) { return kind == 0 ? 1 : (kind == 8 && std::string(word) == "ft") ? 7 : 0; }

TEST_F(ParseTest, UnitWords) {
  using metrica::parse::UnitOfWord;
  // The table text for this unit is the literal "IDS_MI", and the word list follows it, so "mi" is
  // not found.
  EXPECT_EQ(UnitOfWord(8, "IDS_MI"), 12);
  EXPECT_EQ(UnitOfWord(8, "mi"), 0);
  EXPECT_EQ(UnitOfWord(8, "uf"), 8);
  EXPECT_EQ(UnitOfWord(4, "DEG"), 2);
  // Case is ignored but the word has to match in full, so "degree" is not taken for "deg".
  EXPECT_EQ(UnitOfWord(4, "degree"), 0);
  EXPECT_EQ(UnitOfWord(4, "\xB0"), 2);
  EXPECT_EQ(UnitOfWord(4, "'"), 6);
  EXPECT_EQ(UnitOfWord(4, "\""), 7);
  EXPECT_EQ(UnitOfWord(9, "sq ft"), 7);
  // The longer word has its own unit; a match on the beginning alone would return 7 here.
  EXPECT_EQ(UnitOfWord(9, "sq ft (us)"), 12);
  EXPECT_EQ(UnitOfWord(11, "hpa"), 3);
  EXPECT_EQ(UnitOfWord(12, "kelvin"), 2);
  struct Volume {
    const char* word;
    int unit;
  } volumes[] = {{"m^3", 2}, {"km^3", 6}, {"dm^3", 5}, {"cm^3", 4}, {"mm^3", 3}, {"L", 1},
                 {"in^3", 9}, {"yd^3", 10}, {"mi^3", 11}, {"acft", 12}, {"ft^3", 7}};
  for (const Volume& v : volumes) {
    EXPECT_EQ(UnitOfWord(10, v.word), v.unit) << v.word;
    // The abbreviation that the library writes must begin with the word it reads, so that
    // formatted volumes can be parsed again.
    EXPECT_EQ(std::string(UNITS_GetAbbreviated(10, v.unit)).rfind(v.word, 0), 0u) << v.word;
  }
  UNITS_SetParseCallback(nullptr, nullptr, nullptr, FootWord);
  EXPECT_EQ(UnitOfWord(8, "ft"), 7);
  UNITS_SetParseCallback(nullptr, nullptr, nullptr, NoWords);
  // A 0 from the callback is final: the built-in lists are not tried afterwards.
  EXPECT_EQ(UnitOfWord(8, "ft"), 0);
  EXPECT_EQ(UnitOfWord(4, "deg"), 0);  // the callback replaces the lists
}

TEST(MetricaParseHelpers, TrimText) {
  // A writable array is needed because the text is shortened in place. The result is the new
  // length, and the inner space stays.
  char text[] = "  12 30  ";
  EXPECT_EQ(metrica::parse::TrimText(text), 5);
  EXPECT_STREQ(text, "12 30");
  char empty[] = "   ";
  EXPECT_EQ(metrica::parse::TrimText(empty), 0);
  EXPECT_STREQ(empty, "");
}

TEST_F(ParseTest, ErrorsWithoutAnErrorCallbackAreSilent) {
  // Removes the collector that the fixture installed; both parsers must then report errors through
  // their return value alone.
  UNITS_SetGeneralCallbacks(nullptr, nullptr, nullptr, nullptr);
  double value;
  EXPECT_EQ(UNITS_ParseDouble("1 +", &value), 0);
  EXPECT_EQ(UNITS_ParseAngular(2, 0, "12 61", 2, &value, nullptr), 0);
}

TEST_F(ParseTest, HorizontalFrontEnd) {
  double value;
  int type = 0, unit = 0;
  ASSERT_EQ(UNITS_ParseHorizontal(0x100, 2, 0, "30", 0x200, 2, &value, &type, &unit), 1);
  // 30 clockwise is 360 - 30 = 330 counterclockwise. The type reported back is that of the input,
  // not of the output.
  EXPECT_DOUBLE_EQ(value, 330);
  EXPECT_EQ(type, 0x100);
  EXPECT_EQ(unit, 2);
  ASSERT_EQ(UNITS_ParseHorizontal(0x900, 2, -1, "30", 0x100, 2, &value, &type, &unit), 1);
  EXPECT_EQ(type, 0x100);  // an invalid input type reads as clockwise
  // The output type gets no such fallback: an invalid one is refused.
  EXPECT_EQ(UNITS_ParseHorizontal(0x100, 2, 0, "30", 0x900, 2, &value, &type, &unit), 0);
  EXPECT_EQ(value, METRICA_NULL);
}

}  // namespace
