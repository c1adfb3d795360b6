// The reduction of a total-station shot: face-2 readings, the distances, and the corrections of
// a real instrument (curvature and refraction, the sea-level and the user scale factors).

#include "app/totalstation/TsReduction.h"

#include <gmock/gmock.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsManager.h"

namespace {

// Reduces raw shots under chosen instruments and settings and compares the angles and distances
// with values worked out here. A row of EdgeCases is turned into global state first (the current
// connection, the site's correction switches, the station and the backsight), and Reduce then
// picks that state up by itself. The corrections are reached through a hook that the fixture
// installs and later puts back. As this state is shared, a row sets all the switches it depends on
// and starts from a reset manager.
constexpr double kDegree = kPi / 180.0;
// Used only for the expected values. The reduction takes its radius from the settings, which
// EdgeCases leaves as reset, so the two must agree.
constexpr double kRadius = 6370000.0;

// An instrument that is not simulated, for the corrections.
class RealInstrument : public TSDebugConnection {
 public:
  RealInstrument() : TSDebugConnection(0, true, true) {}
  // Differs from the simulated instrument in this answer alone, so a row with corrections and one
  // without can share all their other numbers.
  bool IsSimulated() override { return false; }
};

enum class Instrument { kNone, kSimulated, kReal };

struct Settings {
  bool cnr = false, msl = false, scale = false;
  double scaleFactor = 1.0;
  // With a null station height the row sets neither point.
  double stationHeight = kNullValue, backsightHeight = kNullValue;  // null: not oriented
};

struct Case {
  const char* name;
  double ha, va, sd;
  bool anglesOnly;
  Instrument instrument;
  Settings settings;
  double expectHa, expectVa, expectHd, expectVd;  // null: stays null
};

class ReductionTest : public ::testing::Test {
 protected:
  ReductionTest() {
    CTsManager::Reset();
    ResetSiteSettings();
    ResetAllSitesSettings();
    // Without this hook Reduce would have no corrections to call. The earlier one is kept, as it
    // is shared beyond this fixture.
    m_before = SetObservationCorrection(&ApplyTsObservationCorrections);
  }
  ~ReductionTest() override {
    SetObservationCorrection(m_before);
    CTsManager::Reset();
    ResetSiteSettings();
    ResetAllSitesSettings();
  }
  ObservationCorrection m_before;
};

// The vertical angle counts from the zenith: at 90 degrees the whole slope distance is horizontal
// and the vertical part is 0; at 180 degrees the vertical part is the full distance, negative.
double Hd(double va, double sd) { return std::cos(kHalfPi - va) * sd; }
double Vd(double va, double sd) { return std::sin(kHalfPi - va) * sd; }

TEST_F(ReductionTest, EdgeCases) {
  const double z = 80 * kDegree, s = 400;
  // For 400 at 80 degrees this takes about 0.0040 off the horizontal distance, and the next line
  // adds about 0.0104 to the vertical one.
  const double cnrHd = Hd(z, s) - 1.45794099e-7 * s * s * std::sin(z) * std::cos(z);
  const double cnrVd = Vd(z, s) + 6.73258e-8 * s * s * std::sin(z) * std::sin(z);
  // 637 is a ten-thousandth of the radius, so the factor is 1 / 1.0001, which shortens the 393.92
  // of the usual row by about 0.039.
  const double msl = kRadius / (kRadius + 637);
  Settings all;
  all.cnr = all.msl = all.scale = true;
  all.scaleFactor = 1.0002;
  all.stationHeight = all.backsightHeight = 637;
  Settings mslOnly;
  mslOnly.msl = true;
  mslOnly.stationHeight = mslOnly.backsightHeight = 637;
  // The correction is on but there are no heights to take it from, so the factor must stay 1.
  Settings mslNotOriented;
  mslNotOriented.msl = true;
  Settings mslThenScale = mslOnly;
  mslThenScale.scale = true;
  mslThenScale.scaleFactor = 0.9996;
  Settings cnr;
  cnr.cnr = true;
  // Face 2 begins strictly above 180 degrees. Its vertical angle becomes 360 less the reading and
  // its horizontal angle turns by 180, kept below 360: 350 and 270 give 530 - 360 = 170 and 90.
  // The scale factors act on the horizontal distance only, whereas curvature and refraction change
  // both.
  const std::vector<Case> cases = {
      {"vertical angle pi exactly is face 1", 0.3, kPi, 10, false, Instrument::kNone, {}, 0.3, kPi, Hd(kPi, 10),
       Vd(kPi, 10)},
      {"a little over pi is face 2", 0.3, kPi + 0.1, 10, false, Instrument::kNone, {}, 0.3 + kPi, kPi - 0.1,
       Hd(kPi - 0.1, 10), Vd(kPi - 0.1, 10)},
      {"350 degrees on face 2 wraps to 170", 350 * kDegree, 270 * kDegree, 20, false, Instrument::kNone, {},
       170 * kDegree, 90 * kDegree, 20, Vd(kHalfPi, 20)},
      {"angles only: face 2 turned, no distances", 10 * kDegree, 260 * kDegree, 20, true, Instrument::kNone, {},
       190 * kDegree, 100 * kDegree, kNullValue, kNullValue},
      {"distance 0", 1.0, 1.2, 0, false, Instrument::kReal, all, 1.0, 1.2, 0, 0},
      {"no distance", 1.0, 1.2, kNullValue, false, Instrument::kReal, all, 1.0, 1.2, kNullValue, kNullValue},
      {"no vertical angle", 1.0, kNullValue, 10, false, Instrument::kReal, all, 1.0, kNullValue, kNullValue,
       kNullValue},
      {"the simulated instrument: no correction", 1.0, z, s, false, Instrument::kSimulated, all, 1.0, z, Hd(z, s),
       Vd(z, s)},
      {"no instrument: no correction", 1.0, z, s, false, Instrument::kNone, all, 1.0, z, Hd(z, s), Vd(z, s)},
      {"sea-level factor at 637 m", 1.0, z, s, false, Instrument::kReal, mslOnly, 1.0, z, Hd(z, s) * msl, Vd(z, s)},
      {"sea-level factor without an oriented station", 1.0, z, s, false, Instrument::kReal, mslNotOriented, 1.0, z,
       Hd(z, s), Vd(z, s)},
      {"user scale after the sea-level factor", 1.0, z, s, false, Instrument::kReal, mslThenScale, 1.0, z,
       Hd(z, s) * msl * 0.9996, Vd(z, s)},
      {"curvature and refraction", 1.0, z, s, false, Instrument::kReal, cnr, 1.0, z, cnrHd, cnrVd},
      {"everything", 1.0, z, s, false, Instrument::kReal, all, 1.0, z, cnrHd * msl * 1.0002, cnrVd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Also drops the previous row's station and backsight, which would otherwise orient a row that
    // has none.
    CTsManager::Reset();
    if (c.instrument != Instrument::kNone) {
      TSConnection* connection = c.instrument == Instrument::kReal
                                     ? static_cast<TSConnection*>(new RealInstrument)
                                     : new TSDebugConnection(0, true, true);
      CTsManager::AddConnection(connection);
      CTsManager::SetCurrentConnection(connection);
    }
    gSite.TotalStation.ApplyCnRCorrection = c.settings.cnr;
    gSite.TotalStation.ApplyMSLCorrection = c.settings.msl;
    gSite.TotalStation.ApplyScaleFactor = c.settings.scale;
    gSite.TotalStation.ScaleFactor = c.settings.scaleFactor;
    if (IsValidValue(c.settings.stationHeight)) {
      CTsManager::SetStationPoint(CLocation(1000, 2000, c.settings.stationHeight), CString(u"S"));
      CTsManager::SetBacksightPoint(CLocation(1100, 2100, c.settings.backsightHeight), CString(u"B"));
    }
    TSOBSERVATION shot;
    shot.dRawHorzAngle = c.ha;
    shot.dRawVertAngle = c.va;
    shot.dRawSlopeDist = c.sd;
    shot.bAnglesOnly = c.anglesOnly ? 1 : 0;
    shot.Reduce();
    EXPECT_NEAR(shot.dHorzAngle, c.expectHa, 1e-12);
    EXPECT_NEAR(shot.dVertAngle, c.expectVa, 1e-12);
    // Compared exactly: the corrections must not touch the slope distance, be it 0 or null.
    EXPECT_EQ(shot.dSlopeDist, c.sd);
    for (auto [value, expected] : {std::pair{shot.dHorzDist, c.expectHd}, std::pair{shot.dVertDist, c.expectVd}}) {
      // A missing distance has to stay null; it must not be corrected into a number.
      if (IsNullValue(expected)) {
        EXPECT_TRUE(IsNullValue(value)) << value;
      } else {
        EXPECT_NEAR(value, expected, 1e-9);
      }
    }
    EXPECT_EQ(shot.dRawHorzAngle, c.ha) << "the raw values stay";
  }
}

TEST_F(ReductionTest, ScaleFactors) {
  EXPECT_EQ(GetScaleFactorSetting(), 1.0);
  gSite.TotalStation.ScaleFactor = 0.9995;
  // The stored factor counts only while its switch is on; until then 1.0 is returned.
  EXPECT_EQ(GetScaleFactorSetting(), 1.0) << "not applied";
  gSite.TotalStation.ApplyScaleFactor = true;
  EXPECT_EQ(GetScaleFactorSetting(), 0.9995);

  gSite.TotalStation.ApplyMSLCorrection = true;
  gAllSites.General.EarthRadius = 6400000;
  CTsManager::SetStationPoint(CLocation(0, 0, 100), CString(u"S"));
  EXPECT_EQ(GetMSLScaleFactor(), 1.0) << "no backsight";
  // Built without a height, so the backsight exists but gives nothing to average.
  CTsManager::SetBacksightPoint(CLocation(10, 0), CString(u"B"));
  EXPECT_EQ(GetMSLScaleFactor(), 1.0) << "no backsight height";
  CTsManager::SetBacksightPoint(CLocation(10, 0, 300), CString(u"B"));
  // The mean of the heights 100 and 300 is 200, and the radius is the one set above.
  EXPECT_DOUBLE_EQ(GetMSLScaleFactor(), 6400000.0 / (6400000.0 + 200.0));
  // Both points keep their heights, so the 1.0 comes from the switch alone.
  gSite.TotalStation.ApplyMSLCorrection = false;
  EXPECT_EQ(GetMSLScaleFactor(), 1.0);
}

}  // namespace
