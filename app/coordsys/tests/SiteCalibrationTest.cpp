// The calibration computation over a site projection: a synthetic site calibrated and stored
// under its type's names, a site without a coordinate system, the worst-point searches (a 5 cm
// blunder among eight points), residuals of points left out, the tolerance tests and the tables
// of calibration types and default tolerances.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "app/coordsys/calibration/CalibrationGnss.h"
#include "app/coordsys/calibration/Localizer.h"
#include "app/coordsys/calibration/SiteCalibration.h"
#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/database/CoordinateSystemSelect.h"
#include "app/coordsys/description/ProjectionDescription.h"
#include "app/coordsys/engine/GeoidFolder.h"
#include "app/coordsys/engine/HdwProjection.h"
#include "app/coordsys/tests/CalibrationTestSite.h"
#include "app/coordsys/tests/ComponentTestSupport.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/formats/dcfile/ProjectionRecord.h"
#include "platform/testing/TestSupport.h"

namespace marvek::coordsys::test {
namespace {

using namespace marvek::csdb;

class SiteCalibrationTest : public ComponentTest {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    ASSERT_TRUE(site.SetUp());
    projection = site.projection.get();
    // All points are stored before any address is taken, because a growing vector moves its
    // elements and would leave the pointers dangling. The tests rely on points[i] being &store[i].
    for (int i = 0; i < 8; ++i) store.push_back(site.MakePoint(i));
    for (CalibrationPoint& p : store) points.push_back(&p);
  }
  void TearDown() override { site.TearDown(); }

  CString GroupName() { return projection->GetZoneGroupName(1); }

  CalibrationTestSite site;
  // This reference binds to a part of site, so site must stay declared above it: members are
  // initialised in the order of their declaration.
  FixedModeGnss& gnss = site.gnss;
  // Not owned here; the pointer is borrowed from site.projection in SetUp and is valid as long as
  // the site keeps that object.
  CHdwProjection* projection = nullptr;
  std::vector<CalibrationPoint> store;
  CalibrationPointList points;
};

TEST_F(SiteCalibrationTest, ACalibrationIsComputedStoredAndReproducesThePoints) {
  double horizontalRms = -1, verticalRms = -1;
  ASSERT_TRUE(ComputeSiteCalibration(TheSiteCalibrationContext(), points, horizontalRms, verticalRms));
  EXPECT_LT(horizontalRms, 1e-4);
  EXPECT_LT(verticalRms, 1e-4);
  // The number in brackets is the calibration type, the same one the site stores. The fixture's
  // mode gives type 1 here.
  EXPECT_EQ(GroupName(), u"Marvek Localizations (1)");
  EXPECT_EQ(projection->GetZoneName(1).IsEmpty(), false);
  EXPECT_EQ(site.type, 1);
  // The synthetic points carry a scale of 30 parts per million, which the fit has to recover.
  EXPECT_NEAR(GetCalibrationScale(), 1.00003, 1e-9);
  EXPECT_TRUE(IsCalibrationScalePlausible());
  // Both slopes start away from their expected values, 0 against 0.00001 and 1 against 0, so a
  // call that wrote nothing would fail the checks.
  double slopeNorth = 0, slopeEast = 1;
  ASSERT_TRUE(GetCalibrationSlopes(slopeNorth, slopeEast));
  EXPECT_NEAR(slopeNorth, 1e-5, 1e-9);
  EXPECT_NEAR(slopeEast, 0, 1e-9);
  for (const CalibrationPoint& p : store) {
    EXPECT_LT(std::fabs(p.residuals[0]), 1e-4);
    double n = 0, e = 0, z = 0;
    // Small residuals alone would not show that the result reached the projection. Converting each
    // point through it must give back the grid coordinates the calibration was fed with.
    ASSERT_TRUE(projection->GeodeticToGrid(p.latitude, p.longitude, p.height, n, e, z));
    EXPECT_NEAR(n, p.northing, 1e-4);
    EXPECT_NEAR(e, p.easting, 1e-4);
    EXPECT_NEAR(z, p.elevation, 1e-4);
  }
}

TEST_F(SiteCalibrationTest, ModeNineIsSavedAsTypeTwo) {
  // The type table at the end of these tests maps mode 9 to type 2, and both the group name and
  // the stored type follow the type and not the mode.
  gnss.mode = 9;
  double horizontalRms = 0, verticalRms = 0;
  ASSERT_TRUE(ComputeSiteCalibration(TheSiteCalibrationContext(), points, horizontalRms, verticalRms));
  EXPECT_EQ(GroupName(), u"Marvek Localizations (2)");
  EXPECT_EQ(site.type, 2);
  EXPECT_EQ(GetCalibrationScale(), 1.0);  // the scale is fitted in RTK only
  // With the scale held at 1, the 30 parts per million in the points stay behind as residuals: 3
  // mm for every 100 m from the centre of the fit.
  EXPECT_GT(horizontalRms, 1e-3);
}

TEST_F(SiteCalibrationTest, ASiteWithoutCoordinateSystemGetsOneAtTheReferencePoint) {
  // Clearing the flag is not enough, since the projection object still holds the records from
  // SetUp; both have to go for the site to count as having no system.
  site.hasProjection = false;
  projection->ReleaseAll();
  gSite.BaseStation.Name = u"Base";
  double horizontalRms = 0, verticalRms = 0;
  ASSERT_TRUE(ComputeSiteCalibration(TheSiteCalibrationContext(), points, horizontalRms, verticalRms));
  EXPECT_LT(horizontalRms, 1e-4);
  for (const CalibrationPoint& p : store) {
    double n = 0, e = 0, z = 0;
    ASSERT_TRUE(projection->GeodeticToGrid(p.latitude, p.longitude, p.height, n, e, z));
    EXPECT_NEAR(n, p.northing, 2e-3);  // the new zone about the first point
    EXPECT_NEAR(e, p.easting, 2e-3);
  }

  // Without a horizontal point there is no reference point: nothing is made.
  projection->ReleaseAll();
  for (CalibrationPoint& p : store) p.useHoriz = false;
  EXPECT_FALSE(ComputeSiteCalibration(TheSiteCalibrationContext(), points, horizontalRms, verticalRms));
  EXPECT_FALSE(projection->HasActiveRecord());
}

TEST_F(SiteCalibrationTest, PointsLeftOutKeepTheirResiduals) {
  store[3].usePoint = false;
  // The value 0.123 is a marker no fit of these points would produce. The point stays in the list
  // with its flag off, and its residual must come back untouched while its neighbour gets a new
  // one.
  store[3].residuals[0] = 0.123;
  double horizontalRms = 0, verticalRms = 0;
  ASSERT_TRUE(ComputeSiteCalibration(TheSiteCalibrationContext(), points, horizontalRms, verticalRms));
  EXPECT_EQ(store[3].residuals[0], 0.123);
  EXPECT_LT(std::fabs(store[4].residuals[0]), 1e-4);
}

TEST_F(SiteCalibrationTest, TheWorstPointSearchesFindABlunder) {
  // The two blunders sit on different points and in different components, so each search must look
  // at its own component to name the right point.
  store[5].northing += 0.05;
  store[2].elevation -= 0.05;
  gAllSites.Calibration.NumPtTiltPlane = 0;
  EXPECT_EQ(FindWorstHorizontalPoint(points, TheSiteCalibrationContext()), &store[5]);
  EXPECT_EQ(FindWorstVerticalPoint(points, TheSiteCalibrationContext()), &store[2]);
  // The list is as it was, and the site holds the full list's calibration.
  ASSERT_EQ(points.size(), store.size());
  for (std::size_t i = 0; i < store.size(); ++i) EXPECT_EQ(points[i], &store[i]);
  // The last fit includes the bad point again. Its 5 cm are shared out over all eight points, but
  // more than 1 cm must remain on the point itself.
  EXPECT_GT(std::fabs(store[5].residuals[0]), 0.01);
}

TEST_F(SiteCalibrationTest, AWorstPointSearchWithoutCandidatesAnswersTheFirstPoint) {
  for (CalibrationPoint& p : store) p.useHoriz = false;
  EXPECT_EQ(FindWorstHorizontalPoint(points, TheSiteCalibrationContext()), &store[0]);
}

TEST_F(SiteCalibrationTest, AWorstPointTrialThatFailsIsPassedOver) {
  // On a site without a coordinate system, leaving out the only horizontal point leaves no
  // reference point: that trial fails and must not make its point the answer.
  site.hasProjection = false;
  projection->ReleaseAll();
  // The second point is the only one used horizontally and so the only candidate. Its trial fails,
  // and the search falls back to the first point of the list, as it does when there are no
  // candidates.
  CalibrationPointList two{&store[0], &store[1]};
  store[0].useHoriz = false;
  store[1].useVert = false;
  EXPECT_EQ(FindWorstHorizontalPoint(two, TheSiteCalibrationContext()), &store[0]);
}

TEST_F(SiteCalibrationTest, ToleranceTests) {
  struct Row {
    const char* label;
    int mode;
    double siteHorizontal, siteVertical, rtkHorizontal, rtkVertical;
    double horizontalRms, verticalRms;
    bool horizontalOver, verticalOver;
  };
  // Mode 5 is tested against the all-sites pair and mode 8 against the site pair. In the first row
  // the site pair of 1 would let 0.001 pass, but the all-sites pair of 0 does not. A value equal
  // to its tolerance is not over it, and a null tolerance or a null RMS never counts as over.
  const Row rows[] = {
      {"RTK without values", 5, 1, 1, 0, 0, 0.001, 0.001, true, true},
      {"RTK within", 5, 0, 0, 0.02, 0.03, 0.02, 0.03, false, false},
      {"site pair, null vertical tolerance", 8, 0.3, kNullValue, 0, 0, 0.29, 7, false, false},
      {"site pair, null vertical RMS", 8, 0.3, 0.5, 0, 0, 0.31, kNullValue, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    gnss.mode = row.mode;
    gSite.Calibration.LocGpsHorzTolerance = row.siteHorizontal;
    gSite.Calibration.LocGpsVertTolerance = row.siteVertical;
    gAllSites.Calibration.HorzTolerance = row.rtkHorizontal;
    gAllSites.Calibration.VertTolerance = row.rtkVertical;
    bool horizontal = false, vertical = false;
    EXPECT_EQ(ExceedsCalibrationTolerance(row.horizontalRms, row.verticalRms, horizontal, vertical),
              row.horizontalOver || row.verticalOver);
    EXPECT_EQ(horizontal, row.horizontalOver);
    EXPECT_EQ(vertical, row.verticalOver);
  }
  bool horizontal = false, vertical = false;
  // The horizontal value alone is enough for the answer true, and the null vertical one leaves its
  // flag off.
  EXPECT_TRUE(ExceedsCoarseResidualLimit(0.151, kNullValue, horizontal, vertical));
  EXPECT_FALSE(vertical);
}

TEST_F(SiteCalibrationTest, ResidualChecks) {
  gnss.mode = 8;
  gSite.Calibration.LocGpsHorzTolerance = 0.05;
  gSite.Calibration.LocGpsVertTolerance = 0.05;
  struct Row {
    const char* label;
    double north, east, vertical;
    bool passes;
  };
  // North and east are tested together as one distance: 0.03 and 0.03 give 0.042, within 0.05,
  // while 0.04 and 0.04 give 0.057 and fail although each alone would pass. The vertical residual
  // counts by its size, whatever its sign. A null north fails the point, but a null vertical does
  // not.
  const Row rows[] = {{"within", 0.03, 0.03, 0.04, true},        {"vertical -0.06", 0.01, 0.01, -0.06, false},
                      {"vertical +0.06", 0.01, 0.01, 0.06, false}, {"horizontal 0.04, 0.04", 0.04, 0.04, 0, false},
                      {"null north", kNullValue, 0.01, 0, false}, {"null vertical", 0.01, 0.01, kNullValue, true}};
  for (const Row& row : rows) {
    CalibrationPoint p;
    p.useHoriz = p.useVert = true;
    p.residuals[0] = row.north;
    p.residuals[1] = row.east;
    p.residuals[2] = row.vertical;
    EXPECT_EQ(CheckCalibrationResiduals({&p}), row.passes) << row.label;
    p.usePoint = false;  // a point left out is not tested
    EXPECT_TRUE(CheckCalibrationResiduals({&p})) << row.label;
  }
}

TEST(CalibrationTypeTest, TypesAndDefaultTolerances) {
  // The index is the mode, from 0 to 13. Mode 13 and a negative mode both give type 0.
  const int types[] = {6, 6, 9, 7, 4, 1, 8, 10, 3, 2, 9, 10, 7, 0};
  for (int mode = 0; mode <= 13; ++mode) EXPECT_EQ(CalibrationTypeOfMode(mode), types[mode]) << mode;
  EXPECT_EQ(CalibrationTypeOfMode(-1), 0);
  struct Row {
    int type;
    double horizontal, vertical;
  };
  // Type 0, which stands for no known mode, still gets a usable pair, the same as types 3, 4 and
  // 6. A null vertical tolerance means that heights are not tested for that type.
  const Row rows[] = {{1, 0.025, 0.025}, {2, 0.1, 0.1},  {3, 0.3, 0.5},         {4, 0.3, 0.5},
                      {5, 1.0, kNullValue}, {6, 0.3, 0.5}, {7, 1.0, kNullValue}, {8, 1.0, kNullValue},
                      {9, 1.0, kNullValue}, {10, 5.0, kNullValue}, {0, 0.3, 0.5}};
  for (const Row& row : rows) {
    const CalibrationTolerancePair pair = DefaultGnssTolerances(row.type);
    EXPECT_EQ(pair.horizontal, row.horizontal) << row.type;
    EXPECT_EQ(pair.vertical, row.vertical) << row.type;
  }
}

}  // namespace
}  // namespace marvek::coordsys::test
