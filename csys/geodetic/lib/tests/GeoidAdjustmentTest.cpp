// Geoid models and site adjustments: edge cases and agreement with PROJ.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "csys/geodetic/lib/Adjustments.h"
#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/GeodeticContext.h"
#include "csys/geodetic/lib/GeodeticLib.h"
#include "csys/geodetic/lib/tests/PeerTools.h"
#include "platform/testing/TestSupport.h"

namespace {

// The library takes angles in radians, while the tests and PROJ's cct work in degrees.
constexpr double kDeg = M_PI / 180.0;
constexpr double kA = 6378137.0, kB = 6356752.3142;

// Packs the values as raw 8-byte doubles in host byte order, the layout of the parameter blocks
// that the setters read. An empty list gives an empty block.
std::vector<uint8_t> Doubles(std::initializer_list<double> values) {
  std::vector<uint8_t> out(values.size() * 8);
  size_t i = 0;
  for (double v : values) std::memcpy(&out[8 * i++], &v, 8);
  return out;
}

std::string Num(double v) {
  char b[64];
  // 17 significant digits bring a double back unchanged, so PROJ computes with the same numbers as
  // the library.
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

class Geoids : public ::testing::Test {
 protected:
  void SetUp() override {
    GeodeticLibInit();
    system_ = GeodeticLibCreateSystem(1, kA, kB);
  }
  void TearDown() override { GeodeticLibCleanup(); }
  int16_t Set(int16_t type, const std::vector<uint8_t>& block) {
    // The bytes stay in the fixture, so the pointer handed to the library remains valid until the
    // next Set.
    block_ = block;
    return GeodeticLibSetGeoid(system_, type, block_.data(), block_.size());
  }
  // Looks the slot up on every call, so a test sees the state after its latest setter. The index
  // is not checked, which requires that SetUp obtained a system.
  const SystemSlot& Slot() { return geodetic::Context().systems[system_]; }
  int16_t Separation(double latDeg, double lonDeg, double* n) {
    GeodeticPosition p{latDeg * kDeg, lonDeg * kDeg, 0, 0, 0, 0};
    // Goes through the slot's own table of operations, as the model in force decides which
    // function runs. Both height flags of the position are 0, so a model has to manage with
    // latitude and longitude.
    return Slot().geoidOps.separation(Slot().geoidSlot, &p, n);
  }
  int16_t system_ = -1;
  std::vector<uint8_t> block_;
};

TEST_F(Geoids, NoneAndConstant) {
  // Starts at 5 so that the system without a geoid has to write its 0 rather than leave n alone.
  double n = 5;
  EXPECT_EQ(Separation(10, 20, &n), 0);
  EXPECT_EQ(n, 0.0);
  ASSERT_EQ(Set(3, Doubles({30.0})), 0);
  EXPECT_EQ(GeodeticLibGetGeoidType(system_), 3);
  EXPECT_EQ(Separation(-80, 170, &n), 0);
  EXPECT_EQ(n, 30.0);
  EXPECT_EQ(*static_cast<double*>(GeodeticLibGetGeoidParameter(system_, 9)), 30.0);
  // Slot 5 is refused with -2302 before the null position is looked at. Slot 3 is a valid number
  // that holds nothing, hence the different code -2303 on release.
  EXPECT_EQ(Slot().geoidOps.separation(5, nullptr, &n), -2302);
  EXPECT_EQ(Slot().geoidOps.release(5), -2302);
  EXPECT_EQ(Slot().geoidOps.release(3), -2303);
  EXPECT_EQ(Set(3, Doubles({}) ), geocode::kBlockEnd);
}

TEST_F(Geoids, SitePlaneGivesThirtyLessTheRiseOfTheSurface) {
  const double lat0 = 47.5 * kDeg, lon0 = 8.25 * kDeg;
  GeodeticPosition origin{lat0, lon0, 0, 0, 1, 0};
  double x0, y0, z0;
  GeodeticToCartesian(kA, kB, &origin, &x0, &y0, &z0);
  // The block holds the geocentric origin, a constant, two tilt angles and a scale. The constant
  // counts with the opposite sign: -30 gives a separation of +30 at the origin.
  ASSERT_EQ(Set(2, Doubles({x0, y0, z0, -30.0, 0.0, 0.0, 1.0})), 0);
  double n = 0;
  ASSERT_EQ(Separation(47.5, 8.25, &n), 0);
  EXPECT_NEAR(n, 30.0, 1e-9);
  for (auto [dLat, dLon] : {std::pair{0.01, 0.0}, {0.0, -0.02}, {-0.05, 0.05}}) {
    GeodeticPosition p{lat0 + dLat * kDeg, lon0 + dLon * kDeg, 0, 0, 1, 0};
    double x, y, z;
    GeodeticToCartesian(kA, kB, &p, &x, &y, &z);
    // The ellipsoid normal at the origin. Its product with the offset is the point's height above
    // the tangent plane, negative away from the origin because the surface curves down. For 0.01
    // degrees north, about 1112 m, u is near -0.097 and the separation near 30.097.
    const double up[3] = {std::cos(lat0) * std::cos(lon0), std::cos(lat0) * std::sin(lon0), std::sin(lat0)};
    const double u = up[0] * (x - x0) + up[1] * (y - y0) + up[2] * (z - z0);
    ASSERT_EQ(Separation(47.5 + dLat, 8.25 + dLon, &n), 0);
    EXPECT_NEAR(n, 30.0 - u, 1e-9);
  }
}

TEST_F(Geoids, SitePlaneAgreesWithProjTopocentricAndAffine) {
  REQUIRE_TOOL("cct");
  const double p[7] = {4200000.0, 600000.0, 4700000.0, -31.2, 2.1e-5, -3.4e-5, 1.000002};
  ASSERT_EQ(Set(2, Doubles({p[0], p[1], p[2], p[3], p[4], p[5], p[6]})), 0);
  GeodeticPosition origin{};
  // The origin is given as geocentric coordinates, so its latitude and longitude are derived first
  // in order to place the test points around it.
  CartesianToGeodetic(kA, kB, p[0], p[1], p[2], &origin);
  // Unit normal of the tilted plane in east, north and up components. With both angles zero it is
  // (0, 0, 1), the untilted case of the test before.
  const double n1 = std::sin(p[5]), n2 = -std::sin(p[4]) * std::cos(p[5]), n3 = std::cos(p[4]) * std::cos(p[5]);
  // PROJ turns each point into geocentric and then into local east, north, up coordinates. The
  // affine step then forms -k (n . enu) - p[3] in its third row; the other rows are zeroed because
  // only the third result is compared.
  std::string pipeline = "+proj=pipeline +step +proj=cart +a=6378137 +b=6356752.3142"
                         " +step +proj=topocentric +a=6378137 +b=6356752.3142 +X_0=" + Num(p[0]) + " +Y_0=" + Num(p[1]) +
                         " +Z_0=" + Num(p[2]) + " +step +proj=affine +s11=0 +s12=0 +s13=0 +s21=0 +s22=0 +s23=0 +s31=" +
                         Num(-n1 * p[6]) + " +s32=" + Num(-n2 * p[6]) + " +s33=" + Num(-n3 * p[6]) + " +zoff=" + Num(-p[3]);
  std::string input;
  std::vector<std::pair<double, double>> points;
  for (double dLat : {-0.2, 0.0, 0.07, 0.3})
    for (double dLon : {-0.3, 0.0, 0.11, 0.25}) {
      points.push_back({origin.latitude / kDeg + dLat, origin.longitude / kDeg + dLon});
      // cct reads longitude before latitude, the reverse of the order in points, followed by
      // height and time.
      input += Num(points.back().second) + " " + Num(points.back().first) + " 0 0\n";
    }
  auto out = peer::Run("cct -d 12 " + pipeline, input);
  // If cct fails it prints a message instead of the points, so the first line of its output is
  // shown.
  ASSERT_EQ(out.size(), points.size()) << (out.empty() ? "" : out[0]);
  for (size_t i = 0; i < points.size(); ++i) {
    auto ref = peer::Numbers(out[i]);
    ASSERT_GE(ref.size(), 3u) << out[i];
    double n;
    ASSERT_EQ(Separation(points[i].first, points[i].second, &n), 0);
    EXPECT_NEAR(n, ref[2], 1e-4) << out[i];
  }
}

TEST_F(Geoids, GridGeoidAgreesWithVgridshiftAndFailsOutside) {
  REQUIRE_TOOL("cct");
  std::string dir = marvek::testing::MakeTempSubdir("geoid").string();
  // The same grid is needed twice, as g.grd for the library and g.gtx for PROJ. 33 rows and 65
  // columns at 0.0625 degrees span 2 by 4 degrees: latitude 44 to 46, longitude 6 to 10.
  ASSERT_TRUE(peer::MakeTwins("geoid --out '" + dir + "/g' --south 44 --west 6 --spacing 0.0625 --rows 33 --columns 65"));
  const char* dirs[] = {dir.c_str()};
  GeodeticLibSetGridSearchPath(dirs, 1);
  // The block is just the file name with its terminator, looked up through the search path set
  // above.
  ASSERT_EQ(Set(1, {'g', '.', 'g', 'r', 'd', 0}), 0);
  EXPECT_STREQ(static_cast<char*>(GeodeticLibGetGeoidParameter(system_, 1)), "g.grd");
  double n = 77;
  // Latitude 43.9 lies just south of the grid. The call must fail and leave n at 77, not return a
  // zero separation.
  EXPECT_EQ(Separation(43.9, 7, &n), geocode::kGridOutside);
  EXPECT_EQ(n, 77);
  std::string input;
  std::vector<std::pair<double, double>> points;
  // PROJ refuses the south-west node itself, so the table starts beside it.
  for (int i = 1; i < 200; ++i) {
    // 37 and 91 share no factor with 200, so each latitude and longitude step from 1 to 199 occurs
    // once, scattered over the grid. For i = 1 the point is 44.37, 7.82.
    points.push_back({44.0 + 2.0 * ((i * 37) % 200) / 200.0, 6.0 + 4.0 * ((i * 91) % 200) / 200.0});
    input += Num(points.back().second) + " " + Num(points.back().first) + " 0 0\n";
  }
  // Without the multiplier PROJ would subtract the grid value. With 1, and an input height of 0,
  // the third number is the separation itself.
  auto out = peer::Run("cct -d 12 +proj=vgridshift +multiplier=1 +grids='" + dir + "/g.gtx'", input);
  ASSERT_EQ(out.size(), points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    ASSERT_EQ(Separation(points[i].first, points[i].second, &n), 0);
    EXPECT_NEAR(n, peer::Numbers(out[i])[2], 1e-9);
  }
  // Written with embedded grids, the block carries the grid file.
  const SystemSlot& s = Slot();
  // With 1 the size is that of the name alone, five characters and a terminator, the same 6 bytes
  // given to Set.
  EXPECT_EQ(s.geoidOps.block_size(s.geoidSlot, 1), 6);
  EXPECT_GT(s.geoidOps.block_size(s.geoidSlot, 0), 146);
}

// ---- adjustments ---------------------------------------------------------------------------

// A projection table whose only operation gives a false northing and easting, standing in for a
// real projection when origins are made relative.
double g_falseOrigin[2] = {2000000.0, 500000.0};
// Parameter 2 is the false northing and 3 the false easting. The values sit in a global because
// the caller receives their address, which must outlive the call.
void* StubParameter(int16_t, int16_t number) {
  return number == 2 ? &g_falseOrigin[0] : number == 3 ? &g_falseOrigin[1] : nullptr;
}

class Adjustments : public Geoids {};

TEST_F(Adjustments, HorizontalIdentityRoundTripAndRelativeOrigin) {
  // Block order: origin north, origin east, shift north, shift east, rotation, scale. Zeros with
  // scale 1 must return the point bit for bit.
  ASSERT_EQ(GeodeticLibSetHorizontalAdjustment(system_, Doubles({0, 0, 0, 0, 0, 1}).data(), 48), 0);
  double point[2] = {1234.5, -987.25};
  apply_horizontal_adjustment(Slot().horizontalSlot, point);
  EXPECT_EQ(point[0], 1234.5);
  EXPECT_EQ(point[1], -987.25);

  // A rotation of -2.9 rad and a scale of 0.5 are far from the small values usual in practice, so
  // the round trip holds only if the inverse is not a small-angle approximation.
  for (double r : {0.3, -2.9}) {
    for (double k : {1.0002, 0.5}) {
      ASSERT_EQ(GeodeticLibSetHorizontalAdjustment(system_, Doubles({120, -40, 3.5, -7.25, r, k}).data(), 48), 0);
      double p[2] = {5321.0, 812.5};
      apply_horizontal_adjustment(Slot().horizontalSlot, p);
      remove_horizontal_adjustment(Slot().horizontalSlot, p);
      EXPECT_NEAR(p[0], 5321.0, 1e-9);
      EXPECT_NEAR(p[1], 812.5, 1e-9);
    }
  }

  // With a projection, a version 1.1 block holds full origins; the slot keeps them relative.
  geodetic::Context().systems[system_].projectionOps.parameter_address = StubParameter;
  std::vector<uint8_t> block = Doubles({2000100.0, 500050.0, 1, 2, 0.001, 1.00001});
  ASSERT_EQ(GeodeticLibSetHorizontalAdjustment(system_, block.data(), block.size()), 0);
  // 2000100 - 2000000 = 100 north and 500050 - 500000 = 50 east. The getter and the writer add the
  // false origin back, so the written block equals the one read.
  EXPECT_EQ(geodetic::Pools().horizontal[Slot().horizontalSlot].n0, 100.0);
  EXPECT_EQ(geodetic::Pools().horizontal[Slot().horizontalSlot].e0, 50.0);
  EXPECT_EQ(GeodeticLibGetHorizontalOriginNorth(system_), 2000100.0);
  std::vector<uint8_t> written(48);
  ASSERT_EQ(write_horizontal_adjustment(Slot().horizontalSlot, written.data()), 0);
  EXPECT_EQ(written, block);
  // A version 1.0 block already holds the relative origin.
  geodetic::Context().systems[system_].version = 1.0;
  block = Doubles({100.0, 50.0, 1, 2, 0.001, 1.00001});
  // The vertical block has five values, so only the first 40 of these 48 bytes are passed. The
  // origin 100 is stored as it stands, yet the getter still adds the false northing and reports
  // 2000100.
  ASSERT_EQ(GeodeticLibSetVerticalAdjustment(system_, block.data(), 40), 0);
  EXPECT_EQ(geodetic::Pools().vertical[Slot().verticalSlot].n0, 100.0);
  EXPECT_EQ(GeodeticLibGetVerticalOriginNorth(system_), 2000100.0);
  // The stub leaves the slot before TearDown runs the cleanup.
  geodetic::Context().systems[system_].projectionOps.parameter_address = nullptr;
}

TEST_F(Adjustments, VerticalConstantAndSlopes) {
  ASSERT_EQ(GeodeticLibSetVerticalAdjustment(system_, Doubles({0, 0, 0.5, 0, 0}).data(), 40), 0);
  GridPosition g{100, 200, 0, 10.0, 0, 0, 1};
  apply_vertical_adjustment(Slot().verticalSlot, &g);
  EXPECT_EQ(g.orthometricHeight, 10.5);
  remove_vertical_adjustment(Slot().verticalSlot, &g);
  EXPECT_EQ(g.orthometricHeight, 10.0);
  ASSERT_EQ(GeodeticLibSetVerticalAdjustment(system_, Doubles({50, 60, 0.25, 1e-4, -2e-4}).data(), 40), 0);
  apply_vertical_adjustment(Slot().verticalSlot, &g);
  // The slopes work on the distance from the origin, 100 - 50 = 50 north and 200 - 60 = 140 east:
  // 10 + 0.25 + 0.005 - 0.028 = 10.227.
  EXPECT_NEAR(g.orthometricHeight, 10.0 + 0.25 + 1e-4 * 50 - 2e-4 * 140, 1e-12);
  EXPECT_EQ(GeodeticLibSetVerticalAdjustment(system_, Doubles({1, 2}).data(), 16), geocode::kBlockEnd);
}

TEST_F(Adjustments, AdjustmentsAgreeWithProjAffine) {
  REQUIRE_TOOL("cct");
  const double n0 = 1200, e0 = -300, tn = 4.5, te = -2.25, r = 0.0123, k = 1.000037;
  const double c = 0.42, sn = 3e-5, se = -1.7e-5;
  ASSERT_EQ(GeodeticLibSetHorizontalAdjustment(system_, Doubles({n0, e0, tn, te, r, k}).data(), 48), 0);
  ASSERT_EQ(GeodeticLibSetVerticalAdjustment(system_, Doubles({n0, e0, c, sn, se}).data(), 40), 0);
  // The library turns and scales about the origin and then shifts, whereas PROJ's affine step
  // knows only one offset. The origin terms are therefore multiplied out into xoff and yoff.
  // Check: the origin itself, north 1200 and east -300, must go to 1204.5 and -302.25.
  const double kc = k * std::cos(r), ks = k * std::sin(r);
  // x is east, y north, z the orthometric height.
  std::string horizontal = "+proj=affine +s11=" + Num(kc) + " +s12=" + Num(ks) + " +s21=" + Num(-ks) +
                           " +s22=" + Num(kc) + " +xoff=" + Num(e0 + te - kc * e0 - ks * n0) +
                           " +yoff=" + Num(n0 + tn - kc * n0 + ks * e0);
  std::string vertical = "+proj=affine +s31=" + Num(se) + " +s32=" + Num(sn) + " +zoff=" + Num(c - sn * n0 - se * e0);
  std::string input;
  std::vector<GridPosition> points;
  for (double n : {-5000.0, 0.0, 1200.0, 73111.5})
    for (double e : {-800.0, 0.0, 45210.25}) {
      points.push_back({n, e, 0, 100.0, 0, 0, 1});
      input += Num(e) + " " + Num(n) + " 100 0\n";
    }
  auto h = peer::Run("cct -d 12 " + horizontal, input);
  auto v = peer::Run("cct -d 12 " + vertical, input);
  ASSERT_EQ(h.size(), points.size()) << (h.empty() ? "" : h[0]);
  ASSERT_EQ(v.size(), points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    double p[2] = {points[i].north, points[i].east};
    apply_horizontal_adjustment(Slot().horizontalSlot, p);
    auto ref = peer::Numbers(h[i]);
    // The indices cross over because PROJ returns east first while the library's point holds north
    // first.
    EXPECT_NEAR(p[0], ref[1], 1e-4);
    EXPECT_NEAR(p[1], ref[0], 1e-4);
    GridPosition g = points[i];
    apply_vertical_adjustment(Slot().verticalSlot, &g);
    EXPECT_NEAR(g.orthometricHeight, peer::Numbers(v[i])[2], 1e-4);
  }
}

TEST_F(Adjustments, SiteTransformationHeightsAndPool) {
  // Two groups of seven values, 14 doubles or 112 bytes. The height transformation's scale is the
  // last one, 0.999999.
  const std::vector<uint8_t> block = Doubles({1.5, -2.0, 0.75, 1e-6, -2e-6, 3e-6, 1.000004,  //
                                              0.5, 0.25, -0.5, 0, 0, 1e-6, 0.999999});
  ASSERT_EQ(GeodeticLibSetSiteTransformation(system_, block.data(), block.size()), 0);
  const int16_t slot = Slot().siteTransformationSlot;
  EXPECT_EQ(GeodeticLibGetHeightTransformationScale(system_), 0.999999);

  // Forward without an ellipsoidal height fails and leaves the position as it was.
  GeodeticPosition p{47 * kDeg, 8 * kDeg, 0, 400, 0, 1};
  GeodeticPosition before = p;
  EXPECT_EQ(forward_site_transformation(slot, &p), -2603);
  EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
  // The inverse moves the orthometric height first, then fails.
  EXPECT_EQ(inverse_site_transformation(slot, &p), -2603);
  EXPECT_NE(p.orthometricHeight, 400);
  EXPECT_EQ(p.latitude, before.latitude);

  // With both heights present the two directions must cancel out. 1e-14 rad is under a tenth of a
  // micrometre on the ground, in keeping with the 1e-7 m allowed for the heights.
  GeodeticPosition q{47 * kDeg, 8 * kDeg, 450, 400, 1, 1}, start = q;
  ASSERT_EQ(forward_site_transformation(slot, &q), 0);
  ASSERT_EQ(inverse_site_transformation(slot, &q), 0);
  EXPECT_NEAR(q.latitude, start.latitude, 1e-14);
  EXPECT_NEAR(q.longitude, start.longitude, 1e-14);
  EXPECT_NEAR(q.ellipsoidalHeight, start.ellipsoidalHeight, 1e-7);
  EXPECT_NEAR(q.orthometricHeight, start.orthometricHeight, 1e-7);

  std::vector<uint8_t> written(112);
  ASSERT_EQ(write_site_transformation(slot, written.data()), 0);
  EXPECT_EQ(written, block);
  // The system holds one of ten slots, so nine more reads fill the pool and the next one gets
  // -2601.
  for (int i = 1; i < 10; ++i) EXPECT_GE(read_site_transformation(system_, block.data(), block.size()), 0);
  EXPECT_EQ(read_site_transformation(system_, block.data(), block.size()), -2601);
  EXPECT_EQ(release_site_transformation(10), -2602);
  EXPECT_EQ(release_site_transformation(3), 0);
  EXPECT_EQ(release_site_transformation(3), -2605);
  // One byte short of 112. Slot 3 has just been freed, so the refusal comes from the block's
  // length and not from a full pool.
  EXPECT_EQ(read_site_transformation(system_, block.data(), 111), geocode::kBlockEnd);
  // The slots taken here belong to no system, so closing the systems would not free them.
  for (int16_t i = 0; i < 10; ++i)
    if (i != slot && i != 3) { EXPECT_EQ(release_site_transformation(i), 0); }
}

TEST_F(Adjustments, PoolsOfFive) {
  auto block = Doubles({0, 0, 0, 0, 0, 1});
  // Calls the reader directly rather than the setter, so the system does not refer to the slots.
  // They come out lowest first, 0 to 4.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(read_horizontal_adjustment(system_, block.data(), 48), i);
  EXPECT_EQ(read_horizontal_adjustment(system_, block.data(), 48), -2401);
  EXPECT_EQ(release_horizontal_adjustment(5), -2402);
  EXPECT_EQ(release_horizontal_adjustment(1), 0);
  // Slot 1 was released just above, and the writer reports that before touching the null target.
  EXPECT_EQ(write_horizontal_adjustment(1, nullptr), -2403);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(read_vertical_adjustment(system_, block.data(), 40), i);
  EXPECT_EQ(read_vertical_adjustment(system_, block.data(), 40), -2501);
  EXPECT_EQ(release_vertical_adjustment(-1), -2502);
  // An invalid system number gives a scale of 0.0, as this getter has no error code to return.
  EXPECT_EQ(GeodeticLibGetHorizontalScale(7), 0.0);
  // The slots belong to no system, so closing the systems would not free them.
  for (int i = 0; i < 5; ++i) {
    // Slot 1 is skipped for the horizontal pool because it is free already, and releasing it again
    // would not return 0.
    if (i != 1) { EXPECT_EQ(release_horizontal_adjustment(i), 0); }
    EXPECT_EQ(release_vertical_adjustment(i), 0);
  }
}

}  // namespace
