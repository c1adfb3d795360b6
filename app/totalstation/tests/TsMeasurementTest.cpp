// The shot of the current instrument as a grid point and back, its range checks, the tilt
// correction of tiltable prisms and the tracked position published as the current position.

#include "app/totalstation/TsMeasurement.h"

#include <gmock/gmock.h>

#include <cmath>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/foundation/values/Units.h"
#include "app/gnss/PositionService.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsManagerHooks.h"
#include "app/totalstation/tests/TsTestSupport.h"

namespace {

// A simulated instrument whose tracker range and servo the test sets.
class RangeInstrument : public TSDebugConnection {
 public:
  RangeInstrument() : TSDebugConnection(3, true, true) {}
  bool IsTrackerOutOfLimitedRange() override { return outOfRange; }
  bool IsServoOn() override { return servo; }
  bool outOfRange = false;
  bool servo = true;
};

// The station, the settings and the published position are process-wide state, so the fixture
// resets them both before and after a test; neither an earlier test nor this one can then shift
// the numbers of another.
class MeasurementTest : public ::testing::Test {
 protected:
  MeasurementTest() {
    CTsManager::Reset();
    ResetAllSitesSettings();
    ResetGpsPositionState();
    gAllSites.TotalStation.PrismType = 2;  // constant 0, no tilt correction
  }
  ~MeasurementTest() override {
    // A failed ASSERT returns from a test before its own clearing line, and the unit context would
    // then still point to a GridDirection local that no longer exists; it is dropped before the
    // resets run.
    SetCurrentUnitContext(nullptr);
    CTsManager::Reset();
    ResetAllSitesSettings();
    ResetGpsPositionState();
  }
  RangeInstrument* MakeCurrent() { return tstest::MakeCurrentInstrument<RangeInstrument>(); }
  // Builds an observation from the three raw values only. Reduce derives the others from them, so
  // it has to come after the assignments.
  static TSOBSERVATION Shot(double ha, double va, double sd) {
    TSOBSERVATION shot;
    shot.dRawHorzAngle = ha;
    shot.dRawVertAngle = va;
    shot.dRawSlopeDist = sd;
    shot.Reduce();
    return shot;
  }
};

TEST_F(MeasurementTest, GridPointsAndObservationsInvertEachOtherWithAnOrientedStation) {
  const CLocation station(1000, 2000, 50);
  // Seen from the station the points lie at (30, 40), (-50, 100), (-100, -100) and (100, -50), one
  // in each quadrant and at different heights, so an angle resolved into the wrong quadrant shows.
  const std::vector<CLocation> points = {{1030, 2040, 52}, {950, 2100, 45}, {900, 1900, 50}, {1100, 1950, 60}};
  for (int direction = 0; direction <= 4; ++direction) {
    SCOPED_TRACE(direction);
    tstest::GridDirection context(direction);
    SetCurrentUnitContext(&context);
    CTsManager::SetStationPoint(station, CString(u"S"));
    CTsManager::SetBacksightPoint(CLocation(1000, 2500, 51), CString(u"B"));
    // The backsight lies along +y, and a correction other than zero comes on top: if one
    // conversion left it out or applied it with the other sign, the round trip would miss by an
    // angle of 0.4 or 0.8.
    CTsManager::SetOrientationCorrection(0.4);
    for (const CLocation& point : points) {
      double ha = 0, va = 0, sd = 0;
      ASSERT_TRUE(PointToTsObservation(point, ha, va, sd));
      EXPECT_GE(ha, 0);
      EXPECT_LT(ha, kTwoPi);
      CLocation grid;
      TsObservationToGrid(Shot(ha, va, sd), 0, 0, station, grid);
      EXPECT_NEAR(grid.x, point.x, 1e-8);
      EXPECT_NEAR(grid.y, point.y, 1e-8);
      EXPECT_NEAR(grid.z, point.z, 1e-8);
    }
    SetCurrentUnitContext(nullptr);
  }
}

TEST_F(MeasurementTest, WithoutABacksightCircleZeroLiesDueNorth) {
  const CLocation station(100, 200, 10);
  CTsManager::SetStationPoint(station, CString(u"S"));
  CTsManager::SetInstrumentHeight(1.5);
  CTsManager::SetTargetHeight(2.0);
  CLocation grid;
  // Null heights mean those of the manager, whereas the zeros passed further down are taken as
  // given. A vertical angle of a quarter circle is a level sight, so the whole 25 goes into y and
  // z is 10 + 1.5 - 2.0 = 9.5.
  TsObservationToGrid(Shot(0, kHalfPi, 25), kNullValue, kNullValue, station, grid);
  EXPECT_NEAR(grid.x, 100, 1e-9);
  EXPECT_NEAR(grid.y, 225, 1e-9);
  EXPECT_NEAR(grid.z, 10 + 1.5 - 2.0, 1e-9) << "the manager's heights";
  TsObservationToGrid(Shot(kHalfPi, kHalfPi, 25), 0, 0, station, grid);
  EXPECT_NEAR(grid.x, 125, 1e-9) << "clockwise";
  // With the backsight cleared the two invert each other: the turn to a point before the
  // orientation takes the circle's zero as north too, not the last backsight's direction.
  CTsManager::SetBacksightPoint(CLocation(150, 200, 10), CString(u"B"));
  // The backsight cleared here lay due east. If only one conversion still used it, the offset (30,
  // 40) would come back turned by a quarter circle.
  CTsManager::ClearBacksight();
  double ha = 0, va = 0, sd = 0;
  ASSERT_TRUE(PointToTsObservation(CLocation(130, 240, 12), ha, va, sd));
  TsObservationToGrid(Shot(ha, va, sd), 0, 0, station, grid);
  // Only the plan distance is compared, because the manager's heights 1.5 and 2.0 are still set
  // while the way back was given zeros.
  EXPECT_LT(Distance2D(grid, CLocation(130, 240)), 1e-9);
  TsObservationToGrid(Shot(0, kHalfPi, kNullValue), 0, 0, station, grid);
  EXPECT_FALSE(grid.IsValid()) << "no distance: the null point";
  EXPECT_FALSE(PointToTsObservation(CLocation(kNullValue, kNullValue, 5), ha, va, sd));
}

TEST_F(MeasurementTest, ReflectorlessShotsAtBothRangeEndsAndTheTrackerRange) {
  EXPECT_FALSE(TSOBSERVATION().bShotRead);
  TSOBSERVATION shot;
  EXPECT_FALSE(TsReadLastShot(shot, false, true)) << "no instrument";
  RangeInstrument* connection = MakeCurrent();
  gAllSites.TotalStation.DRMinDistance = 2;
  gAllSites.TotalStation.DRMaxDistance = 100;
  connection->SetDRMode(true, false, false);
  struct Case {
    double sd;
    bool accepted;
  };
  // Both limits belong to the range: 2 and 100 pass, a thousandth beyond either end fails.
  for (const Case& c : {Case{2, true}, Case{100, true}, Case{1.999, false}, Case{100.001, false}}) {
    connection->SetSimulatedShot(0.3, 1.5, c.sd);
    EXPECT_EQ(TsReadLastShot(shot, false, true), c.accepted) << c.sd;
    EXPECT_TRUE(TsReadLastShot(shot, true, false)) << c.sd << " accepted when asked";
    EXPECT_EQ(shot.bReflectorless, 1);
    EXPECT_EQ(shot.bShotRead, 1);
    EXPECT_EQ(shot.dRawSlopeDist, c.sd);
    // The vertical angle counts from the zenith, so its sine gives the horizontal part: at 1.5 a
    // slope distance of 100 becomes about 99.75.
    EXPECT_NEAR(shot.dHorzDist, std::sin(1.5) * c.sd, 1e-12) << "reduced, uncorrected";
  }
  // The shot left from the loop, 100.001, was just accepted with the first flag set, so the
  // refusal now comes from the tracker's range.
  connection->outOfRange = true;
  EXPECT_FALSE(TsReadLastShot(shot, true, true)) << "a tracker out of its range, whatever the flag";
}

TEST_F(MeasurementTest, TiltCorrectionOfTiltablePrisms) {
  const double va = 1.3, sd = 20;
  // The correction fades as the sight gets level and as the distance grows. Here it is
  // asin(0.03644 * 0.0585 / 20), about 0.000107, far above the tolerance of the comparison.
  const double corrected = va + std::asin((1 - std::fabs(std::sin(va))) * 0.0585 / sd);
  struct Case {
    const char* name;
    int type;
    bool tiltable;
    bool servo;
    double sd;
    double expected;
  };
  const std::vector<Case> cases = {
      {"a pole prism", 1, false, true, sd, corrected},
      {"type 0 without the tiltable prism", 0, false, true, sd, corrected},
      {"type 0 with the tiltable prism", 0, true, true, sd, va},
      {"a machine target", 10, false, true, sd, va},
      {"servo off", 1, false, false, sd, va},
      {"no distance", 1, false, true, 0, va},
  };
  RangeInstrument* connection = MakeCurrent();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gAllSites.TotalStation.PrismType = c.type;
    gAllSites.TotalStation.UsingTiltablePrism = c.tiltable;
    connection->servo = c.servo;
    TSOBSERVATION shot;
    shot.dRawVertAngle = va;
    shot.dRawSlopeDist = c.sd;
    ApplyTiltablePrismCorrection(shot);
    EXPECT_NEAR(shot.dRawVertAngle, c.expected, 1e-15);
  }
}

TEST_F(MeasurementTest, ANewObservationBecomesTheCurrentPosition) {
  RangeInstrument* connection = MakeCurrent();
  const CLocation station(500, 500, 20);
  connection->SetSimulatedShot(0, kHalfPi, 10);
  EXPECT_FALSE(IsCurrentPositionValid()) << "not oriented: nothing published";
  CTsManager::SetStationPoint(station, CString(u"S"));
  CTsManager::SetBacksightPoint(CLocation(500, 600, 20), CString(u"B"));
  connection->SetSimulatedShot(0, kHalfPi, 10);  // event 7: the manager publishes it
  ASSERT_TRUE(IsCurrentPositionValid());
  EXPECT_NEAR(CurrentPosition().x, 500, 1e-9);
  EXPECT_NEAR(CurrentPosition().y, 510, 1e-9) << "towards the backsight";
}

}  // namespace

namespace {

TEST_F(MeasurementTest, TheManualShotIsPrefilledFromTheCurrentPosition) {
  const CLocation station(500, 500, 20);
  CTsManager::SetStationPoint(station, CString(u"S"));
  CTsManager::SetBacksightPoint(CLocation(500, 600, 20), CString(u"B"));
  TSOBSERVATION none;
  PublishTsPosition(none, CLocation(530, 540, 22));
  TSOBSERVATION shown;
  CString title;
  SetTsManagerHooks({.manualShotDialog = [&](TSOBSERVATION& observation, const CString& t) {
    shown = observation;
    title = t;
    observation.dRawSlopeDist += 1.0;  // the operator's change
    return true;
  }});
  TSOBSERVATION shot;
  int sound = kNoTsSound;
  ASSERT_TRUE(TakeManualTsShot(shot, sound, CString(u"Shot")));
  double ha = 0, va = 0, sd = 0;
  ASSERT_TRUE(PointToTsObservation(CLocation(530, 540, 22), ha, va, sd));
  EXPECT_DOUBLE_EQ(shown.dRawHorzAngle, ha);
  EXPECT_DOUBLE_EQ(shown.dRawSlopeDist, sd);
  EXPECT_EQ(title, CString(u"Shot"));
  EXPECT_EQ(sound, 1);
  EXPECT_EQ(shot.bShotRead, 1);
  EXPECT_DOUBLE_EQ(shot.dRawSlopeDist, sd + 1.0);
  // The line of sight is nearly level, so one more unit of slope distance moves the plan position
  // by almost as much; 0.5 leaves a wide margin.
  EXPECT_GT(Distance2D(CurrentPosition(), CLocation(530, 540)), 0.5) << "the shot published, a metre further";
  SetTsManagerHooks({.manualShotDialog = [](TSOBSERVATION&, const CString&) { return false; }});
  sound = kNoTsSound;
  EXPECT_FALSE(TakeManualTsShot(shot, sound, CString()));
  // A cancelled dialog clears the read flag that the accepted shot had left in the same object,
  // and requests no sound.
  EXPECT_EQ(shot.bShotRead, 0);
  EXPECT_EQ(sound, kNoTsSound);
  SetTsManagerHooks({});
}

}  // namespace
