// Vertical expressions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/metrica/Metrica.h"
#include "libs/metrica/parse/VerticalLanguage.h"
#include "libs/metrica/tests/MetricaFixture.h"

namespace {

using metrica::testing::MetricaTest;

std::vector<std::string> gErrors;
void CollectError(const char* message) { gErrors.push_back(message); }
int Metres(int kind) { return kind == 8 ? 1 : 0; }

class VerticalParseTest : public MetricaTest {
 protected:
  void SetUp() override {
    MetricaTest::SetUp();
    gErrors.clear();
    UNITS_SetGeneralCallbacks(CollectError, Metres, nullptr, nullptr);
  }
};

std::string M(int marker) { return std::string(1, static_cast<char>(marker)); }

TEST(MetricaVerticalMarking, LettersAndSigns) {
  using metrica::vertical::Mark;
  EXPECT_EQ(Mark("-5%"), M(204) + "-5 ");
  EXPECT_EQ(Mark("H 2.5+3"), M(201) + "  2.5+3");
  EXPECT_EQ(Mark("R2:1"), M(205) + " 2:1");
  EXPECT_EQ(Mark("5-3"), "5-3");
  EXPECT_EQ(Mark("5+-3"), "5+-3");
  EXPECT_EQ(Mark("z85"), M(200) + " 85");
  EXPECT_EQ(Mark("1**2"), "1>2");
}

struct Case {
  const char* text;
  int outputType;
  double expected;  // the null value when refused
  int type;
};

TEST_F(VerticalParseTest, Terms) {
  const Case cases[] = {
      {"Z85", 0xB00, 85, 0xB00},
      {"H5", 0xB00, 85, 0x100},
      {"N95", 0xB00, 85, 0x200},
      {"10%", 0xB00, 84.28940686, 0x400},
      {"10P", 0xB00, 84.28940686, 0x300},
      {"2:1", 0xB00, 63.43494882, 0x600},
      {"R2", 0xB00, 63.43494882, 0x500},
      {"0:1", 0xB00, 0, 0x600},
      {"1:0", 0xB00, 90, 0x600},
      {"10% + 5%", 0x400, 15, 0x400},
      {"10% - 5%", 0x400, 5, 0x400},
      {"5-3", 0xB00, METRICA_NULL, 0},
      {"5 - 3", 0xB00, METRICA_NULL, 0},
      {"5+-3", 0xB00, 2, 0xB00},
      {"-5%", 0xB00, 92.86240523, 0x400},
      {"-5%", 0x400, -5, 0x400},
      {"H5 + 10%", 0xB00, 85 + 84.28940686, 0},
      {"(Z10 + Z20) * 2", 0xB00, 60, 0xB00},
      {"Z10 / 0", 0xB00, METRICA_NULL, 0},
      {"Zabc", 0xB00, METRICA_NULL, 0},
  };
  for (const Case& c : cases) {
    double value = 0;
    int type = -1, unit = 0;
    int ok = UNITS_ParseVertical(0xB00, 2, 0, c.text, 12, METRICA_NULL, c.outputType, 2, &value, &type, &unit);
    ASSERT_EQ(ok, c.expected != METRICA_NULL) << c.text << (gErrors.empty() ? "" : ": " + gErrors.back());
    EXPECT_NEAR(value, c.expected, 1e-6) << c.text;
    if (ok) {
      EXPECT_EQ(type, c.type) << c.text;
    }
  }
}

TEST_F(VerticalParseTest, DistancesAndSpecialTexts) {
  double value;
  int type, unit;
  ASSERT_EQ(UNITS_ParseVertical(0xB00, 2, 0, "D1.5", 12, 10, 0xB00, 2, &value, &type, &unit), 1);
  EXPECT_NEAR(value, 81.4692, 1e-4);
  EXPECT_EQ(type, 0x700);
  gErrors.clear();
  EXPECT_EQ(UNITS_ParseVertical(0xB00, 2, 0, "D12", 13, 10, 0xB00, 2, &value, &type, &unit), 0);
  ASSERT_FALSE(gErrors.empty());
  EXPECT_EQ(gErrors[0].rfind("Vertical distance 12.000000 is greater that the slope distance 10.000000.", 0), 0u)
      << gErrors[0];
  ASSERT_EQ(UNITS_ParseVertical(0xB00, 2, 0, "*", 12, 10, 0xB00, 2, &value, &type, &unit), 1);
  EXPECT_EQ(value, METRICA_NULL);
  EXPECT_EQ(type, 0x800);
  EXPECT_EQ(unit, 0x100000);
  // The input type's form is the default: percent.
  ASSERT_EQ(UNITS_ParseVertical(0x400, 2, 0, "10", 12, 10, 0xB00, 2, &value, &type, &unit), 1);
  EXPECT_NEAR(value, 84.28940686, 1e-6);
  EXPECT_EQ(type, 0x400);
  // Degrees-minutes-seconds output is given in degrees.
  ASSERT_EQ(UNITS_ParseVertical(0xB00, 2, 0, "12 30", 12, 10, 0xB00, 1, &value, &type, &unit), 1);
  EXPECT_NEAR(value, 12.5, 1e-9);
  EXPECT_EQ(unit, 2);
  EXPECT_EQ(UNITS_ParseVertical(0xB00, 2, 0, "", 12, 10, 0xB00, 2, &value, &type, &unit), 0);
  EXPECT_EQ(UNITS_ParseVertical(0xB00, 9, 0, "5", 12, 10, 0xB00, 2, &value, &type, &unit), 0);
  EXPECT_EQ(UNITS_ParseVertical(0xB00, 2, 0, "5", 12, 10, 0x700, 2, &value, &type, &unit), 0);
}

TEST_F(VerticalParseTest, NumbersNeedTheProjectLengthUnit) {
  UNITS_SetGeneralCallbacks(CollectError, nullptr, nullptr, nullptr);
  double value;
  EXPECT_EQ(UNITS_ParseVertical(0xB00, 2, 0, "10%", 12, 10, 0xB00, 2, &value, nullptr, nullptr), 0);
  EXPECT_EQ(gErrors.back().rfind("Unable to parse \"10 \"", 0), 0u) << gErrors.back();
  ASSERT_EQ(UNITS_ParseVertical(0xB00, 2, 0, "Z85", 12, 10, 0xB00, 2, &value, nullptr, nullptr), 1);
}

}  // namespace
