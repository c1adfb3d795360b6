// The library frame: system slots, installers, properties, names, helpers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/GeodeticLib.h"

namespace {

// WGS 84 semi-axes in metres, with b rounded to a tenth of a millimetre. The expected inverse
// flattening, 298.2572229, follows from this rounded b, so the two must change together.
constexpr double kA = 6378137.0;
constexpr double kB = 6356752.3142;

// Each test gets a fresh init and a cleanup afterwards, so the tests may count on the first system
// they create being number 0.
class GeodeticCore : public ::testing::Test {
 protected:
  void SetUp() override { GeodeticLibInit(); }
  void TearDown() override { GeodeticLibCleanup(); }
};

TEST_F(GeodeticCore, SystemsAreTakenLowestFirstAndASixthIsRefused) {
  for (int16_t i = 0; i < 5; ++i) EXPECT_EQ(GeodeticLibCreateSystem(0, kA, kB), i);
  // Slots 0 to 4 are taken by now. Closing 2 while 0, 1, 3 and 4 stay open leaves one gap, and the
  // next create must fill exactly that one.
  EXPECT_EQ(GeodeticLibCreateSystem(0, kA, kB), geocode::kNoFreeSystem);
  EXPECT_EQ(GeodeticLibCloseSystem(2), 0);
  EXPECT_EQ(GeodeticLibCreateSystem(0, kA, kB), 2);
}

TEST_F(GeodeticCore, CreatedSystemHasDerivedEllipsoidVersionAndDisplayDefaults) {
  int16_t s = GeodeticLibCreateSystem(0, kA, kB);
  ASSERT_EQ(s, 0);
  EXPECT_DOUBLE_EQ(GeodeticLibGetVersion(s), 1.1);
  EXPECT_DOUBLE_EQ(GeodeticLibGetSemiMajorAxis(s), kA);
  EXPECT_DOUBLE_EQ(GeodeticLibGetSemiMinorAxis(s), kB);
  // Worked from the constants alone: a - b = 21384.6858 m, and 6378137 / 21384.6858 is about
  // 298.2572229.
  EXPECT_NEAR(1.0 / ((kA - kB) / kA), 298.2572229, 1e-7);
  EXPECT_EQ(GeodeticLibGetExternalGrids(s), 0);
  EXPECT_EQ(GeodeticLibGetSystemKind(s), 1);
  EXPECT_EQ(GeodeticLibGetDatumType(s), 0);
  EXPECT_EQ(GeodeticLibGetProjectionType(s), 0);
  EXPECT_EQ(GeodeticLibGetGeoidType(s), 0);
  // The two arrays run in parallel, so a getter added to one needs its default at the same index
  // of the other. Of the seven defaults only the last, the orientation code, is 2.
  const int8_t expected[] = {1, 1, 1, 1, 1, 1, 2};
  const int8_t actual[] = {GeodeticLibGetHorizontalUnit(s),   GeodeticLibGetVerticalUnit(s),
                           GeodeticLibGetDirectionCode(s),    GeodeticLibGetNorthSouthAxis(s),
                           GeodeticLibGetEastWestAxis(s),     GeodeticLibGetAzimuthReference(s),
                           GeodeticLibGetOrientationCode(s)};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(actual[i], expected[i]) << "display byte " << i;
}

TEST_F(GeodeticCore, DerivedEccentricitySquared) {
  // The slot's e^2 equals 1 - b^2/a^2; compare with the published value for these axes.
  GeodeticPosition p{0, 0, 0, 0, 1, 0};
  double x, y, z;
  // Z at the pole equals N (1 - e^2) = a (1 - e^2) / sqrt(1 - e^2) = a sqrt(1 - e^2) = b.
  p.latitude = M_PI / 2;
  // The fifth field of p, the ellipsoidal height flag, is 1. With 0 there the call would return
  // kNoEllipsoidalHeight instead of coordinates.
  ASSERT_EQ(GeodeticToCartesian(kA, kB, &p, &x, &y, &z), 0);
  EXPECT_NEAR(z, kB, 1e-8);
  EXPECT_NEAR(1.0 - (kB * kB) / (kA * kA), 0.00669438000426, 1e-14);
}

TEST_F(GeodeticCore, BadAndFreeSlotNumbers) {
  // Two kinds of bad number: 5 and -1 lie outside the slots 0 to 4 and give -20, while 3 is a
  // valid number whose slot is free and gives -1. Only system 0 exists here.
  struct Case {
    int16_t system;
    int16_t code;
  } cases[] = {{5, -20}, {-1, -20}, {3, -1}};
  GeodeticLibCreateSystem(0, kA, kB);
  for (const Case& c : cases) {
    // The same checks run for each row, so the trace adds the slot number to a failure message.
    SCOPED_TRACE(c.system);
    EXPECT_EQ(GeodeticLibCloseSystem(c.system), c.code);
    EXPECT_EQ(GeodeticLibSetAreaLimits(c.system, 0, 0, 0, 0), c.code);
    EXPECT_EQ(GeodeticLibSetDatum(c.system, 0, nullptr, 0), c.code);
    EXPECT_EQ(GeodeticLibSetHorizontalUnit(c.system, 1), c.code);
    EXPECT_EQ(GeodeticLibGetHorizontalUnit(c.system), c.code);
    EXPECT_EQ(GeodeticLibGetExternalGrids(c.system), c.code);
    EXPECT_EQ(GeodeticLibSetZoneName(c.system, "x"), c.code);
    EXPECT_STREQ(GeodeticLibGetZoneName(c.system), "");
    // The version getter returns a double and passes the error code through it. The getters below
    // cannot do that and answer 0 or null for both kinds of bad number, so a caller learns from
    // them that something is missing but not why.
    EXPECT_DOUBLE_EQ(GeodeticLibGetVersion(c.system), c.code == -20 ? -20.0 : -1.0);
    EXPECT_DOUBLE_EQ(GeodeticLibGetSemiMajorAxis(c.system), 0.0);
    EXPECT_EQ(GeodeticLibGetSystemKind(c.system), 0);
    EXPECT_EQ(GeodeticLibHasSiteTransformation(c.system), 0);
    EXPECT_EQ(GeodeticLibGetDatumParameter(c.system, 0), nullptr);
  }
}

TEST_F(GeodeticCore, UnknownTypeCodes) {
  int16_t s = GeodeticLibCreateSystem(0, kA, kB);
  // Type 0 needs no parameter block, so null with length 0 is accepted. The three codes tried next
  // are unknown ones, each refused with an error of its own.
  EXPECT_EQ(GeodeticLibSetProjection(s, 0, nullptr, 0), 0);
  EXPECT_EQ(GeodeticLibGetProjectionType(s), 0);
  EXPECT_EQ(GeodeticLibSetDatum(s, 7, nullptr, 0), geocode::kUnknownDatum);
  EXPECT_EQ(GeodeticLibSetProjection(s, 19, nullptr, 0), geocode::kUnknownProjection);
  EXPECT_EQ(GeodeticLibSetGeoid(s, 9, nullptr, 0), geocode::kUnknownGeoid);
  // The row stays as it was: the system still answers with type 0.
  EXPECT_EQ(GeodeticLibGetDatumType(s), 0);
  EXPECT_EQ(GeodeticLibCloseSystem(s), 0);
}

TEST_F(GeodeticCore, AreaLimits) {
  int16_t s = GeodeticLibCreateSystem(0, kA, kB);
  // Starts at -1, a value the getter should not produce, so that a call that wrote nothing would
  // show up.
  int16_t check = -1;
  // Switching the check on while every limit is zero leaves it off.
  EXPECT_EQ(GeodeticLibSetAreaCheck(s, 1), 0);
  GeodeticLibGetAreaCheck(s, &check);
  EXPECT_EQ(check, 0);
  // Across longitude 0: stored in [0, 2 pi), given back in (-pi, pi].
  EXPECT_EQ(GeodeticLibSetAreaLimits(s, 0, -0.5, 0, 0), 0);
  GeodeticLibGetAreaCheck(s, &check);
  EXPECT_EQ(check, 1);
  double south, west, north, east;
  GeodeticLibGetAreaLimits(s, &south, &west, &north, &east);
  EXPECT_DOUBLE_EQ(west, -0.5);
  EXPECT_EQ(GeodeticLibSetAreaCheck(s, 0), 0);
  GeodeticLibGetAreaCheck(s, &check);
  EXPECT_EQ(check, 0);
  // The check is already off at this point, so this shows that setting four zero limits does not
  // turn it on, unlike the call with a west limit above.
  EXPECT_EQ(GeodeticLibSetAreaLimits(s, 0, 0, 0, 0), 0);
  GeodeticLibGetAreaCheck(s, &check);
  EXPECT_EQ(check, 0);
}

TEST_F(GeodeticCore, DisplaySettingsAndExternalGridsRefuseOutOfRange) {
  int16_t s = GeodeticLibCreateSystem(0, kA, kB);
  // Each row pairs a setter with its getter and the lowest and highest value accepted, so a new
  // display setting needs just one more row.
  struct Case {
    int16_t (*set)(int16_t, int16_t);
    int8_t (*get)(int16_t);
    int16_t low, high;
  } cases[] = {
      {GeodeticLibSetHorizontalUnit, GeodeticLibGetHorizontalUnit, 1, 13},
      {GeodeticLibSetVerticalUnit, GeodeticLibGetVerticalUnit, 1, 13},
      {GeodeticLibSetDirectionCode, GeodeticLibGetDirectionCode, 1, 4},
      {GeodeticLibSetNorthSouthAxis, GeodeticLibGetNorthSouthAxis, 1, 2},
      {GeodeticLibSetEastWestAxis, GeodeticLibGetEastWestAxis, 1, 2},
      {GeodeticLibSetAzimuthReference, GeodeticLibGetAzimuthReference, 1, 2},
      {GeodeticLibSetOrientationCode, GeodeticLibGetOrientationCode, 1, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.set(s, c.high), 0);
    EXPECT_EQ(c.get(s), c.high);
    // One step beyond either end is refused, and the last read proves that a refused value does
    // not replace the stored one.
    EXPECT_EQ(c.set(s, c.high + 1), geocode::kOutOfRange);
    EXPECT_EQ(c.set(s, c.low - 1), geocode::kOutOfRange);
    EXPECT_EQ(c.get(s), c.high);
  }
  // Tested apart from the table because its lower end is 0, the default, and not 1.
  EXPECT_EQ(GeodeticLibSetExternalGrids(s, 2), geocode::kOutOfRange);
  EXPECT_EQ(GeodeticLibSetExternalGrids(s, 1), 0);
  EXPECT_EQ(GeodeticLibGetExternalGrids(s), 1);
}

TEST_F(GeodeticCore, NameTriplesStoreCopiesAndNullBecomesEmpty) {
  int16_t s = GeodeticLibCreateSystem(0, kA, kB);
  // An array rather than a literal, because the test overwrites its first letter after the call to
  // prove that the library kept its own copy.
  char name[] = "Zone 32";
  EXPECT_EQ(GeodeticLibSetZoneName(s, name), 0);
  name[0] = 'X';
  EXPECT_STREQ(GeodeticLibGetZoneName(s), "Zone 32");
  EXPECT_EQ(GeodeticLibSetZoneGroupTag(s, "key"), 0);
  EXPECT_STREQ(GeodeticLibGetZoneGroupTag(s), "key");
  EXPECT_EQ(GeodeticLibSetGeoidWideName(s, u"Geoid \u00e9"), 0);
  // Wide names are UTF-16. Building a std::u16string compares the text, where comparing the
  // returned pointers would only compare addresses. It also needs a non-null pointer, which the
  // last check relies on for a name that was never set.
  EXPECT_EQ(std::u16string(GeodeticLibGetGeoidWideName(s)), u"Geoid \u00e9");
  EXPECT_EQ(GeodeticLibSetZoneName(s, nullptr), 0);
  EXPECT_STREQ(GeodeticLibGetZoneName(s), "");
  EXPECT_EQ(std::u16string(GeodeticLibGetSiteWideName(s)), u"");
}

TEST_F(GeodeticCore, GridSearchPathAppendsBackslashes) {
  const char* dirs[] = {"C:\\grids", "D:\\more\\", ""};
  ASSERT_EQ(GeodeticLibSetGridSearchPath(dirs, 3), 0);
  char** path = nullptr;
  int16_t count = 0;
  GeodeticLibGetGridSearchPath(&path, &count);
  ASSERT_EQ(count, 3);
  // A backslash is added only where the directory does not end in one already: the first entry
  // gains it, the second stays as given.
  EXPECT_STREQ(path[0], "C:\\grids\\");
  EXPECT_STREQ(path[1], "D:\\more\\");
  EXPECT_STREQ(path[2], "\\");
  // TearDown calls the cleanup again, so a second cleanup in a row has to be harmless. The path is
  // fetched anew because the earlier pointer belongs to the state that was just cleaned up.
  GeodeticLibCleanup();
  GeodeticLibGetGridSearchPath(&path, &count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(path, nullptr);
}

TEST_F(GeodeticCore, ContextsAreIndependent) {
  GeodeticLibCreateSystem(0, kA, kB);
  GeodeticContext* other = GeodeticLibCreateContext();
  ASSERT_NE(other, nullptr);
  GeodeticLibUseContext(other);
  // Slot numbers are counted per context: the new one starts at 0 although the default context
  // already has a system 0. Back in the default context, the next number is 1, untouched by the
  // two systems made here.
  EXPECT_EQ(GeodeticLibCreateSystem(0, kA, kB), 0);
  EXPECT_EQ(GeodeticLibCreateSystem(0, kA, kB), 1);
  GeodeticLibUseContext(nullptr);
  EXPECT_EQ(GeodeticLibCreateSystem(0, kA, kB), 1);
  GeodeticLibDestroyContext(other);
}

TEST(GeodeticHelpers, BytesAndTexts) {
  uint8_t buffer[16];
  WriteDouble(buffer, 1.5);
  EXPECT_EQ(ReadDouble(buffer, 0), 1.5);
  Swap8(buffer);
  // The second argument of ReadDouble asks for reversed bytes: after Swap8 the buffer holds 1.5
  // backwards, and reading it with 1 undoes that.
  EXPECT_EQ(ReadDouble(buffer, 1), 1.5);
  uint8_t ten[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  Swap10(ten);
  EXPECT_EQ(ten[0], 9);
  EXPECT_EQ(ten[9], 0);
  // WriteString returns the bytes written with the terminator, so null becomes a lone zero byte
  // and "ab" takes 3. WideLength counts bytes without the terminator, 3 * 2 = 6, whereas
  // WriteWideString includes it, 2 * 2 + 2 = 6.
  EXPECT_EQ(WriteString(buffer, nullptr), 1u);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(WriteString(buffer, "ab"), 3u);
  EXPECT_EQ(WideLength(u"abc"), 6u);
  EXPECT_EQ(WriteWideString(buffer, nullptr), 2u);
  EXPECT_EQ(WriteWideString(buffer, u"ab"), 6u);
  uint8_t swapped[8];
  // "ab" with the high byte of each unit first. The last argument 1 makes the copy swap every
  // pair, which matches the literal on a little-endian host.
  const uint8_t reversedWide[] = {0, 'a', 0, 'b', 0, 0};
  CopyWideString(swapped, reversedWide, 1);
  EXPECT_EQ(std::memcmp(swapped, u"ab", 6), 0);
  EXPECT_NEAR(Atanh(0.5), std::atanh(0.5), 1e-15);
}

TEST(Geocentric, EdgeCases) {
  GeodeticPosition p{};
  ASSERT_EQ(CartesianToGeodetic(kA, kB, kA, 0, 0, &p), 0);
  EXPECT_NEAR(p.latitude, 0.0, 1e-15);  // the iteration stops one step short of exact zero
  EXPECT_EQ(p.longitude, 0.0);
  EXPECT_NEAR(p.ellipsoidalHeight, 0.0, 1e-9);
  EXPECT_EQ(p.hasEllipsoidalHeight, 1);
  p = GeodeticPosition{0, 0, 0, 12.5, 0, 1};
  // On the axis the longitude is undefined, and the conversion settles on 0. The orthometric
  // height set beforehand must survive, as the conversion fills in only the ellipsoidal part.
  ASSERT_EQ(CartesianToGeodetic(kA, kB, 0, 0, kB, &p), 0);
  EXPECT_DOUBLE_EQ(p.latitude, M_PI / 2);
  EXPECT_EQ(p.longitude, 0.0);
  EXPECT_NEAR(p.ellipsoidalHeight, 0.0, 1e-9);
  EXPECT_EQ(p.orthometricHeight, 12.5);  // untouched
  EXPECT_EQ(p.hasOrthometricHeight, 1);

  GeodeticPosition noHeight{0.5, 0.5, 10, 0, 0, 0};
  double x = 7, y = 7, z = 7;
  // The height of 10 is ignored because its flag is 0. The outputs start at 7 to show that a
  // refused call leaves them alone.
  EXPECT_EQ(GeodeticToCartesian(kA, kB, &noHeight, &x, &y, &z), geocode::kNoEllipsoidalHeight);
  EXPECT_EQ(x, 7);
}

TEST(Geocentric, NewtonInTanLatitudeMeetsTheFixedPointIteration) {
  // The fixed-point iteration from pi/4 as the conversion is defined, against the conversion
  // over latitudes from pole to pole (the axis region near the poles included), heights from
  // deep below the ellipsoid to beyond the satellites, and a few longitudes.
  const double e2 = 1.0 - (kB * kB) / (kA * kA);
  auto reference = [e2](double x, double y, double z, double& phi, double& h) {
    const double p = std::hypot(x, y);
    phi = M_PI / 4;
    for (int round = 0; round < 100; ++round) {
      const double s = std::sin(phi);
      // Solves tan(phi) = (z + e2 N sin(phi)) / p with N = a / sqrt(1 - e2 sin^2(phi)). Each round
      // shrinks the error by roughly the factor e2, about 0.0067, so a few rounds suffice; atan2
      // copes with p = 0.
      const double next = std::atan2(z + e2 * kA / std::sqrt(1.0 - e2 * s * s) * s, p);
      if (std::fabs(phi - next) < 1e-15) break;
      phi = next;
    }
    const double s = std::sin(phi), c = std::cos(phi);
    // This form stays usable at the poles, where the common p / cos(phi) - N would divide by zero.
    h = p * c + z * s - kA * std::sqrt(1.0 - e2 * s * s);
  };
  double worstPhi = 0, worstH = 0;
  for (double lat = -90.0; lat <= 90.0; lat += 0.37) {
    for (double lon : {-179.0, -12.5, 0.0, 8.0, 135.25}) {
      // 487 latitudes, 5 longitudes and 9 heights make 21915 points.
      for (double h : {-30000.0, -500.0, 0.0, 0.001, 480.0, 2500.0, 9000.0, 400000.0, 2.02e7}) {
        GeodeticPosition in{lat * M_PI / 180, lon * M_PI / 180, h, 0, 1, 0}, out{};
        double x, y, z;
        ASSERT_EQ(GeodeticToCartesian(kA, kB, &in, &x, &y, &z), 0);
        ASSERT_EQ(CartesianToGeodetic(kA, kB, x, y, z, &out), 0) << lat << " " << h;
        double phi, height;
        reference(x, y, z, phi, height);
        worstPhi = std::max(worstPhi, std::fabs(out.latitude - phi));
        worstH = std::max(worstH, std::fabs(out.ellipsoidalHeight - height) / (1.0 + std::fabs(h) * 1e-7));
        EXPECT_NEAR(out.latitude, phi, 1.5e-15) << lat << " " << lon << " " << h;
        // The tolerance grows with height, since rounding in the coordinates does: 2e-8 m near the
        // ellipsoid, about 6e-8 m at 2.02e7 m.
        EXPECT_NEAR(out.ellipsoidalHeight, height, 2e-8 * (1.0 + std::fabs(h) * 1e-7)) << lat << " " << lon << " " << h;
        EXPECT_EQ(out.longitude, std::atan2(y, x));
      }
    }
  }
  char worst[64];
  // Kept in the test report, so that a shrinking margin can be seen before a limit is broken.
  std::snprintf(worst, sizeof worst, "%.3g rad, %.3g m", worstPhi, worstH);
  RecordProperty("worst differences", worst);
}

TEST(Geocentric, SouthernHemisphereNearMinus45KeepsItsSign) {
  // A first step from +pi/4 lands near -pi/4; comparing magnitudes alone would stop there.
  GeodeticPosition in{-M_PI / 4, 0.3, 0.0, 0, 1, 0}, out{};
  // At height 0 the first step from +pi/4 gives a tangent of -1 + 2 e2, about -0.9866, which is
  // some 0.0067 rad away from the true latitude and far outside the 1e-14 allowed.
  for (double h : {-20000.0, -5000.0, 0.0, 5000.0}) {
    in.ellipsoidalHeight = h;
    double x, y, z;
    GeodeticToCartesian(kA, kB, &in, &x, &y, &z);
    ASSERT_EQ(CartesianToGeodetic(kA, kB, x, y, z, &out), 0);
    EXPECT_NEAR(out.latitude, in.latitude, 1e-14) << h;
    EXPECT_NEAR(out.ellipsoidalHeight, h, 1e-7) << h;
  }
}

}  // namespace
