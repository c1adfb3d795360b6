// The calibration solver: synthetic sites whose WGS 84 points were taken through a transverse
// Mercator zone (the zone's grid checked against PROJ's cct) and then through a known shift,
// rotation, scale and inclined plane, with and without a ground set-up and under the four axis
// settings; the calibrated record reproduces the points. Then the solver's edge cases.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "app/coordsys/calibration/CalibrationGnss.h"
#include "app/coordsys/calibration/Localizer.h"
#include "app/coordsys/components/ComponentAccess.h"
#include "app/coordsys/engine/ProjectionEngine.h"
#include "app/coordsys/tests/ComponentTestSupport.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "platform/testing/TestSupport.h"

namespace marvek::coordsys::test {
namespace {

using namespace marvek::csdb;
using com::ComPtr;

// Radians per degree. Site coordinates are written in degrees and multiplied by this before they
// reach a record, a transformer or a solver, which take radians here. cct is the exception and
// gets degrees.
constexpr double kDegree = std::numbers::pi / 180;
constexpr double kFalseEasting = 500000;

// Gives the geoid file hook an empty body, so file names passed to it are dropped and the tests
// work with ellipsoidal heights.
class Engine : public CProjectionEngine {
 protected:
  void SetGeoidFileName(const CString&, const CString&) override {}
};

// Lets a test choose the correction mode between solves. Of the modes used below, 5 allows a
// fitted scale and an inclined plane, 9 an inclined plane with the scale held at 1, and 8 neither.
class FixedMode : public CalibrationGnss {
 public:
  int GetCorrectionMode() const override { return mode; }
  int mode = 5;
};

// Angles are in radians. Tests fill this by position, so reordering the fields would shift values
// silently, for example an offset into the height. While `present` is false, SiteRecord reads none
// of the others.
struct Ground {
  bool present = false;
  double latitude = kNullValue, longitude = kNullValue, height = kNullValue;
  double northOffset = 0, eastOffset = 0, scale = 1;
};

// A transverse Mercator zone (9 E, k0 0.9996, false easting 500000) on WGS 1984, as a site with
// the ground set-up when there is one.
CCorvaneProjectionRecord SiteRecord(const ZoneOrientation& orientation, const Ground& ground) {
  // The checks in this function are EXPECT because ASSERT needs a function returning void, and
  // this one returns the record.
  CCorvaneProjectionRecord zone;
  EXPECT_EQ(zone.CreateTransverseMercatorZone(u"TM 9", orientation, 0, 9 * kDegree, 0, kFalseEasting, 0.9996), S_OK);
  ComPtr<IDatabaseRecord> wgs84;
  EXPECT_EQ(CreateDatabaseObject(u"WGS84DatumRecord", wgs84), S_OK);
  ComPtr<IGeodeticReference> reference;
  EXPECT_EQ(zone.GetDatumReference(reference.Put()), S_OK);
  EXPECT_EQ(reference->put_Datum(wgs84.Get()), S_OK);
  if (ground.present) {
    EXPECT_EQ(zone.SetGroundSetup(false, ground.latitude, ground.longitude, ground.height, ground.northOffset,
                                  ground.eastOffset, ground.scale),
              S_OK);
  }
  return zone;
}

struct Geodetic {
  double lat, lon, h;  // degrees, metres
};

// Points about 47.01 N 9.02 E, some hundred metres apart.
std::vector<Geodetic> SitePoints() {
  // The order matters: LocalizerCaseTest::Points takes the first `count` of these. The first three
  // are not in line, so they can hold a plane, and six leave redundancy for residuals.
  return {{47.010, 9.020, 420.0}, {47.014, 9.026, 431.5}, {47.007, 9.031, 415.2}, {47.018, 9.017, 440.8},
          {47.004, 9.012, 409.9}, {47.012, 9.035, 425.0}};
}

class LocalizerTest : public ComponentTest {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    // The component receives a pointer to a fixture member, so TearDown must clear it before the
    // fixture is destroyed.
    SetCalibrationGnss(&gnss);
    // The settings are globals shared with other tests. They are saved before being overwritten
    // and put back in TearDown.
    savedDirection = gSite.Units.GridDirection;
    savedFixed = gAllSites.Calibration.FixedScale;
    savedTilt = gAllSites.Calibration.NumPtTiltPlane;
    // The baseline for tests that change nothing: usual axes, a free scale, and an inclined plane
    // from five points on.
    gSite.Units.GridDirection = 1;
    gAllSites.Calibration.FixedScale = false;
    gAllSites.Calibration.NumPtTiltPlane = 5;
  }
  void TearDown() override {
    SetCalibrationGnss(nullptr);
    gSite.Units.GridDirection = savedDirection;
    gAllSites.Calibration.FixedScale = savedFixed;
    gAllSites.Calibration.NumPtTiltPlane = savedTilt;
  }

  // A solver set up through the engine on `record`, the projection side active.
  static void SetUpSolver(CHdwLocalizer& solver, const CCorvaneProjectionRecord& record) {
    // The engine is gone when this function returns, while the solver goes on being used, so
    // set-up must leave the solver with what it needs. A failed ASSERT here leaves this helper but
    // not the calling test.
    Engine engine;
    auto interface = ComPtr<IDatabaseRecord>::Attach(record.GetInterface());
    engine.AttachRecord(interface.Get(), 1);
    // Side 1 matches the side the record is attached to. With side 0 active the solver would get
    // scale 1 and zero offsets in place of the site's ground set-up, as the last test checks.
    engine.SetActiveSide(1);
    ASSERT_TRUE(engine.SetUpSolver(interface.Get(), solver));
  }

  FixedMode gnss;
  int savedDirection = 1, savedTilt = 5;
  bool savedFixed = false;
};

// The plain grid (kind 8 north and east, kind 9 height) of a point through `transformer`.
void PlainGrid(const CProjectionTransformer& transformer, const Geodetic& p, double& n, double& e, double& h) {
  HRESULT result = S_OK;
  double z = 0;
  ASSERT_TRUE(transformer.Convert(kKindWgs84, kKindGridNoGeoid, p.lat * kDegree, p.lon * kDegree, p.h, n, e, z, result));
  double n9 = 0, e9 = 0;
  ASSERT_TRUE(transformer.Convert(kKindWgs84, kKindGrid, p.lat * kDegree, p.lon * kDegree, p.h, n9, e9, h, result));
}

// cct's transverse Mercator east and north of the points (degrees in).
std::vector<std::pair<double, double>> CctGrid(const std::string& cct, const std::vector<Geodetic>& points) {
  std::ostringstream input;
  input.precision(12);
  // Longitude goes before latitude, the order cct expects for this projection string.
  for (const Geodetic& p : points) input << p.lon << ' ' << p.lat << ' ' << p.h << '\n';
  const auto file = marvek::testing::WriteFile(marvek::testing::TempDir() / "points.txt", input.str());
  int status = 0;
  // Six decimals give micrometres, well below the 1e-4 m tolerance of the comparison.
  const std::string output = marvek::testing::RunCommand(
      cct + " -d 6 +proj=tmerc +lat_0=0 +lon_0=9 +k_0=0.9996 +x_0=500000 +y_0=0 +ellps=WGS84 " + file.string(),
      status);
  EXPECT_EQ(status, 0) << output;
  std::istringstream lines(output);
  std::vector<std::pair<double, double>> grid;
  for (std::size_t i = 0; i < points.size(); ++i) {
    double east = 0, north = 0, h = 0;
    // The fourth column is read as text, so a time that is not a plain number cannot put the
    // stream into a failed state and spoil the points after it.
    std::string time;
    lines >> east >> north >> h >> time;
    grid.emplace_back(east, north);
  }
  return grid;
}

// Each row goes round a full loop: plain grid, known coordinates made from it, solver, then the
// fit in a new record that converts the same points again. Checking the plain grid against cct
// first keeps a projection error from passing as a calibration error.
TEST_F(LocalizerTest, SyntheticSitesAreRecoveredAndReproducedUnderEveryAxisSetting) {
  const std::string cct = marvek::testing::FindProgram("cct");
  MARVEK_REQUIRE_PEER(!cct.empty(), "PROJ's cct");
  // The calibration the points were made with, in the grid as shown.
  constexpr double kRotation = 3e-4, kScale = 1.00004, kShiftNorth = 15.25, kShiftEast = -22.5;
  // Small but clearly visible effects: over 1 km the north slope gives 2 cm and the scale above 4
  // cm, against tolerances of 0.1 mm.
  constexpr double kConstant = 0.85, kSlopeNorth = 2e-5, kSlopeEast = -3.5e-5;
  struct Row {
    const char* label;
    int gridDirection;
    bool ground;
  };
  const Row rows[] = {{"axes as usual", 1, false},          {"both reversed", 2, false},
                      {"eastings reversed", 3, false},      {"northings reversed", 4, false},
                      {"axes as usual, ground", 1, true},   {"both reversed, ground", 2, true},
                      {"eastings reversed, ground", 3, true}, {"northings reversed, ground", 4, true}};
  const std::vector<Geodetic> points = SitePoints();
  Geodetic location{47.011, 9.024, 0};
  std::vector<Geodetic> withLocation = points;
  // The ground location goes last so that the same cct run projects it too; `cctGrid.back()` is
  // read for it below.
  withLocation.push_back(location);
  const auto cctGrid = CctGrid(cct, withLocation);
  ASSERT_EQ(cctGrid.size(), withLocation.size());

  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    gSite.Units.GridDirection = row.gridDirection;
    // The orientation that goes with the axis setting.
    const ZoneOrientation orientation{false, row.gridDirection == 2 || row.gridDirection == 4,
                                      row.gridDirection == 2 || row.gridDirection == 3};
    Ground ground;
    if (row.ground) ground = {true, location.lat * kDegree, location.lon * kDegree, 430, 25, -35, 1.00025};
    const CCorvaneProjectionRecord site = SiteRecord(orientation, ground);

    // The plain (ground) grid through the component, checked against cct: mirrored about the
    // false origin, then scaled about the location less the offsets.
    CProjectionTransformer plain;
    long status = 0;
    ASSERT_EQ(plain.Load(ComPtr<IDatabaseRecord>::Attach(site.GetInterface()).Get(), status), S_OK);
    // The false northing is 0, so mirroring a northing just changes its sign. Eastings mirror
    // about 500000: 501500 becomes 2 * 500000 - 501500 = 498500.
    auto mirrorN = [&](double n) { return orientation.northingsSouth ? -n : n; };
    auto mirrorE = [&](double e) { return orientation.eastingsWest ? 2 * kFalseEasting - e : e; };
    const double pn = mirrorN(cctGrid.back().second), pe = mirrorE(cctGrid.back().first);
    std::vector<CalibrationPoint> calibration;
    for (std::size_t i = 0; i < points.size(); ++i) {
      double n = 0, e = 0, h = 0;
      PlainGrid(plain, points[i], n, e, h);
      double un = mirrorN(cctGrid[i].second), ue = mirrorE(cctGrid[i].first);
      // For a point 1000 m north of the location: 1.00025 * 1000 - 25 puts it 975.25 m north. The
      // east offset of -35 is subtracted as well, so it moves points 35 m east.
      if (row.ground) {
        un = pn + ground.scale * (un - pn) - ground.northOffset;
        ue = pe + ground.scale * (ue - pe) - ground.eastOffset;
      }
      EXPECT_NEAR(n, un, 1e-4) << i;
      EXPECT_NEAR(e, ue, 1e-4) << i;
      EXPECT_NEAR(h, points[i].h, 1e-9);  // no geoid: the ellipsoidal height
      CalibrationPoint p;
      p.name = CString(std::to_string(i));
      p.latitude = points[i].lat * kDegree;
      p.longitude = points[i].lon * kDegree;
      p.height = points[i].h;
      p.useHoriz = p.useVert = true;
      // The known grid: the similarity about the first point, then the plane.
      constexpr double n0 = 5206700, e0 = 501500;
      // The same origin serves all axis settings, although reversed northings lie near -5.2
      // million. A different pivot changes the shift of a similarity but not its rotation or
      // scale, so the checks below compare those two directly and leave the shift to the round
      // trip.
      const double dn = n - n0, de = e - e0;
      p.northing = n0 + kScale * (std::cos(kRotation) * dn - std::sin(kRotation) * de) + kShiftNorth;
      p.easting = e0 + kScale * (std::sin(kRotation) * dn + std::cos(kRotation) * de) + kShiftEast;
      // The slopes run along the known coordinates just computed, not the plain ones. With plain
      // ones the rotation would mix the east slope into the north one by about 3.5e-5 * 3e-4 =
      // 1e-8, ten times the tolerance on `v[2]`.
      p.elevation = h + kConstant + kSlopeNorth * (p.northing - n0) + kSlopeEast * (p.easting - e0);
      calibration.push_back(p);
    }

    CHdwLocalizer solver;
    SetUpSolver(solver, site);
    solver.Points() = calibration;
    ASSERT_TRUE(solver.ComputeHorizontalAdjustment());
    ASSERT_TRUE(solver.ComputeVerticalAdjustment());
    // Index 0 and 1 hold the origin, 2 and 3 the north and east shift, 4 the rotation and 5 the
    // scale. The pointer is used again when the record is written, so the solver has to stay alive
    // until then.
    const double* h = solver.GetHorizontalAdjustment();
    const double* v = solver.GetVerticalAdjustment();
    // Mirroring one axis swaps the handedness of the grid, so the same turn is reported with the
    // opposite sign. Mirroring both is a half turn, which keeps the sign.
    const bool oneMirrored = row.gridDirection == 3 || row.gridDirection == 4;
    EXPECT_NEAR(h[4], oneMirrored ? -kRotation : kRotation, 1e-9);
    EXPECT_NEAR(h[5], kScale, 1e-9);
    EXPECT_NEAR(v[2], kSlopeNorth, 1e-9);
    EXPECT_NEAR(v[3], kSlopeEast, 1e-9);
    // Residuals are held as north, east and vertical, in that order.
    for (const CalibrationPoint& p : solver.Points()) {
      EXPECT_LT(std::fabs(p.residuals[0]), 1e-4);
      EXPECT_LT(std::fabs(p.residuals[1]), 1e-4);
      EXPECT_LT(std::fabs(p.residuals[2]), 1e-4);
    }
    EXPECT_LT(solver.GetHorizontalRms(), 1e-4);
    EXPECT_LT(solver.GetVerticalRms(), 1e-4);

    // The fit written into the site, as the calibration stores it, reproduces the points.
    CCorvaneProjectionRecord calibrated = SiteRecord(orientation, ground);
    ASSERT_EQ(calibrated.SetHorizontalAdjustment(h[0], h[1], h[2], h[3], h[4], h[5]), S_OK);
    // The record wants the constant before the slopes, whereas the solver keeps it last, hence
    // `v[4]` in third place.
    ASSERT_EQ(calibrated.SetVerticalAdjustment(v[0], v[1], v[4], v[2], v[3]), S_OK);
    Engine engine;
    engine.AttachRecord(ComPtr<IDatabaseRecord>::Attach(calibrated.GetInterface()).Get(), 1);
    engine.SetActiveSide(1);
    ASSERT_TRUE(engine.LoadTransformer());
    // Compares with the coordinates as they were made, from the list kept apart from the solver's
    // own points.
    for (const CalibrationPoint& p : calibration) {
      double n = 0, e = 0, z = 0;
      ASSERT_TRUE(engine.GeodeticToGrid(p.latitude, p.longitude, p.height, n, e, z));
      EXPECT_NEAR(n, p.northing, 1e-4) << p.name.ToUtf8();
      EXPECT_NEAR(e, p.easting, 1e-4) << p.name.ToUtf8();
      EXPECT_NEAR(z, p.elevation, 1e-4) << p.name.ToUtf8();
    }
  }
}

// ---- edge cases ----------------------------------------------------------------------------------------

class LocalizerCaseTest : public LocalizerTest {
 protected:
  void SetUp() override {
    LocalizerTest::SetUp();
    // The base SetUp has to run first, since it sets the axis direction and the correction source.
    // This site has no ground set-up and default orientation.
    site = SiteRecord({}, {});
    CProjectionTransformer plain;
    long status = 0;
    ASSERT_EQ(plain.Load(ComPtr<IDatabaseRecord>::Attach(site.GetInterface()).Get(), status), S_OK);
    for (const Geodetic& g : SitePoints()) {
      CalibrationPoint p;
      p.latitude = g.lat * kDegree;
      p.longitude = g.lon * kDegree;
      p.height = g.h;
      // Known coordinates are set equal to the plain grid, so the unmodified points call for no
      // shift, rotation, scale or tilt. Tests add just the distortion they need.
      PlainGrid(plain, g, p.northing, p.easting, p.elevation);
      p.useHoriz = p.useVert = true;
      plainPoints.push_back(p);
    }
  }

  // The first `count` plain points moved by (dn, de, dh), the north of each scaled by `stretch`
  // about the first.
  std::vector<CalibrationPoint> Points(std::size_t count, double dn, double de, double dh, double stretch = 1) {
    std::vector<CalibrationPoint> points(plainPoints.begin(), plainPoints.begin() + count);
    for (CalibrationPoint& p : points) {
      p.northing = plainPoints[0].northing + stretch * (p.northing - plainPoints[0].northing) + dn;
      p.easting = plainPoints[0].easting + stretch * (p.easting - plainPoints[0].easting) + de;
      p.elevation += dh;
    }
    return points;
  }

  CCorvaneProjectionRecord site;
  std::vector<CalibrationPoint> plainPoints;
};

// With noise there is no exact answer to compare with, so a separate numpy fit of the same numbers
// supplies the expected rotation, scale, slopes and residuals.
TEST_F(LocalizerCaseTest, NoisyPointsAgreeWithAnIndependentLeastSquaresFit) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("numpy"), "python3-numpy");
  // The plain grid turned, scaled and shifted, the heights tilted, then a few millimetres of noise.
  const double noise[6][3] = {{0.004, -0.003, 0.006}, {-0.005, 0.002, -0.004}, {0.001, 0.006, 0.002},
                              {0.003, -0.004, -0.007}, {-0.002, -0.001, 0.005}, {-0.001, 0.000, -0.002}};
  constexpr double rotation = -1.5e-4, scale = 0.99996, n0 = 5206700, e0 = 501500;
  // Supplies the geodetic positions and the use flags; the known coordinates are replaced in the
  // loop.
  std::vector<CalibrationPoint> points = Points(6, 0, 0, 0);
  std::ostringstream input;
  // Seventeen significant digits carry a double through text unchanged, so both fits start from
  // identical values.
  input.precision(17);
  for (std::size_t i = 0; i < points.size(); ++i) {
    CalibrationPoint& p = points[i];
    const double n = plainPoints[i].northing, e = plainPoints[i].easting, h = plainPoints[i].elevation;
    const double dn = n - n0, de = e - e0;
    p.northing = n0 + scale * (std::cos(rotation) * dn - std::sin(rotation) * de) + 3.5 + noise[i][0];
    p.easting = e0 + scale * (std::sin(rotation) * dn + std::cos(rotation) * de) - 6.25 + noise[i][1];
    p.elevation = h + 1.2 + 2e-5 * dn - 1e-5 * de + noise[i][2];
    input << n << ' ' << e << ' ' << h << ' ' << p.northing << ' ' << p.easting << ' ' << p.elevation << '\n';
  }
  const auto file = marvek::testing::WriteFile(marvek::testing::TempDir() / "fit.txt", input.str());
  int status = 0;
  const std::string output = marvek::testing::RunCommand(
      "/usr/bin/python3 '" + (marvek::testing::SourceDir() / "scripts" / "calibration_fit.py").string() + "' '" +
          file.string() + "'",
      status);
  ASSERT_EQ(status, 0) << output;
  std::istringstream lines(output);
  double fitRotation = 0, fitScale = 0, fitSlopeNorth = 0, fitSlopeEast = 0;
  // Four parameters come first in the output. The stream is then left in place, and the loop below
  // reads three residuals per point from it, in the order the points were written.
  ASSERT_TRUE(lines >> fitRotation >> fitScale >> fitSlopeNorth >> fitSlopeEast) << output;

  CHdwLocalizer solver;
  SetUpSolver(solver, site);
  solver.Points() = points;
  ASSERT_TRUE(solver.ComputeHorizontalAdjustment());
  ASSERT_TRUE(solver.ComputeVerticalAdjustment());
  EXPECT_NEAR(solver.GetHorizontalAdjustment()[4], fitRotation, 1e-9);
  EXPECT_NEAR(solver.GetHorizontalAdjustment()[5], fitScale, 1e-9);
  EXPECT_NEAR(solver.GetVerticalAdjustment()[2], fitSlopeNorth, 1e-9);
  EXPECT_NEAR(solver.GetVerticalAdjustment()[3], fitSlopeEast, 1e-9);
  for (const CalibrationPoint& p : solver.Points()) {
    double north = 0, east = 0, vertical = 0;
    ASSERT_TRUE(lines >> north >> east >> vertical) << output;
    EXPECT_NEAR(p.residuals[0], north, 1e-4);
    EXPECT_NEAR(p.residuals[1], east, 1e-4);
    EXPECT_NEAR(p.residuals[2], vertical, 1e-4);
    // Guards against an empty agreement in which both sides report residuals of zero.
    EXPECT_GT(std::fabs(p.residuals[0]) + std::fabs(p.residuals[2]), 1e-4);  // the noise shows
  }
}

// A single point cannot determine rotation or scale, so they stay at exactly 0 and 1 and the whole
// difference becomes the shift. The residuals are null, but the horizontal RMS is 0 and not null.
TEST_F(LocalizerCaseTest, OneHorizontalPointGivesAShiftAndNoResiduals) {
  CHdwLocalizer solver;
  SetUpSolver(solver, site);
  solver.Points() = Points(1, 3, -4, 0);
  ASSERT_TRUE(solver.ComputeHorizontalAdjustment());
  const double* h = solver.GetHorizontalAdjustment();
  EXPECT_NEAR(h[0], plainPoints[0].northing, 1e-6);
  EXPECT_NEAR(h[2], 3, 1e-6);
  EXPECT_NEAR(h[3], -4, 1e-6);
  EXPECT_EQ(h[4], 0);
  EXPECT_EQ(h[5], 1);
  EXPECT_EQ(solver.Points()[0].residuals[0], kNullValue);
  EXPECT_EQ(solver.GetHorizontalRms(), 0);
}

// Coincident means that the known grid equals the plain grid, not that the points share one place.
// A free scale must then come out as 1, just like a fixed one.
TEST_F(LocalizerCaseTest, CoincidentPointsGiveNoRotationAndScaleOneFixedOrNot) {
  for (bool fixed : {false, true}) {
    gAllSites.Calibration.FixedScale = fixed;
    CHdwLocalizer solver;
    SetUpSolver(solver, site);
    solver.Points() = Points(4, 0, 0, 0);
    ASSERT_TRUE(solver.ComputeHorizontalAdjustment());
    EXPECT_EQ(solver.GetHorizontalAdjustment()[4], 0) << fixed;
    EXPECT_NEAR(solver.GetHorizontalAdjustment()[5], 1, 1e-12) << fixed;
  }
}

TEST_F(LocalizerCaseTest, TheScaleIsFittedOnlyInRtkWithoutFixedScale) {
  struct Row {
    int mode;
    bool fixedScale;
    bool fitted;
  };
  // Modes 8 and 9 hold the scale even though the setting leaves it free; in mode 5 the setting
  // decides.
  const Row rows[] = {{5, false, true}, {5, true, false}, {8, false, false}, {9, false, false}};
  for (const Row& row : rows) {
    gnss.mode = row.mode;
    gAllSites.Calibration.FixedScale = row.fixedScale;
    CHdwLocalizer solver;
    SetUpSolver(solver, site);
    // A held scale leaves this 100 ppm stretch in the points, and the solve must still succeed
    // with exactly 1.0.
    solver.Points() = Points(4, 1, 1, 0, 1.0001);  // the points stretched along their directions
    ASSERT_TRUE(solver.ComputeHorizontalAdjustment());
    EXPECT_EQ(solver.IsScaleFixed(), !row.fitted) << row.mode;
    if (row.fitted)
      EXPECT_NEAR(solver.GetHorizontalAdjustment()[5], 1.0001, 1e-9);
    else
      EXPECT_EQ(solver.GetHorizontalAdjustment()[5], 1.0);
  }
}

TEST_F(LocalizerCaseTest, ConstantOrInclinedPlane) {
  struct Row {
    const char* label;
    int mode, tiltPoints;
    std::size_t points;
    bool inclined;
  };
  // A plane is expected when the mode is 5 or 9, the tilt setting is not 0, and there are at least
  // as many points as it asks for. Failing any of these, the solver falls back to a constant and
  // does not report an error.
  const Row rows[] = {{"RTK, five points of five", 5, 5, 5, true},
                      {"RTK, four points of five", 5, 5, 4, false},
                      {"RTK, tilt off", 5, 0, 6, false},
                      {"precise vertical", 9, 5, 5, true},
                      {"other mode", 8, 5, 6, false},
                      {"two points, plane asked from two", 5, 2, 2, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    gnss.mode = row.mode;
    gAllSites.Calibration.NumPtTiltPlane = row.tiltPoints;
    CHdwLocalizer solver;
    SetUpSolver(solver, site);
    std::vector<CalibrationPoint> points = Points(row.points, 0, 0, 0.5);
    // Tilts the heights by 10 cm per km north, so a constant and a plane give clearly different
    // slopes.
    for (CalibrationPoint& p : points) p.elevation += 1e-4 * (p.northing - points[0].northing);
    // Puts the second known point 100 m due north of the first. Its height and geodetic position
    // stay as they were.
    if (row.points == 2) points[1].easting = points[0].easting, points[1].northing = points[0].northing + 100;
    solver.Points() = points;
    ASSERT_TRUE(solver.ComputeHorizontalAdjustment());
    const bool fitted = solver.ComputeVerticalAdjustment();
    if (row.points == 2 && row.inclined) {
      // Two points cannot hold a plane.
      EXPECT_FALSE(fitted);
      EXPECT_EQ(solver.GetLastError(), kLocalizerSingularPlane);
      continue;
    }
    ASSERT_TRUE(fitted);
    const double* v = solver.GetVerticalAdjustment();
    if (row.inclined) {
      EXPECT_NEAR(v[2], 1e-4, 1e-9);
    } else {
      EXPECT_EQ(v[2], 0);
      EXPECT_EQ(v[3], 0);
    }
  }
}

TEST_F(LocalizerCaseTest, VerticalResidualsNeedThreePoints) {
  // Mode 8 forces the constant model, so the vertical fit is a plain mean. It also runs here
  // without a horizontal fit before it.
  gnss.mode = 8;
  for (std::size_t count : {2u, 3u}) {
    CHdwLocalizer solver;
    SetUpSolver(solver, site);
    solver.Points() = Points(count, 0, 0, 0.5);
    solver.Points()[0].elevation += 0.01;
    ASSERT_TRUE(solver.ComputeVerticalAdjustment());
    // One point of `count` is raised by 0.01, so the mean rises by its share: 0.505 for two
    // points, about 0.50333 for three.
    EXPECT_NEAR(solver.GetVerticalAdjustment()[4], 0.5 + 0.01 / count, 1e-9);
    if (count == 2) {
      EXPECT_EQ(solver.Points()[0].residuals[2], kNullValue);
      EXPECT_EQ(solver.GetVerticalRms(), kNullValue);
    } else {
      // The residual is known minus fitted: 0.51 - 0.50333 = 0.00667.
      EXPECT_NEAR(solver.Points()[0].residuals[2], 0.01 - 0.01 / 3, 1e-9);
      EXPECT_GT(solver.GetVerticalRms(), 0);
    }
  }
}

TEST_F(LocalizerCaseTest, CollinearPointsUnderAnInclinedPlaneGiveError20) {
  // Lowers the threshold to the number of points used; at the fixture's five the solver would
  // choose a constant and succeed.
  gAllSites.Calibration.NumPtTiltPlane = 3;
  CHdwLocalizer solver;
  SetUpSolver(solver, site);
  std::vector<CalibrationPoint> points = Points(3, 0, 0, 0);
  // Three positions on the central meridian, which the zone keeps straight.
  for (int i = 0; i < 3; ++i) {
    // The three positions share one easting, so an east slope cannot be determined. The known
    // coordinates are left out of line, so the failure depends on the converted positions and not
    // on them.
    points[i].latitude = (47 + i * 0.01) * kDegree;
    points[i].longitude = 9 * kDegree;
  }
  solver.Points() = points;
  EXPECT_FALSE(solver.ComputeVerticalAdjustment());
  EXPECT_EQ(solver.GetLastError(), kLocalizerSingularPlane);
  EXPECT_EQ(solver.GetVerticalAdjustment()[4], kNullValue);
}

TEST_F(LocalizerCaseTest, WithoutPointsOrTransformer) {
  CHdwLocalizer solver;
  SetUpSolver(solver, site);
  std::vector<CalibrationPoint> points = Points(3, 0, 0, 0);
  for (CalibrationPoint& p : points) p.useHoriz = p.useVert = false;
  solver.Points() = points;
  EXPECT_FALSE(solver.ComputeHorizontalAdjustment());
  EXPECT_EQ(solver.GetLastError(), kLocalizerNoHorizontalPoint);
  // The code checked next is still the one from the horizontal attempt, since the vertical one
  // sets none.
  EXPECT_FALSE(solver.ComputeVerticalAdjustment());  // no code for want of a vertical point
  EXPECT_EQ(solver.GetLastError(), kLocalizerNoHorizontalPoint);
  EXPECT_EQ(solver.GetHorizontalRms(), 0);
  EXPECT_EQ(solver.GetVerticalRms(), kNullValue);

  CHdwLocalizer empty;  // never set up: no transformer, no code
  empty.Points() = Points(3, 0, 0, 0);
  EXPECT_FALSE(empty.ComputeHorizontalAdjustment());
  EXPECT_FALSE(empty.ComputeVerticalAdjustment());
  EXPECT_EQ(empty.GetLastError(), 0);
}

TEST_F(LocalizerCaseTest, AFailedConversionGivesError21AndNullsTheResult) {
  // The zone valid from 46.5 to 47.5 N, 8 to 10 E; the third point lies outside.
  ComPtr<IZoneRecord> zone;
  ASSERT_EQ(site.GetZone(zone.Put()), S_OK);
  ComPtr<IAreaOfValidity> area;
  ASSERT_EQ(zone.As(area), S_OK);
  // Limits are in radians and are set on the zone taken from the site, before the solver is set up
  // from that site.
  area->put_SouthLatitude(46.5 * kDegree);
  area->put_NorthLatitude(47.5 * kDegree);
  area->put_WestLongitude(8 * kDegree);
  area->put_EastLongitude(10 * kDegree);
  area->put_HasArea(VARIANT_TRUE);
  CHdwLocalizer solver;
  SetUpSolver(solver, site);
  std::vector<CalibrationPoint> points = Points(3, 0, 0, 0);
  // At 40 N this point is below the 46.5 N limit while the other two convert normally. One failed
  // point is enough to null the whole horizontal result.
  points[2].latitude = 40 * kDegree;
  solver.Points() = points;
  EXPECT_FALSE(solver.ComputeHorizontalAdjustment());
  EXPECT_EQ(solver.GetLastError(), kLocalizerConversion);
  EXPECT_EQ(solver.GetHorizontalAdjustment()[0], kNullValue);
}

TEST_F(LocalizerCaseTest, TheEngineHandsTheGroundSetUpOnlyFromAnActiveProjectionSite) {
  const Ground ground{true, 47.01 * kDegree, 9.02 * kDegree, 400, 10, -20, 1.0003};
  const CCorvaneProjectionRecord groundSite = SiteRecord({}, ground);
  auto interface = ComPtr<IDatabaseRecord>::Attach(groundSite.GetInterface());
  // Set-up succeeds with either side active. What differs is the ground shift: with side 0 it
  // stays neutral, at scale 1 and offsets 0, though the false easting is passed on in both cases.
  for (int side : {1, 0}) {
    Engine engine;
    engine.AttachRecord(interface.Get(), 1);
    engine.SetActiveSide(side);
    CHdwLocalizer solver;
    ASSERT_TRUE(engine.SetUpSolver(interface.Get(), solver));
    // The solver's copy is renamed; the site keeps its zone's group and name.
    EXPECT_EQ(engine.GetZoneGroupName(1), u"HDW Zone Group");
    EXPECT_EQ(engine.GetZoneName(1), u"TM 9");
    const GroundShift& shift = solver.GetGroundShift();
    EXPECT_EQ(shift.scale, side == 1 ? 1.0003 : 1.0) << side;
    EXPECT_EQ(shift.northOffset, side == 1 ? 10 : 0) << side;
    EXPECT_EQ(shift.falseEasting, kFalseEasting);
    if (side == 1) {
      // The location at 9.02 E lies about 1.5 km east of the central meridian, so a value equal to
      // the false easting would mean it had not been projected.
      EXPECT_NE(shift.locationEast, kFalseEasting);
    }
  }
}

}  // namespace
}  // namespace marvek::coordsys::test
