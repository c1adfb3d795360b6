// Whether cut/fill values and thicknesses are on grade at the display precision.

#include <gtest/gtest.h>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/values/Units.h"
#include "app/sitedata/document/GradeClassification.h"

namespace {

constexpr double kNull = -9.99e27;

// The expected result is a sign: 1 above the high tolerance, -1 below the low one, 0 on grade.
// Only the part beyond the tolerance is judged: 0.0206 - 0.020 leaves 0.0006, which rounds to
// 0.001 and counts.
TEST(GradeClassification, ExcessCountsOnlyWhenItShows) {
  struct Case {
    // low is a positive distance below zero, so -0.0206 against 0.020 is out by 0.0006.
    double value, high, low;
    int decimals, expected;
  };
  const Case cases[] = {
      {0.0204, 0.020, 0.020, 3, 0},    // the excess rounds to 0.000
      {0.0206, 0.020, 0.020, 3, 1},
      {0.019, 0.020, 0.020, 3, 0},
      {-0.0204, 0.020, 0.020, 3, 0},
      {-0.0206, 0.020, 0.020, 3, -1},
      {-0.019, 0.020, 0.020, 3, 0},
      {0.0, 0.0, 0.0, 3, 0},           // exactly the tolerance
      {0.024, 0.020, 0.020, 2, 0},     // 0.004 does not show with two decimals
      {0.026, 0.020, 0.020, 2, 1},
      {0.5, kNull, kNull, 3, 1},       // a null tolerance takes nothing
      {-0.5, kNull, kNull, 3, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " high " << c.high << " decimals " << c.decimals);
    EXPECT_EQ(ClassifyAgainstTolerances(c.value, c.high, c.low, c.decimals), c.expected);
  }
}

TEST(GradeClassification, TolerancesInForce) {
  // Both settings are globals, so they are copied here and put back at the end. The checks are
  // EXPECT, which carries on after a failure; an ASSERT would return before the restore.
  const WorkOrderSettings savedWorkOrder = gWorkOrder;
  const AllSitesSettings savedAllSites = gAllSites;
  gAllSites.Grade.DefaultHighTolerance = 0.05;
  gAllSites.Grade.DefaultLowTolerance = 0.04;
  gWorkOrder.Grade.HighTolerance = kNull;
  gWorkOrder.Grade.LowTolerance = 0.01;  // not used without the high one
  double high = 0, low = 0;
  GetGradeTolerances(high, low);
  EXPECT_EQ(high, 0.05);
  EXPECT_EQ(low, 0.04);
  // Both defaults apply here, and -0.03 lies within 0.04; the work order's 0.01 would have given
  // -1.
  EXPECT_EQ(ClassifyGrade(-0.03), 0);
  gWorkOrder.Grade.HighTolerance = 0.02;
  GetGradeTolerances(high, low);
  EXPECT_EQ(high, 0.02);
  EXPECT_EQ(low, 0.01);
  EXPECT_EQ(ClassifyGrade(-0.03), -1);

  gWorkOrder.Thickness.HighTolerance = kNull;
  gWorkOrder.Thickness.LowTolerance = kNull;
  // With null tolerances, thickness is judged finer than three decimals: 0.0001 counts although it
  // would show as 0.000.
  EXPECT_EQ(ClassifyThickness(0.00005), 0);
  EXPECT_EQ(ClassifyThickness(0.0001), 1);
  EXPECT_EQ(ClassifyThickness(-0.0001), -1);

  // Feet projects classify at the feet display precision.
  struct Feet : CUnitContext {
    int GetDistanceUnit() const override { return 1; }
  } feet;
  gAllSites.Units.FeetDisplayPrecision = 2;
  EXPECT_EQ(GetClassificationDecimals(), 3);
  SetCurrentUnitContext(&feet);
  EXPECT_EQ(GetClassificationDecimals(), 2);
  EXPECT_EQ(ClassifyGrade(0.024), 0);
  // feet is a local object, so the context must let go of it before the test returns. The 0.004
  // beyond 0.02, hidden at two decimals, then shows at three.
  SetCurrentUnitContext(nullptr);
  EXPECT_EQ(ClassifyGrade(0.024), 1);
  gWorkOrder = savedWorkOrder;
  gAllSites = savedAllSites;
}

}  // namespace
