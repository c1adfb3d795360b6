// Length expressions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/metrica/Metrica.h"
#include "libs/metrica/tests/MetricaFixture.h"

namespace {

using metrica::testing::MetricaTest;

// Feeds length expressions to the parser and compares the value, the unit it reports, the distance
// mode and the first error message. Messages arrive through a plain function pointer, so they are
// gathered in this global, which has to be cleared before each check. Check runs the table-driven
// cases, while marks, points and modes have their own loop because they need the point callbacks.
// The fixture adds the message collector and takes back the foot callback that some tests install.
std::vector<std::string> gErrors;
void CollectError(const char* message) { gErrors.push_back(message); }
double InternationalFoot() { return 0.3048; }

class LengthParseTest : public MetricaTest {
 protected:
  void SetUp() override {
    // The base class clears the general callbacks, so the collector has to be installed after it.
    MetricaTest::SetUp();
    gErrors.clear();
    UNITS_SetGeneralCallbacks(CollectError, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    // The base reset does not touch the foot callback; left in place, it would change the project
    // foot for later tests.
    UNITS_SetConversionFactor(nullptr);
    MetricaTest::TearDown();
  }
};

// A unit of 0 or a null message means that this part is not compared.
struct Case {
  int input;
  const char* text;
  double expected;  // the null value when refused
  int unit;
  const char* message;
};

void Check(const Case& c, int output = 1) {
  gErrors.clear();
  double value = 0;
  int unit = 0, mode = 0;
  int ok = UNITS_ParseLinear(c.input, 12, c.text, output, &value, &unit, &mode);
  if (c.expected == METRICA_NULL) {
    EXPECT_EQ(ok, 0) << c.text;
    // A refusal has to overwrite the output with the null value as well as return 0.
    EXPECT_EQ(value, METRICA_NULL) << c.text;
    if (c.message) {
      ASSERT_FALSE(gErrors.empty()) << c.text;
      // The parser appends the place of the error to its message, so the beginning alone is
      // compared.
      EXPECT_EQ(gErrors[0].rfind(c.message, 0), 0u) << c.text << ": " << gErrors[0];
    }
  } else {
    ASSERT_EQ(ok, 1) << c.text << (gErrors.empty() ? "" : ": " + gErrors[0]);
    EXPECT_NEAR(value, c.expected, 1e-8) << c.text;
    if (c.unit) {
      EXPECT_EQ(unit, c.unit) << c.text;
    }
  }
}

TEST_F(LengthParseTest, NumbersAndArithmetic) {
  // The sign binds before the power, so -2^2 is 4. In "2 * 3" just one factor takes the input
  // unit: 6 ft are 1.8288 m. Mixed units, as in "12 m + 3 ft", are reported as 0x200000. An
  // exponent is read after 1.5 but not after 15.
  const Case cases[] = {
      {1, "1.5 + 2.5", 4, 1, nullptr},
      {1, "2 * 3", 6, 1, nullptr},
      {1, "10/4", 2.5, 1, nullptr},
      {1, "10/0", METRICA_NULL, 0, "Divide By Zero"},
      {1, "2^3", 8, 1, nullptr},
      {1, "-2^2", 4, 1, nullptr},
      {7, "10", 3.048, 7, nullptr},
      {7, "2 * 3", 1.8288, 7, nullptr},
      {1, "12 m + 3 ft", 12.9144, 0x200000, nullptr},
      {1, "5 ft", 1.524, 7, nullptr},
      {1, "5 '", METRICA_NULL, 0, "Unsupported units."},
      {1, "(1 + 2) * 2", 6, 1, nullptr},
      {1, "1.5e1", 15, 1, nullptr},
      {1, "15e1", METRICA_NULL, 0, nullptr},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(LengthParseTest, FeetAndInches) {
  UNITS_SetConversionFactor(InternationalFoot);
  // Feet may be followed by inches with a fraction: "5 6 1/2 in" is 5 ft 6.5 in, or 66.5 * 0.0254
  // = 1.6891 m. A fraction before "ft" and inches after metres are refused.
  const Case cases[] = {
      {1, "5 ft 6 in", 1.6764, 0x200000, nullptr},
      {1, "5 ft 6 1/2 in", 1.6891, 0x200000, nullptr},
      {1, "5 6 1/2 in", 1.6891, 10, nullptr},
      {1, "6 1/2 in", 0.1651, 10, nullptr},
      {1, "6 1/2 ft", METRICA_NULL, 0, "Unsupported units."},
      {1, "5 6 1/0 in", METRICA_NULL, 0, "Divide By Zero"},
      {1, "5 ft 6 1/0 in", METRICA_NULL, 0, "Divide By Zero"},
      {1, "5 m 6 in", METRICA_NULL, 0, "Unsupported units."},
  };
  for (const Case& c : cases) Check(c);
  UNITS_SetConversionFactor(nullptr);
  // Without the callback the project foot is 1200/3937 m, which moves 6.5 in by about 3.3e-7 m,
  // well above the tolerance of 1e-8.
  Check({1, "6 1/2 in", 0.16510033020066, 10, nullptr});
}

int LookUp(const char* name, int* point) {
  std::string n(name);
  if (n == "A") return *point = 12;
  if (n == "B" || n == "Hello") return *point = 15;
  return 0;
}
// Gives one fixed slope distance (mode 13) of 10 at zenith 60, whose horizontal part is 10 * sin
// 60 = 8.660.
int Inverse(int, int, double* direction, double* zenith, double* distance, int* mode) {
  *direction = 0;
  *zenith = 60;
  *distance = 10;
  *mode = 13;
  return 1;
}

TEST_F(LengthParseTest, MarksPointsAndModes) {
  UNITS_SetParseCallback(LookUp, Inverse, nullptr, nullptr);
  struct ModeCase {
    const char* text;
    int requested;
    double expected;
    int mode;
  } cases[] = {
      {"H 12.5", 13, 12.5, 12}, {"12.5h", 13, 12.5, 12}, {"S12", 12, 12, 13},
      {"12>15", 12, 8.660254037844386, 12}, {"12>15", 13, 10, 13}, {"3**2", 13, 10, 13},
      {"A>B", 12, 8.660254037844386, 12}, {"\"A\">\"B\"", 13, 10, 13}, {"A>Hello", 12, 8.660254037844386, 12},
      {"5 ft C", 12, 1.524, 12},  // the unknown point ends the text
  };
  // An H or S mark overrides the requested mode, so "H 12.5" asked for as 13 comes back as 12. A
  // point pair follows the request: 8.660 for mode 12 and 10 for mode 13. The numbers 12, 15, 3
  // and 2 work as points although LookUp answers 0 for them.
  for (const ModeCase& c : cases) {
    double value;
    int unit, mode;
    ASSERT_EQ(UNITS_ParseLinear(1, c.requested, c.text, 1, &value, &unit, &mode), 1) << c.text;
    EXPECT_NEAR(value, c.expected, 1e-9) << c.text;
    EXPECT_EQ(mode, c.mode) << c.text;
  }
  double value;
  int mode = 0;
  ASSERT_EQ(UNITS_ParseLinear(1, 13, "Hello", 1, &value, nullptr, &mode), 1);  // a point name, not a mark
  EXPECT_EQ(value, 15);
  EXPECT_EQ(mode, 13);
  // With the lookup present but no inverse function, a point pair must be refused with its own
  // message.
  UNITS_SetParseCallback(LookUp, nullptr, nullptr, nullptr);
  gErrors.clear();
  EXPECT_EQ(UNITS_ParseLinear(1, 12, "12>15", 1, &value, nullptr, nullptr), 0);
  EXPECT_EQ(gErrors.at(0).rfind("Inversing between points is not supported.", 0), 0u);
}

int Setting(int number) { return number == 8 ? 13 : 0; }

TEST_F(LengthParseTest, FrontEndChecks) {
  double value = 0;
  int mode = 0;
  EXPECT_EQ(UNITS_ParseLinear(1, 12, "", 1, &value, nullptr, nullptr), 0);
  // 512 characters are refused before the text is parsed.
  EXPECT_EQ(UNITS_ParseLinear(1, 12, std::string(512, '1').c_str(), 1, &value, nullptr, nullptr), 0);
  EXPECT_EQ(UNITS_ParseLinear(18, 12, "1", 1, &value, nullptr, nullptr), 0);
  EXPECT_EQ(UNITS_ParseLinear(1, 12, "1", 18, &value, nullptr, nullptr), 0);
  EXPECT_EQ(value, METRICA_NULL);
  // Mode -1 leaves the choice to the library: 12 without a setting callback, and 13 once Setting
  // answers for number 8.
  ASSERT_EQ(UNITS_ParseLinear(1, -1, "1", 1, &value, nullptr, &mode), 1);
  EXPECT_EQ(mode, 12);
  UNITS_SetGeneralCallbacks(nullptr, nullptr, Setting, nullptr);
  ASSERT_EQ(UNITS_ParseLinear(1, -1, "1", 1, &value, nullptr, &mode), 1);
  EXPECT_EQ(mode, 13);
  // The generic call has no mode parameter of its own, so the address of the mode travels in the
  // last, integer argument. Unit 5 is the kilometre, hence 2000.
  ASSERT_EQ(UNITS_ParseUnit(8, 5, 12, "2", 1, &value, nullptr, reinterpret_cast<intptr_t>(&mode)), 1);
  EXPECT_DOUBLE_EQ(value, 2000);
  EXPECT_EQ(mode, 12);
  EXPECT_DOUBLE_EQ(UNITS_GetConversionFromString("ft", 1), 0.3048);
  EXPECT_EQ(UNITS_GetConversionFromString("xyz", 1), METRICA_NULL);
  EXPECT_EQ(UNITS_GetConversionFromString(nullptr, 1), METRICA_NULL);
}

}  // namespace
