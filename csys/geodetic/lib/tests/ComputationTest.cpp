// Coordinate computations: edge cases, and the agreement suite of whole chains (datum, geoid,
// projection, adjustments) against PROJ pipelines and GeographicLib.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "csys/geodetic/lib/Adjustments.h"
#include "csys/geodetic/lib/Computations.h"
#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/GeodeticContext.h"
#include "csys/geodetic/lib/GeodeticLib.h"
#include "csys/geodetic/lib/tests/PeerTools.h"
#include "platform/testing/TestSupport.h"

namespace {

// Checks the geodetic library at three levels: single calls with hand-worked answers, point scale
// and convergence against GeographicLib tools, and whole chains against PROJ. The fixtures start
// the library before a test and shut it down afterwards, and the number from
// GeodeticLibCreateSystem ties together the datum, geoid, projection and adjustment set on it.
// Parameters reach the library as packed byte blocks and the outside tools as text, so the two
// forms of a value have to change together. Positions in the library are in radians with the
// latitude first, while the tools work in degrees.
constexpr double kDeg = M_PI / 180.0;
constexpr double kArcSecond = 4.84813681109536e-6;
// kWgsF serves only the df term of the Molodensky string. The GeographicLib calls derive the
// flattening from the two axes, so that both sides use exactly the same ellipsoid.
constexpr double kWgsA = 6378137.0, kWgsB = 6356752.3142, kWgsF = 0.003352810664747;
constexpr double kIntA = 6378388.0;
// Systems are created from the two semi-axes, so b is derived from the flattening: 6378388 / 297
// is about 21476.054, which leaves b at about 6356911.946 m.
const double kIntB = kIntA * (1.0 - 1.0 / 297.0);

// Packs the values in the byte order of the machine, 8 bytes each, and puts the tail directly
// behind them without padding. Three values and no tail give 24 bytes.
std::vector<uint8_t> Doubles(std::initializer_list<double> values, std::vector<uint8_t> tail = {}) {
  std::vector<uint8_t> out(values.size() * 8);
  size_t i = 0;
  for (double v : values) std::memcpy(&out[8 * i++], &v, 8);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

// A projection block: five head doubles, bytes 40..49 zero, then the tail.
std::vector<uint8_t> ProjectionBlock(std::initializer_list<double> head, std::vector<uint8_t> tail = {}) {
  std::vector<uint8_t> b = Doubles(head);
  // Five doubles fill 40 bytes, and resize adds the ten zero bytes, so a tail always starts at
  // byte 50. A head of more than six doubles would be cut off here.
  b.resize(50, 0);
  b.insert(b.end(), tail.begin(), tail.end());
  return b;
}

std::string Num(double v) {
  char b[64];
  // Fixed notation keeps exponents out of the tool input. 17 decimals resolve 1e-17 whatever the
  // size of the value, and a semi-axis such as 6378137 takes 25 characters, well within the
  // buffer.
  std::snprintf(b, sizeof b, "%.17f", v);
  return b;
}

class Computations : public ::testing::Test {
 protected:
  void SetUp() override { GeodeticLibInit(); }
  void TearDown() override { GeodeticLibCleanup(); }
  // Returns the live slot in the library's context, not a copy, so a test can replace an operation
  // or set a field that the following library call then uses.
  SystemSlot& Slot(int16_t s) { return geodetic::Context().systems[s]; }
};

// ---- edge cases ----------------------------------------------------------------------------

TEST_F(Computations, AreaTestAcrossLongitudeZero) {
  int16_t s = GeodeticLibCreateSystem(0, kWgsA, kWgsB);
  // The fields run latitude, longitude, ellipsoidal height, orthometric height, then the two flags
  // that say which height is valid. This position has neither height.
  GeodeticPosition p{0.15, -0.2, 0, 0, 0, 0};
  // A system without area limits accepts the position, which is why the same call is made before
  // and after the limits are set.
  EXPECT_EQ(GeodeticLibIsInsideArea(s, &p), 1);
  // The arguments are lower latitude, western longitude, upper latitude, eastern longitude. West
  // 6.0 is greater than east 0.1, so the area runs through zero: longitude -0.2 is the same as
  // 6.083 and lies inside, while 3.0 does not.
  GeodeticLibSetAreaLimits(s, 0.1, 6.0, 0.2, 0.1);
  EXPECT_EQ(GeodeticLibIsInsideArea(s, &p), 1);
  p.longitude = 3.0;
  EXPECT_EQ(GeodeticLibIsInsideArea(s, &p), 0);
  GeodeticPosition out{};
  EXPECT_EQ(GeodeticLibToLocal(s, &p, &out), geocode::kOutsideArea);
  EXPECT_EQ(GeodeticLibToReference(s, &p, &out), geocode::kOutsideArea);
  // The longitude goes back inside the area first, so that the latitude 0.3, above the limit 0.2,
  // is the only cause of the refusal.
  p.longitude = 0.05;
  p.latitude = 0.3;
  EXPECT_EQ(GeodeticLibIsInsideArea(s, &p), 0);
}

TEST_F(Computations, HeightsThroughAConstantGeoid) {
  int16_t s = GeodeticLibCreateSystem(0, kWgsA, kWgsB);
  // Geoid type 3 takes a single double, the separation N, used here as 30 m everywhere. Every
  // height below follows from h = H + 30.
  auto block = Doubles({30.0});
  ASSERT_EQ(GeodeticLibSetGeoid(s, 3, block.data(), block.size()), 0);
  GeodeticPosition in{0.8, 0.1, 100, 0, 1, 0}, out{};
  ASSERT_EQ(GeodeticLibToLocal(s, &in, &out), 0);
  // GeodeticLibToLocal writes the derived height, 100 - 30 = 70, and its flag into the caller's
  // input as well as into the output. A caller that needs its input unchanged has to pass a copy.
  EXPECT_EQ(in.orthometricHeight, 70);
  EXPECT_EQ(in.hasOrthometricHeight, 1);
  EXPECT_EQ(out.orthometricHeight, 70);
  // Only an orthometric height: h = H + N on the way back.
  GeodeticPosition local{0.8, 0.1, 0, 70, 0, 1}, reference{};
  ASSERT_EQ(GeodeticLibToReference(s, &local, &reference), 0);
  EXPECT_NEAR(reference.ellipsoidalHeight, 100, 1e-9);
  EXPECT_EQ(reference.hasEllipsoidalHeight, 1);
  // Height conversions.
  GeodeticPosition p{0.8, 0.1, 0, 12, 0, 1};
  ASSERT_EQ(GeodeticLibOrthometricToEllipsoidal(s, &p), 0);
  EXPECT_EQ(p.ellipsoidalHeight, 42);
  // Both heights are now set, and the conversion overwrites the old orthometric 12 with 50 - 30 =
  // 20.
  p.ellipsoidalHeight = 50;
  ASSERT_EQ(GeodeticLibEllipsoidalToOrthometric(s, &p), 0);
  EXPECT_EQ(p.orthometricHeight, 20);
  // Neither height.
  GeodeticPosition none{0.8, 0.1, 0, 0, 0, 0};
  EXPECT_EQ(GeodeticLibToReference(s, &none, &reference), geocode::kNoHeightToCarry);
}

TEST_F(Computations, ReferenceWithOnlyAnOrthometricHeightAndNoGeoid) {
  int16_t s = GeodeticLibCreateSystem(0, kIntA, kIntB);
  auto block = Doubles({-87, -98, -121});
  ASSERT_EQ(GeodeticLibSetDatum(s, 1, block.data(), block.size()), 0);
  GeodeticPosition local{0.8, 0.1, 0, 250, 0, 1}, out{}, expected{};
  ASSERT_EQ(GeodeticLibToReference(s, &local, &out), 0);
  // Without a geoid, the orthometric 250 is taken as the ellipsoidal height for the datum step.
  // The expected result therefore comes from calling the datum operation directly with h = 250,
  // and the same arithmetic allows exact comparison.
  GeodeticPosition withH{0.8, 0.1, 250, 250, 1, 1};
  Slot(s).datumOps.inverse(Slot(s).datumSlot, &withH, &expected);
  EXPECT_EQ(out.latitude, expected.latitude);
  EXPECT_EQ(out.ellipsoidalHeight, expected.ellipsoidalHeight);
  // The result has no orthometric height: the 250 was used up as an ellipsoidal height, and
  // without a separation none can be derived from the new one.
  EXPECT_EQ(out.hasOrthometricHeight, 0);
}

TEST_F(Computations, SiteTransformationFailuresAreReported) {
  int16_t s = GeodeticLibCreateSystem(0, kWgsA, kWgsB);
  auto block = Doubles({1, 2, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1});
  GeodeticPosition p{0.8, 0.1, 10, 0, 1, 0};
  EXPECT_EQ(GeodeticLibSiteTransformationForward(s, &p), geocode::kNoSiteTransformation);
  ASSERT_EQ(GeodeticLibSetSiteTransformation(s, block.data(), block.size()), 0);
  // A position the geocentric conversion cannot take back fails, and the failure is returned.
  GeodeticPosition bad{NAN, 0.1, 10, 0, 1, 0}, out{};
  EXPECT_NE(GeodeticLibToReference(s, &bad, &out), 0);
  // The same system converts a good position right after the failure, so a failed call leaves
  // nothing behind that blocks the next one.
  GeodeticPosition good{0.8, 0.1, 10, 0, 1, 0};
  EXPECT_EQ(GeodeticLibToReference(s, &good, &out), 0);
  double point[2] = {1, 2};
  EXPECT_EQ(GeodeticLibApplyHorizontalAdjustment(s, point), geocode::kNoHorizontalAdjustment);
  GridPosition g{};
  EXPECT_EQ(GeodeticLibRemoveVerticalAdjustment(s, &g), geocode::kNoVerticalAdjustment);
}

// Projections standing in for the kinds that give no point scale (-23) or leave it to the core.
int16_t g_scaleCode = 0;
// Takes the place of a projection's point_scale operation. It writes 7, far from any scale
// expected here, so a result that used the stub's value instead of the numeric one would stand
// out; the code comes from a global because a plain function pointer carries no state.
int16_t StubScale(int16_t, const GeodeticPosition*, double* k) {
  *k = 7;
  return g_scaleCode;
}

TEST_F(Computations, PointScaleAnswersNumericallyExceptMinus23) {
  int16_t s = GeodeticLibCreateSystem(0, kWgsA, kWgsB);
  GeodeticPosition p{0.8, 0.2, 0, 0, 0, 0};
  double k = 0;
  EXPECT_EQ(GeodeticLibPointScale(s, &p, &k), geocode::kNoProjection);
  auto block = ProjectionBlock({45 * kDeg, 9 * kDeg, 0, 0, 0.9996});
  ASSERT_EQ(GeodeticLibSetProjection(s, 14, block.data(), block.size()), 0);
  // The projection's own scale has to be taken before the stub replaces the operation, since it is
  // the reference for both numeric results below.
  double analytic;
  ASSERT_EQ(GeodeticLibPointScale(s, &p, &analytic), 0);
  Slot(s).projectionOps.point_scale = StubScale;
  g_scaleCode = geocode::kNoPointScale;
  EXPECT_EQ(GeodeticLibPointScale(s, &p, &k), geocode::kNoPointScale);
  g_scaleCode = geocode::kNumericPointScale;
  ASSERT_EQ(GeodeticLibPointScale(s, &p, &k), 0);
  EXPECT_NEAR(k, analytic, 1e-7);
  // A code the core does not know also leads to the numeric scale. Only kNoPointScale is handed on
  // to the caller as a failure.
  g_scaleCode = -1234;
  ASSERT_EQ(GeodeticLibPointScale(s, &p, &k), 0);
  EXPECT_NEAR(k, analytic, 1e-7);
}

TEST_F(Computations, CombinedScaleWithAFixedRadius) {
  int16_t s = GeodeticLibCreateSystem(0, kWgsA, kWgsB);
  // With a scale of 1 on the central meridian and the point at longitude 0, the point scale is 1,
  // and the combined scale is reduced to the height factor R / (R + h).
  auto block = ProjectionBlock({0, 0, 0, 0, 1.0});
  ASSERT_EQ(GeodeticLibSetProjection(s, 14, block.data(), block.size()), 0);
  Slot(s).fixedRadiusFlag = 1;
  Slot(s).fixedRadius = 6378000;
  GeodeticPosition p{0.3, 0.0, 6378, 0, 1, 0};
  double scale;
  ASSERT_EQ(GeodeticLibCombinedScale(s, &p, &scale), 0);
  // 6378000 / (6378000 + 6378) is 1 / 1.001, because the height was chosen as a thousandth of the
  // fixed radius.
  EXPECT_NEAR(scale, 1 / 1.001, 1e-15);
  p.hasEllipsoidalHeight = 0;
  EXPECT_EQ(GeodeticLibCombinedScale(s, &p, &scale), geocode::kNoHeightForScale);
  // The orthometric height stands in once the ellipsoidal flag is clear. The field still holds
  // 6378, so the expected 1.0 also shows that the flag decides and not the stored number.
  p.hasOrthometricHeight = 1;
  p.orthometricHeight = 0;
  ASSERT_EQ(GeodeticLibCombinedScale(s, &p, &scale), 0);
  EXPECT_NEAR(scale, 1.0, 1e-15);
}

TEST(GeodesicInverseCases, EqualPointsAndTheEquator) {
  double d, a12, a21;
  // Latitudes and longitudes go in as degrees, but the azimuths come back in radians. Equal points
  // have no direction, and the azimuths are then defined as 0.
  GeodesicInverse(12.5, 40, 12.5, 40, kWgsA, kWgsB, &d, &a12, &a21);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(a12, 0);
  EXPECT_EQ(a21, 0);
  GeodesicInverse(0, 0, 0, 1, kWgsA, kWgsB, &d, &a12, &a21);
  EXPECT_DOUBLE_EQ(a12, M_PI / 2);
  EXPECT_DOUBLE_EQ(a21, 3 * M_PI / 2);
  // One degree along the equator is an arc of radius a: 6378137 * pi / 180 is about 111319.491 m.
  EXPECT_NEAR(d, kWgsA * M_PI / 180, 1e-9);
  EXPECT_EQ(AzimuthFromComponents(0, 0), 0);
  // The first component points east and the second north, and the azimuth is counted clockwise
  // from north without negative values, so due west is 3 pi / 2 and not -pi / 2.
  EXPECT_EQ(AzimuthFromComponents(-1, 0), 3 * M_PI / 2);
  EXPECT_EQ(ApplySign(2, -0.5), -2);
  EXPECT_EQ(ApplySign(0, -0.5), 0);
}

TEST(GeodesicInverseCases, AgreesWithGeodSolveByDistanceBand) {
  REQUIRE_TOOL("GeodSolve");
  // The normal-section solution with its series in E to the third power: its error against the
  // geodesic, recorded per band of distance (measured here: 6.6e-9 m up to 10 m, 5.9e-8 m up
  // to 1 km, 3.1e-6 m up to 100 km). The numeric point scale's 5 m lines stay within 1.4e-9.
  struct Band {
    double maxDistance, tolerance;
  } bands[] = {{10, 1e-8}, {1000, 1.2e-7}, {100000, 6e-6}, {1000000, 1e-3}};
  std::string input;
  std::vector<std::array<double, 4>> pairs;
  unsigned state = 5;
  auto next = [&state]() {
    state = state * 1103515245u + 12345u;
    // The fixed seed repeats the same points on each run. Dropping the low 8 of 32 bits leaves 24,
    // so the quotient lies in [0, 1).
    return (state >> 8) / double(1u << 24);
  };
  for (int i = 0; i < 400; ++i) {
    const double lat1 = -80 + 160 * next(), lon1 = -180 + 360 * next();
    // Drawing the exponent and not the distance spreads the pairs evenly over the magnitudes, from
    // about a metre to about 157 km, so the short bands get their share of points.
    const double scale = std::pow(10.0, -5 + 5 * next());  // 1e-5 .. 1 degree apart
    const double lat2 = std::fmax(-89.9, std::fmin(89.9, lat1 + scale * (2 * next() - 1)));
    const double lon2 = lon1 + scale * (2 * next() - 1);
    pairs.push_back({lat1, lon1, lat2, lon2});
    input += Num(lat1) + " " + Num(lon1) + " " + Num(lat2) + " " + Num(lon2) + "\n";
  }
  double worst[4] = {0, 0, 0, 0};
  auto out = peer::Run("GeodSolve -i -E -e " + Num(kWgsA) + " " + Num((kWgsA - kWgsB) / kWgsA) + " -p 9", input);
  ASSERT_EQ(out.size(), pairs.size());
  for (size_t i = 0; i < pairs.size(); ++i) {
    // GeodSolve prints both azimuths and then the distance, so ref[2] is the length in metres.
    auto ref = peer::Numbers(out[i]);
    ASSERT_EQ(ref.size(), 3u) << out[i];
    double d, a12, a21;
    GeodesicInverse(pairs[i][0], pairs[i][1], pairs[i][2], pairs[i][3], kWgsA, kWgsB, &d, &a12, &a21);
    for (const Band& b : bands) {
      // The bands are in ascending order and the loop stops at the first that fits, so a pair is
      // held to the tightest tolerance for its length. A 500 m pair is tested at 1.2e-7 and never
      // against the wider bands.
      if (ref[2] <= b.maxDistance) {
        EXPECT_NEAR(d, ref[2], b.tolerance) << out[i];
        worst[&b - bands] = std::fmax(worst[&b - bands], std::fabs(d - ref[2]));
        break;
      }
    }
  }
  std::printf("GeodesicInverse worst error per band: %.3g %.3g %.3g %.3g m\n", worst[0], worst[1], worst[2], worst[3]);
}

// ---- scale and convergence against GeographicLib -------------------------------------------

TEST_F(Computations, TransverseMercatorScaleAndConvergence) {
  REQUIRE_TOOL("TransverseMercatorProj");
  const double lambda0 = 9, k0 = 0.9996;
  int16_t s = GeodeticLibCreateSystem(0, kWgsA, kWgsB);
  auto block = ProjectionBlock({0, lambda0 * kDeg, 0, 0, k0});
  ASSERT_EQ(GeodeticLibSetProjection(s, 14, block.data(), block.size()), 0);
  std::vector<std::pair<double, double>> points;
  // Steps of 7.7 degrees from -75 end at 79, which makes 21 latitudes in both hemispheres, each
  // with seven offsets on either side of the central meridian.
  for (double lat = -75; lat <= 80; lat += 7.7)
    for (double dl : {0.3, -1.7, 3.1, -4.4, 5.0, -6.0, 10.0}) points.push_back({lat, lambda0 + dl});
  std::string input;
  for (auto& [lat, lon] : points) input += Num(lat) + " " + Num(lon) + "\n";
  auto out = peer::Run("TransverseMercatorProj -t -e " + Num(kWgsA) + " " + Num((kWgsA - kWgsB) / kWgsA) + " -l " +
                           Num(lambda0) + " -k " + Num(k0) + " -p 12",
                       input);
  ASSERT_EQ(out.size(), points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    auto ref = peer::Numbers(out[i]);
    // The offsets 5.0 and -6.0 give the longitudes 14 and 3 exactly, so the comparisons with 5 and
    // 6 below are not upset by rounding.
    const double dl = std::fabs(points[i].second - lambda0);
    // Within 4.5 degrees 1e-9; beyond, the series' own error measured here: point scale 1.5e-9
    // at 5 degrees, 5e-9 at 6, 1.2e-7 at 10; convergence 2e-9 at 6, 1.6e-7 at 10.
    const double kTolerance = dl <= 4.5 ? 1e-9 : dl <= 5 ? 2e-9 : dl <= 6 ? 6e-9 : 1.5e-7;
    const double gammaTolerance = dl <= 4.5 ? 1e-9 : dl <= 6 ? 3e-9 : 2e-7;
    GeodeticPosition p{points[i].first * kDeg, points[i].second * kDeg, 0, 0, 0, 0};
    double k, gamma;
    ASSERT_EQ(GeodeticLibPointScale(s, &p, &k), 0);
    ASSERT_EQ(GeodeticLibGridConvergence(s, &p, &gamma), 0);
    EXPECT_NEAR(k, ref[3], kTolerance) << out[i];
    // The tool prints easting, northing, convergence in degrees and scale, in that order, hence
    // the indices 2 and 3 and the conversion to radians.
    EXPECT_NEAR(gamma, ref[2] * kDeg, gammaTolerance) << out[i];
  }
}

TEST_F(Computations, ConicScaleAndConvergence) {
  REQUIRE_TOOL("ConicProj");
  int16_t s = GeodeticLibCreateSystem(0, kWgsA, kWgsB);
  std::vector<uint8_t> tail = Doubles({33 * kDeg, 45 * kDeg});
  // The byte 2 goes in front of the two standard parallels. Behind the 50-byte start it makes a
  // block of 67 bytes, with the parallels at the unaligned offsets 51 and 59.
  tail.insert(tail.begin(), 2);
  auto block = ProjectionBlock({40 * kDeg, -100 * kDeg, 0, 0, 1.0}, tail);
  ASSERT_EQ(GeodeticLibSetProjection(s, 4, block.data(), block.size()), 0);
  std::string input;
  std::vector<std::pair<double, double>> points;
  for (double lat = 25; lat <= 55; lat += 3.3)
    for (double lon = -120; lon <= -80; lon += 4.4) {
      points.push_back({lat, lon});
      input += Num(lat) + " " + Num(lon) + "\n";
    }
  // The origin latitude of 40 degrees is not passed to the tool: in a Lambert conic it shifts only
  // the northing, and neither scale nor convergence depends on it.
  auto out = peer::Run("ConicProj -c 33 45 -l -100 -e " + Num(kWgsA) + " " + Num((kWgsA - kWgsB) / kWgsA) + " -p 12", input);
  ASSERT_EQ(out.size(), points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    auto ref = peer::Numbers(out[i]);
    GeodeticPosition p{points[i].first * kDeg, points[i].second * kDeg, 0, 0, 0, 0};
    double k, gamma;
    ASSERT_EQ(GeodeticLibPointScale(s, &p, &k), 0);
    ASSERT_EQ(GeodeticLibGridConvergence(s, &p, &gamma), 0);
    EXPECT_NEAR(k, ref[3], 1e-9) << out[i];
    // The convergence is differenced over a 1 m chord of grid points whose cone radius is about
    // 7,000 km: one unit in the last place of that radius (1e-9 m) at each end is 1e-9 rad, and
    // the measured worst case is 2.2e-9.
    EXPECT_NEAR(gamma, ref[2] * kDeg, 3e-9) << out[i];
  }
}

// ---- the agreement suite -------------------------------------------------------------------

struct Chain {
  const char* name;
  // Type and block configure the library, and the step string gives PROJ the same transformation.
  // They have to describe equal parameters, otherwise the chain reports a disagreement that
  // neither implementation caused.
  int16_t datumType;
  std::vector<uint8_t> datumBlock;
  std::string datumStep;  // PROJ, local to WGS 84 (empty: none)
  int16_t projectionType;
  std::vector<uint8_t> projectionBlock;
  std::string projectionStep;  // PROJ, geodetic on the local ellipsoid to grid
  bool adjust = false;
  // Our forward against PROJ's inverse of the pipeline. PROJ inverts Molodensky in one step,
  // without iterating (up to 6 mm off); the exact check is PROJ's forward of our result.
  double forwardTolerance = 1e-4;
};

class Agreement : public Computations {
 protected:
  void SetUp() override {
    // The library has to be initialized before the search path is set, so the base fixture goes
    // first.
    Computations::SetUp();
    dir_ = marvek::testing::MakeTempSubdir("agreement").string();
    // One call writes the same surface twice, as geoid.grd for the library and geoid.gtx for PROJ.
    // 57 rows and 81 columns at 0.125 degrees cover latitudes 44 to 51 and longitudes 3 to 13.
    ASSERT_TRUE(peer::MakeTwins("geoid --out '" + dir_ + "/geoid' --south 44 --west 3 --spacing 0.125 --rows 57 --columns 81"));
    ASSERT_TRUE(peer::MakeTwins("shifts --out '" + dir_ + "/shift' --south 44 --west 3 --spacing 0.125 --rows 57 --columns 81"));
    const char* dirs[] = {dir_.c_str()};
    GeodeticLibSetGridSearchPath(dirs, 1);
  }

  void Run(const Chain& c) {
    SCOPED_TRACE(c.name);
    // The first argument 1 turns on external grids, so the geoid and shift blocks hold file names
    // ending in a zero byte instead of grid data.
    const int16_t s = GeodeticLibCreateSystem(1, kIntA, kIntB);
    ASSERT_GE(s, 0);
    ASSERT_EQ(GeodeticLibSetDatum(s, c.datumType, c.datumBlock.data(), c.datumBlock.size()), 0);
    ASSERT_EQ(GeodeticLibSetProjection(s, c.projectionType, c.projectionBlock.data(), c.projectionBlock.size()), 0);
    const std::vector<uint8_t> geoid = {'g', 'e', 'o', 'i', 'd', '.', 'g', 'r', 'd', 0};
    ASSERT_EQ(GeodeticLibSetGeoid(s, 1, geoid.data(), geoid.size()), 0);
    const double n0 = 1200, e0 = -300, tn = 4.5, te = -2.25, r = 0.0123, k = 1.000037;
    if (c.adjust) {
      auto h = Doubles({n0, e0, tn, te, r, k});
      ASSERT_EQ(GeodeticLibSetHorizontalAdjustment(s, h.data(), h.size()), 0);
    }
    std::string affine;
    if (c.adjust) {
      // The library turns and scales about (n0, e0) and then shifts, whereas PROJ's affine works
      // about the origin, so the offsets absorb the centre. The centre itself, north 1200 and east
      // -300, has to come out at 1204.5 and -302.25.
      const double kc = k * std::cos(r), ks = k * std::sin(r);
      // The text starts with " +step", six characters that toWgs cuts off in order to put "+step
      // +inv" in front of the rest.
      affine = " +step +proj=affine +s11=" + Num(kc) + " +s12=" + Num(ks) + " +s21=" + Num(-ks) + " +s22=" + Num(kc) +
               " +xoff=" + Num(e0 + te - kc * e0 - ks * n0) + " +yoff=" + Num(n0 + tn - kc * n0 + ks * e0);
    }
    // Grid to WGS 84, as PROJ runs it forwards.
    std::string toWgs = "+proj=pipeline" + (c.adjust ? " +step +inv" + affine.substr(6) : std::string()) +
                        " +step +inv " + c.projectionStep + (c.datumStep.empty() ? "" : " +step " + c.datumStep);

    std::vector<GeodeticPosition> points;
    unsigned state = 17;
    auto next = [&state]() {
      state = state * 1103515245u + 12345u;
      return (state >> 8) / double(1u << 24);
    };
    // The points keep 0.3 degrees inside the edges of the grids, so that a shifted position still
    // finds its cell.
    for (int i = 0; i < 2000; ++i)
      points.push_back({(44.3 + 6.4 * next()) * kDeg, (3.3 + 9.4 * next()) * kDeg, 50 + 1500 * next(), 0, 1, 0});

    // Forward: WGS 84 to the adjusted grid; the heights become orthometric on the way.
    std::string wgsInput, gridInput;
    std::vector<GridPosition> grid;
    // Each point is copied because GeodeticLibToLocal writes into its input, and the originals are
    // needed for the comparisons.
    for (GeodeticPosition p : points) {
      wgsInput += Num(p.longitude / kDeg) + " " + Num(p.latitude / kDeg) + " " + Num(p.ellipsoidalHeight) + " 0\n";
      GeodeticPosition local{};
      ASSERT_EQ(GeodeticLibToLocal(s, &p, &local), 0);
      GridPosition g{};
      ASSERT_EQ(GeodeticLibToGrid(s, &local, &g), 0);
      if (c.adjust) {
        double point[2] = {g.north, g.east};
        ASSERT_EQ(GeodeticLibApplyHorizontalAdjustment(s, point), 0);
        g.north = point[0];
        g.east = point[1];
      }
      grid.push_back(g);
      // The ellipsoidal height goes along although the grid is flat, because PROJ needs it to undo
      // the datum step.
      gridInput += Num(g.east) + " " + Num(g.north) + " " + Num(g.ellipsoidalHeight) + " 0\n";
    }
    auto expectedGrid = peer::Run("cct -d 10 -I " + toWgs, wgsInput);
    auto back = peer::Run("cct -d 12 " + toWgs, gridInput);
    // With multiplier 1 the tool adds the separation to the height, so subtracting the input
    // height recovers N. For h = 600 and N = 48 it prints 648.
    auto separations = peer::Run("cct -d 12 +proj=vgridshift +multiplier=1 +grids='" + dir_ + "/geoid.gtx'", wgsInput);
    ASSERT_EQ(expectedGrid.size(), points.size()) << (expectedGrid.empty() ? "" : expectedGrid[0]);
    ASSERT_EQ(back.size(), points.size());
    ASSERT_EQ(separations.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
      auto ref = peer::Numbers(expectedGrid[i]);
      EXPECT_NEAR(grid[i].east, ref[0], c.forwardTolerance) << expectedGrid[i];
      EXPECT_NEAR(grid[i].north, ref[1], c.forwardTolerance) << expectedGrid[i];
      auto wgs = peer::Numbers(back[i]);
      // 1e-9 degrees is about 0.1 mm on the ground.
      EXPECT_NEAR(wgs[0], points[i].longitude / kDeg, 1e-9) << back[i];
      EXPECT_NEAR(wgs[1], points[i].latitude / kDeg, 1e-9) << back[i];
      // N taken at the WGS 84 position, before the datum step.
      const double n = peer::Numbers(separations[i])[2] - points[i].ellipsoidalHeight;
      EXPECT_NEAR(grid[i].orthometricHeight, points[i].ellipsoidalHeight - n, 1e-4);

      // And back: grid to WGS 84 through our own inverse chain.
      GridPosition g = grid[i];
      // The adjustment was the last step on the way out, so it has to be the first one undone.
      if (c.adjust) {
        double point[2] = {g.north, g.east};
        GeodeticLibRemoveHorizontalAdjustment(s, point);
        g.north = point[0];
        g.east = point[1];
      }
      GeodeticPosition local{}, wgs84{};
      ASSERT_EQ(GeodeticLibFromGrid(s, &g, &local), 0);
      ASSERT_EQ(GeodeticLibToReference(s, &local, &wgs84), 0);
      EXPECT_NEAR(wgs84.latitude / kDeg, points[i].latitude / kDeg, 1e-9);
      EXPECT_NEAR(wgs84.longitude / kDeg, points[i].longitude / kDeg, 1e-9);
    }
    GeodeticLibCloseSystem(s);
  }

  std::string dir_;
};

std::string LocalEllipsoid() { return "+a=" + Num(kIntA) + " +b=" + Num(kIntB); }

std::string Tmerc() {
  return "+proj=tmerc " + LocalEllipsoid() + " +lat_0=47 +lon_0=8 +k_0=0.9996 +x_0=0 +y_0=0";
}
std::vector<uint8_t> TmercBlock() { return ProjectionBlock({47 * kDeg, 8 * kDeg, 0, 0, 0.9996}); }

std::string Lcc() {
  return "+proj=lcc " + LocalEllipsoid() + " +lat_0=46.5 +lon_0=3 +lat_1=44 +lat_2=49 +x_0=0 +y_0=0";
}
std::vector<uint8_t> LccBlock() {
  std::vector<uint8_t> tail = Doubles({44 * kDeg, 49 * kDeg});
  tail.insert(tail.begin(), 2);
  return ProjectionBlock({46.5 * kDeg, 3 * kDeg, 0, 0, 1.0}, tail);
}

// Oblique and double stereographic share their parameters and the block below. Only the PROJ name
// and the library's projection type, 9 or 18, tell them apart.
std::string Stere(const char* kind) {
  return std::string("+proj=") + kind + " " + LocalEllipsoid() + " +lat_0=47.5 +lon_0=8 +k_0=0.9999 +x_0=0 +y_0=0";
}
std::vector<uint8_t> StereBlock() { return ProjectionBlock({47.5 * kDeg, 8 * kDeg, 0, 0, 0.9999}); }

std::string Omerc() {
  return "+proj=omerc " + LocalEllipsoid() + " +lat_0=47 +lonc=8 +alpha=35 +k_0=0.9999 +x_0=0 +y_0=0";
}
std::vector<uint8_t> OmercBlock() {
  std::vector<uint8_t> tail = Doubles({35 * kDeg});
  // Three single bytes go before the azimuth, which puts that double at byte 53 and makes the
  // block 61 bytes long.
  tail.insert(tail.begin(), {0, 1, 1});
  return ProjectionBlock({47 * kDeg, 8 * kDeg, 0, 0, 0.9999}, tail);
}

TEST_F(Agreement, ChainsAgreeWithProjPipelines) {
  REQUIRE_TOOL("cct");
  const double f = (kIntA - kIntB) / kIntA;
  // da and df are WGS 84 minus local, about -251 m and -1.42e-5, because PROJ's forward direction
  // runs from the local datum to WGS 84.
  const std::string molodensky = "+proj=molodensky " + LocalEllipsoid() + " +dx=-87 +dy=-98 +dz=-121 +da=" +
                                 Num(kWgsA - kIntA) + " +df=" + Num(kWgsF - f);
  const double rx = 0.35, ry = -0.22, rz = 0.9, ppm = 2.4;
  // The block takes rotations in radians and the scale as a factor, 1.0000024 for 2.4 ppm, while
  // the PROJ text below takes arc-seconds and ppm.
  const std::vector<uint8_t> helmertBlock =
      Doubles({-89.5, -93.8, -123.1, rx * kArcSecond, ry * kArcSecond, rz * kArcSecond, 1 + ppm * 1e-6});
  // The string has no "+proj=pipeline" of its own because Run puts it behind a "+step" of a larger
  // pipeline. The coordinate_frame convention fixes the sign of the rotations; the other
  // convention would reverse them.
  const std::string helmert = "+proj=cart " + LocalEllipsoid() +
                              " +step +proj=helmert +x=-89.5 +y=-93.8 +z=-123.1 +rx=" + Num(rx) + " +ry=" + Num(ry) +
                              " +rz=" + Num(rz) + " +s=" + Num(ppm) +
                              " +exact +convention=coordinate_frame +step +inv +proj=cart +a=6378137 +b=6356752.3142";
  const std::string shifts = "+proj=hgridshift +grids='" + dir_ + "/shift.gsb'";
  // The latitude file comes first and the longitude file second, 14 bytes each with the closing
  // zero. PROJ finds both shifts in the single file shift.gsb.
  const std::vector<uint8_t> shiftNames = {'s', 'h', 'i', 'f', 't', '_', 'l', 'a', 't', '.', 'g', 'r', 'd', 0,
                                           's', 'h', 'i', 'f', 't', '_', 'l', 'o', 'n', '.', 'g', 'r', 'd', 0};
  const Chain chains[] = {
      {"none, transverse Mercator", 0, {}, "", 14, TmercBlock(), Tmerc()},
      {"Molodensky, transverse Mercator, adjustment", 1, Doubles({-87, -98, -121}), molodensky, 14, TmercBlock(), Tmerc(), true, 0.01},
      {"seven parameters, Lambert", 3, helmertBlock, helmert, 4, LccBlock(), Lcc()},
      {"shift grids, Lambert, adjustment", 4, shiftNames, shifts, 4, LccBlock(), Lcc(), true},
      {"seven parameters, transverse Mercator", 3, helmertBlock, helmert, 14, TmercBlock(), Tmerc()},
      {"none, oblique stereographic", 0, {}, "", 9, StereBlock(), Stere("stere")},
      {"seven parameters, double stereographic, adjustment", 3, helmertBlock, helmert, 18, StereBlock(), Stere("sterea"), true},
      {"shift grids, Hotine", 4, shiftNames, shifts, 8, OmercBlock(), Omerc()},
  };
  for (const Chain& c : chains) Run(c);
}

}  // namespace
