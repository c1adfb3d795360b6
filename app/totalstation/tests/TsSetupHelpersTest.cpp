// The set-up's small computations: the backsight distances and the guidance offsets.

#include "app/totalstation/TsSetupHelpers.h"

#include <gmock/gmock.h>

#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/values/Location.h"

namespace {

// Checks the backsight distances and the signs of the guidance offsets against cases worked by
// hand, and reads a stored site name back. The helpers answer through reference parameters, so a
// test sees null only where the helper wrote it over an earlier number.
TEST(SetupHelpers, BacksightDistances) {
  double dz = 0, d = 0;
  ComputeBacksightDistances(dz, CLocation(30, 40, 12), CLocation(0, 0, 10), d);
  EXPECT_DOUBLE_EQ(d, 50);
  EXPECT_DOUBLE_EQ(dz, 2) << "backsight above the station";
  ComputeBacksightDistances(dz, CLocation(30, 40), CLocation(0, 0, 10), d);
  EXPECT_DOUBLE_EQ(d, 50);
  EXPECT_TRUE(IsNullValue(dz)) << "a 2-D backsight";
  // A height alone is not enough: without plan coordinates even the height difference, 5 - 10, is
  // reported as null.
  ComputeBacksightDistances(dz, CLocation(kNullValue, kNullValue, 5), CLocation(0, 0, 10), d);
  EXPECT_TRUE(IsNullValue(d));
  EXPECT_TRUE(IsNullValue(dz));
}

TEST(SetupHelpers, LineOffsetSigns) {
  // The operator at the origin, the instrument due north.
  const CLocation position(0, 0), instrument(0, 100);
  struct Case {
    const char* name;
    CLocation target;
    double along, across;
  };
  // Along grows from the position towards the instrument and across grows to the right of that
  // line. Facing north, (3, 20) gives 20 and 3, while (2, -10) lies behind and gives -10 and 2.
  const std::vector<Case> cases = {
      {"ahead, between the position and the instrument", {0, 50}, 50, 0},
      {"ahead and right", {3, 20}, 20, 3},
      {"ahead and left", {-4, 20}, 20, -4},
      {"beyond the position, right", {2, -10}, -10, 2},
      {"beyond the position, left", {-2, -10}, -10, -2},
  };
  for (const Case& c : cases) {
    double along = 0, across = 0;
    ComputeLineOffsets(instrument, c.target, position, along, across);
    EXPECT_NEAR(along, c.along, 1e-9) << c.name;
    EXPECT_NEAR(across, c.across, 1e-9) << c.name;
  }
  double along = 0, across = 0;
  // With both points at the origin the line has no direction.
  ComputeLineOffsets(position, CLocation(1, 1), position, along, across);
  EXPECT_TRUE(IsNullValue(along) && IsNullValue(across)) << "the position on the instrument";
}

TEST(SetupHelpers, StoredSetupSiteName) {
  ResetAllSitesSettings();
  gAllSites.TsSetup.SiteName = CString(u"North yard");
  EXPECT_EQ(GetStoredSetupSiteName(), CString(u"North yard"));
  ResetAllSitesSettings();
}

}  // namespace
