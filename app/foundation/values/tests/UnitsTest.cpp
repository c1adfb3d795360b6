/*
 * Checks the conversions between project units and metres, between directions and azimuths, and
 * between stored and displayed axes. The functions look up their unit codes in a current context,
 * so the fixture installs its own before a test and removes it afterwards. Changing a field of
 * that object between two calls is enough to switch units. The tests outside the fixture either
 * clear the context first or call conversions that take the unit as an argument.
 */
#include "app/foundation/values/Units.h"

#include <gtest/gtest.h>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Extents2D.h"
#include "app/foundation/values/Location.h"

namespace {

// The marker for an unset number. Conversions must hand it back exactly, which is why the checks
// on it use EXPECT_EQ and not a tolerance.
constexpr double N = kNullValue;

// The getters read public fields at the moment of the call, so a test can change units without
// installing the context again. The initial distance, angle, origin and grid codes equal the
// defaults that apply without a document.
class TestUnits : public CUnitContext {
 public:
  int distance = 0, angle = 0, origin = 0, grid = 1, siteAzimuth = 0;
  int GetDistanceUnit() const override { return distance; }
  int GetAngleUnit() const override { return angle; }
  int GetAzimuthOrigin() const override { return origin; }
  int GetGridDirection() const override { return grid; }
  int GetSiteAzimuth() const override { return siteAzimuth; }
};

// Makes a test context current for one test.
class UnitsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetCurrentUnitContext(&units); }
  // The context is a member of the fixture and dies with it, so it must stop being the current one
  // before that.
  void TearDown() override { SetCurrentUnitContext(nullptr); }
  TestUnits units;
};

TEST(UnitContext, DefaultsWithoutDocument) {
  // Clearing first makes the test independent of whatever ran before it. The getter still returns
  // a usable reference then, not a null one.
  SetCurrentUnitContext(nullptr);
  const CUnitContext& c = GetCurrentUnitContext();
  EXPECT_EQ(c.GetDistanceUnit(), 0);
  EXPECT_EQ(c.GetAngleUnit(), 0);
  EXPECT_EQ(c.GetAzimuthOrigin(), 0);
  EXPECT_EQ(c.GetGridDirection(), 1);
  EXPECT_EQ(FromProjectUnits(12.5), 12.5);
}

TEST_F(UnitsTest, LengthsBothWaysInEveryUnit) {
  struct Case {
    int unit;
    // Unit 1 is the foot of exactly 0.3048 m; unit 2 is the foot of 1200/3937 m. They part at the
    // seventh decimal, so EXPECT_DOUBLE_EQ tells them apart.
    double toMetres, toUnits;
  } cases[] = {{0, 1.0, 1.0}, {1, 0.3048, 3.280839895013123}, {2, 0.30480060960121924, 3.280833333333333}};
  for (const auto& c : cases) {
    units.distance = c.unit;
    EXPECT_DOUBLE_EQ(FromProjectUnits(100.0), 100.0 * c.toMetres) << c.unit;
    EXPECT_DOUBLE_EQ(ToProjectUnits(1.0), c.toUnits) << c.unit;
    EXPECT_NEAR(FromProjectUnits(ToProjectUnits(123.456)), 123.456, 1e-9) << c.unit;
    EXPECT_EQ(FromProjectUnits(N), N) << c.unit;
    EXPECT_EQ(ToProjectUnits(N), N) << c.unit;
  }
  // An explicit context wins over the current one.
  TestUnits feet;
  // The two contexts disagree on purpose: with the current one in metres the result would be 100,
  // with the explicit one it is 30.48.
  feet.distance = 1;
  units.distance = 0;
  EXPECT_DOUBLE_EQ(FromProjectUnits(100.0, &feet), 30.48);
}

TEST_F(UnitsTest, PointsAndBoxes) {
  units.distance = 1;
  CLocation p = PointFromProjectUnits(CLocation(10, 20, 30));
  EXPECT_DOUBLE_EQ(p.x, 3.048);
  EXPECT_DOUBLE_EQ(p.z, 9.144);
  p = PointFromProjectUnits(CLocation(10, 20));
  EXPECT_EQ(p.z, N);  // a null z stays null
  p = PointFromProjectUnits(CLocation(N, 20, 30));
  EXPECT_EQ(p.y, 20);  // not 2-D valid: unchanged
  p = PointToProjectUnits(CLocation(0.3048, 0.3048, 0.3048));
  EXPECT_NEAR(p.x, 1, 1e-15);

  Extents2D box;
  box.Set(10, 0, 0, 10);
  Extents2D m = ExtentsFromProjectUnits(box);
  EXPECT_DOUBLE_EQ(m.top, 3.048);
  EXPECT_EQ(m.bottom, 0);
  // An empty box must not turn into a box with an extent by being scaled.
  EXPECT_TRUE(ExtentsFromProjectUnits(Extents2D()).IsEmpty());
  units.distance = 0;
  EXPECT_TRUE(ExtentsFromProjectUnits(box) == box);
}

TEST_F(UnitsTest, AzimuthsFromDirections) {
  units.origin = 0;
  // With origin 0 the azimuth is 90 degrees minus the direction, brought into one full turn: 135
  // degrees gives -45 and so 315.
  EXPECT_NEAR(DirectionToAzimuthDms(0), 90.0, 1e-12);  // due east
  EXPECT_NEAR(DirectionToAzimuthDms(kHalfPi), 0.0, 1e-12);
  EXPECT_NEAR(DirectionToAzimuthDms(kPi / 4 * 3), 315.0, 1e-9);
  units.origin = 1;
  // Origin 1 counts from the south: 270 - 90 = 180.
  EXPECT_NEAR(DirectionToAzimuthDms(kHalfPi), 180.0, 1e-12);
  units.origin = 2;  // neither: the azimuth is the direction itself
  EXPECT_NEAR(DirectionToAzimuth(1.0), 1.0, 1e-15);
  EXPECT_NEAR(DirectionToAzimuthDms(kHalfPi), 90.0, 1e-12);

  units.origin = 0;
  units.angle = 1;
  EXPECT_NEAR(DirectionToAzimuthGons(0), 100.0, 1e-12);
  EXPECT_NEAR(DirectionToAzimuthGons(kPi), 300.0, 1e-12);
  EXPECT_NEAR(DirectionToDisplayAzimuth(kPi), 300.0, 1e-12);
  // In gon mode this function returns gons in spite of its name: 100 - 200 = -100, reduced to 300.
  EXPECT_NEAR(DirectionToAzimuthDegrees(kPi), 300.0, 1e-12);
  units.angle = 0;
  // The same direction gives -90 here and 270 from the display function, so a caller that shows
  // the value needs the latter.
  EXPECT_NEAR(DirectionToAzimuthDegrees(kPi), -90.0, 1e-12);  // degrees, not reduced
  EXPECT_NEAR(DirectionToDisplayAzimuth(kPi), 270.0, 1e-12);
}

TEST_F(UnitsTest, DirectionsFromAzimuthsRoundTrip) {
  for (int origin : {0, 1, 2}) {
    units.origin = origin;
    // The values lie within 0 to 2 pi, so the way back can be compared directly without reducing
    // it.
    for (double theta : {0.0, 0.5, kHalfPi, 3.0, 5.5}) {
      // In degree mode the two ways back are not interchangeable: one reads the
      // degrees-minutes-seconds form, the other decimal degrees. In gon mode both read the same
      // number.
      units.angle = 0;
      EXPECT_NEAR(AzimuthTextValueToDirection(DirectionToAzimuthDms(theta)), theta, 1e-12) << origin;
      EXPECT_NEAR(AzimuthToDirection(DirectionToAzimuthDegrees(theta)), theta, 1e-12) << origin;
      units.angle = 1;
      EXPECT_NEAR(AzimuthTextValueToDirection(DirectionToAzimuthGons(theta)), theta, 1e-12) << origin;
      EXPECT_NEAR(AzimuthToDirection(DirectionToAzimuthGons(theta)), theta, 1e-12) << origin;
    }
  }
}

TEST_F(UnitsTest, AnglesInTheSiteUnit) {
  units.angle = 0;
  // The number is read as degrees, then minutes: -10.3 is -(10 degrees 30 minutes), that is -10.5
  // degrees. The wrapped form adds a full turn and gives 349.5.
  EXPECT_NEAR(AngleToRadians(-10.3), -10.5 * kPi / 180, 1e-15);
  EXPECT_NEAR(AngleToRadiansWrapped(-10.3), 349.5 * kPi / 180, 1e-13);
  EXPECT_NEAR(AngleToDisplay(kPi / 4), 45.0, 1e-12);
  // The way back: 22.5 degrees is 22 degrees 30 minutes, written 22.3 with the sign in front.
  EXPECT_NEAR(SignedAngleToDisplay(-kPi / 8), -22.3, 1e-12);
  units.angle = 1;
  EXPECT_NEAR(AngleToRadians(-50.0), -kPi / 4, 1e-15);
  EXPECT_NEAR(AngleToDisplay(kPi / 4), 50.0, 1e-12);
  EXPECT_NEAR(SignedAngleToDisplay(-kPi / 4), -50.0, 1e-12);
}

// These angle codes are not those of the unit context: here 1 and 4 are degrees, 2 gons, 3 mils
// with 6400 to the turn, and 0 leaves radians alone, while in the context 0 is degrees and 1 gons.
// The value -9.99e7 passes unscaled just as kNullValue does.
TEST(UnitCodes, ExplicitConversionsPassUnsetValues) {
  struct Case {
    const char* what;
    double got, want;
  } cases[] = {
      {"deg", AngleUnitToRadians(180, 1), kPi},
      {"deg code 4", AngleUnitToRadians(90, 4), kHalfPi},
      {"gon", AngleUnitToRadians(200, 2), kPi},
      {"mil", AngleUnitToRadians(3200, 3), kPi},
      {"other", AngleUnitToRadians(1.5, 0), 1.5},
      {"null angle", AngleUnitToRadians(N, 1), N},
      {"-9.99e7 angle", AngleUnitToRadians(-9.99e7, 2), -9.99e7},
      {"ift", LengthUnitToMetres(10, 1), 3.048},
      {"usft", LengthUnitToMetres(3937, 2), 1200},
      {"metres", LengthUnitToMetres(10, 0), 10},
      {"null length", LengthUnitToMetres(N, 1), N},
      {"-9.99e7 length", LengthUnitToMetres(-9.99e7, 2), -9.99e7},
      {"F to C", FahrenheitToCelsius(212, true), 100},
      {"C stays", FahrenheitToCelsius(21, false), 21},
      {"C to F", CelsiusToFahrenheit(-40, true), -40},
      {"mbar to mmHg", PressureToMmHg(1013, 1), 760},
      {"inHg to mmHg", PressureToMmHg(1, 2), 25.4},
      {"mmHg to mbar", MmHgToPressure(760, 1), 1013},
      {"mmHg to inHg", MmHgToPressure(25.4, 2), 1},
      {"mmHg stays", MmHgToPressure(700, 0), 700},
  };
  // The tolerance grows with the expected value: about 1.2e-9 for 1200, and 1e-12 for an expected
  // 0.
  for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, 1e-12 * (1 + std::fabs(c.want))) << c.what;
}

// Reversing one axis mirrors the picture, so the sense of an angle changes sign (3 and 4).
// Reversing both is a half turn: the azimuth gains pi and the sense stays (2).
TEST_F(UnitsTest, EachGridDirection) {
  const double a = 0.5;
  struct Case {
    int grid;
    double toDisplay, sense;
    bool xrev, yrev;
  } cases[] = {
      {1, a, a, false, false},
      {2, a + kPi, a, true, true},
      {3, kPi - a, -a, true, false},
      {4, kTwoPi - a, -a, false, true},
      {0, a, a, false, true},  // an unknown value reverses y only
  };
  Extents2D box;
  // As the checks below read it: top 4, bottom 1, left 2, right 3. Four different numbers make a
  // swapped edge visible.
  box.Set(4, 1, 2, 3);
  for (const auto& c : cases) {
    units.grid = c.grid;
    EXPECT_NEAR(AzimuthToDisplay(a), c.toDisplay, 1e-12) << c.grid;
    EXPECT_NEAR(AzimuthFromDisplay(AzimuthToDisplay(a)), a, 1e-12) << c.grid;
    EXPECT_EQ(AngleToDisplaySense(a), c.sense) << c.grid;
    // The null value must not be negated under 3 and 4, or it would no longer be recognised as
    // unset.
    EXPECT_EQ(AngleToDisplaySense(N), N) << c.grid;
    bool xrev, yrev, south;
    GetAxisDirections(xrev, yrev, south);
    EXPECT_EQ(xrev, c.xrev) << c.grid;
    EXPECT_EQ(yrev, c.yrev) << c.grid;
    const Extents2D d = ExtentsToDisplayAxes(box);
    // Grid 0 is not listed although its yrev is true: the box keeps its edges there.
    const bool swapsY = c.grid == 2 || c.grid == 4;
    const bool swapsX = c.grid == 2 || c.grid == 3;
    EXPECT_EQ(d.top, swapsY ? 1 : 4) << c.grid;
    EXPECT_EQ(d.left, swapsX ? 3 : 2) << c.grid;
  }
}

TEST_F(UnitsTest, SiteAzimuth) {
  units.siteAzimuth = 0;
  // In radians: pi/2 minus the direction for code 0, and 3 pi/2 minus the direction for code 1.
  EXPECT_NEAR(DirectionToSiteAzimuth(0), kHalfPi, 1e-15);
  EXPECT_NEAR(DirectionToSiteAzimuth(kHalfPi), 0, 1e-15);
  bool xrev, yrev, south;
  GetAxisDirections(xrev, yrev, south);
  EXPECT_FALSE(south);
  units.siteAzimuth = 1;
  EXPECT_NEAR(DirectionToSiteAzimuth(0), 3 * kHalfPi, 1e-15);
  EXPECT_NEAR(DirectionToSiteAzimuth(kHalfPi), kPi, 1e-15);
  // Only siteAzimuth has changed since the first call, so the south flag follows that code and not
  // the grid direction.
  GetAxisDirections(xrev, yrev, south);
  EXPECT_TRUE(south);
}

}  // namespace
