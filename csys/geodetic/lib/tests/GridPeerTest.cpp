// Geocentric conversions and grid interpolation against PROJ and GeographicLib.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "csys/geodetic/lib/GeodeticLib.h"
#include "csys/geodetic/lib/GridFile.h"
#include "csys/geodetic/lib/tests/GridFixture.h"
#include "csys/geodetic/lib/tests/PeerTools.h"
#include "platform/testing/TestSupport.h"

#ifdef MARVEK_HAVE_GEOGRAPHICLIB
#include <GeographicLib/Geoid.hpp>
#endif

namespace {

constexpr double kDeg = M_PI / 180.0;
// Semi-axes in metres. CartConvert takes a flattening in place of kB, so the test derives it as
// (kA - kB) / kA, about 0.00335281, and both sides work on the same ellipsoid.
constexpr double kA = 6378137.0;
constexpr double kB = 6356752.3142;

// Plain decimals: GeographicLib's tools read "e" in "1e-9" as a hemisphere letter.
std::string Fixed(double v) {
  // With 17 decimals 1e-9 comes out as 0.00000000100000000. Coordinates of seven integer digits
  // need at most 26 characters, and snprintf would cut a longer number rather than overrun the
  // buffer.
  char b[64];
  std::snprintf(b, sizeof b, "%.17f", v);
  return b;
}

// Angles in degrees, height in metres; the library calls take radians, so each use multiplies by
// kDeg.
struct Geo {
  double lat, lon, h;
};

std::vector<Geo> GeocentricCases() {
  // 18 latitudes, 4 heights and 4 longitudes give 288 cases, crowded near the equator and the
  // poles.
  std::vector<Geo> cases;
  for (double lat : {0.0, 1e-9, -1e-9, 1e-7, 1e-5, 0.001, -0.001, 0.5, 12.3, -33.9, 45.0, -45.0,
                     60.5, 89.0, -89.99, 89.999999, 90.0, -90.0})
    for (double h : {-120.0, 0.0, 1834.25, 40000.0})
      for (double lon : {0.0, 7.5, -123.4, 179.9})
        cases.push_back({lat, lon, h});
  return cases;
}

TEST(GeocentricPeer, BothDirectionsAgreeWithCartConvert) {
  REQUIRE_TOOL("CartConvert");
  const std::string ellipsoid = "-e 6378137 " + Fixed((kA - kB) / kA) + " -p 9";
  const auto cases = GeocentricCases();
  std::string forward, reverse;
  std::vector<std::array<double, 3>> xyz;
  // Both input texts are built first, so each direction needs one CartConvert run, and line i of
  // its output belongs to case i.
  for (const Geo& g : cases) {
    forward += Fixed(g.lat) + " " + Fixed(g.lon) + " " + Fixed(g.h) + "\n";
    GeodeticPosition p{g.lat * kDeg, g.lon * kDeg, g.h, 0, 1, 0};
    double x, y, z;
    ASSERT_EQ(GeodeticToCartesian(kA, kB, &p, &x, &y, &z), 0);
    xyz.push_back({x, y, z});
    reverse += Fixed(x) + " " + Fixed(y) + " " + Fixed(z) + "\n";
  }
  auto out = peer::Run("CartConvert " + ellipsoid, forward);
  auto back = peer::Run("CartConvert -r " + ellipsoid, reverse);
  ASSERT_EQ(out.size(), cases.size());
  ASSERT_EQ(back.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(forward.substr(0, 0) + Fixed(cases[i].lat) + " " + Fixed(cases[i].lon) + " " +
                 Fixed(cases[i].h));
    auto ref = peer::Numbers(out[i]);
    ASSERT_EQ(ref.size(), 3u) << out[i];
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(xyz[i][k], ref[k], 1e-4);

    GeodeticPosition p{};
    // The reverse check starts from the library's own x, y, z, the same values sent to CartConvert
    // -r, so both sides invert the same point.
    ASSERT_EQ(CartesianToGeodetic(kA, kB, xyz[i][0], xyz[i][1], xyz[i][2], &p), 0);
    auto geo = peer::Numbers(back[i]);
    ASSERT_EQ(geo.size(), 3u) << back[i];
    // 1e-9 degree of latitude is about 0.1 mm on the ground, in line with the 1e-4 metre
    // tolerances.
    EXPECT_NEAR(p.latitude / kDeg, geo[0], 1e-9);
    // Longitude is undefined at the poles, so it is compared only off them; 89.999999 still
    // counts.
    if (std::fabs(geo[0]) < 90.0) {
      // The remainder drops whole turns: 180 against -180 differs by 360, which becomes 0.
      EXPECT_NEAR(std::remainder(p.longitude / kDeg - geo[1], 360.0), 0.0, 1e-9);
    }
    EXPECT_NEAR(p.ellipsoidalHeight, geo[2], 1e-4);
    // The input itself is recovered too, near the equator included.
    EXPECT_NEAR(p.ellipsoidalHeight, cases[i].h, 1e-4);
  }
}

class GridPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    GeodeticLibInit();
    system_ = GeodeticLibCreateSystem(1, kA, kB);
    dir_ = marvek::testing::MakeTempSubdir("twins").string();
    const char* dirs[] = {dir_.c_str()};
    GeodeticLibSetGridSearchPath(dirs, 1);
  }
  void TearDown() override { GeodeticLibCleanup(); }

  int16_t Open(const std::string& name) {
    // An empty file part leaves just the name and its zero byte, 10 bytes for "synth.grd", so the
    // grid has to come from the search path set in SetUp.
    block_ = gridtest::Block(name, "");
    return open_grid(system_, block_.data(), block_.size(), nullptr);
  }

  int16_t system_ = -1;
  std::string dir_;
  std::vector<uint8_t> block_;
};

// Points over the grid, on nodes and cell edges as well as inside cells.
std::vector<std::pair<double, double>> PointsOver(double south, double west, double spacing,
                                                  int rows, int columns, int count) {
  std::vector<std::pair<double, double>> points;
  const double north = south + (rows - 1) * spacing, east = west + (columns - 1) * spacing;
  // The fixed seed gives the same points on every run.
  unsigned state = 12345;
  auto next = [&state]() {
    state = state * 1103515245u + 12345u;
    // Dropping the low 8 bits of the 32-bit state leaves 24, so the result lies in [0, 1).
    return (state >> 8) / double(1u << 24);
  };
  points.push_back({south, west});
  points.push_back({north, east});
  // An exact interior node, row 3 and column 5; the grid needs at least 4 rows and 6 columns to
  // contain it.
  points.push_back({south + 3 * spacing, west + 5 * spacing});
  for (int i = 0; i < count; ++i)
    points.push_back({south + (north - south) * next(), west + (east - west) * next()});
  return points;
}

TEST_F(GridPeer, BilinearAgreesWithVgridshiftOnTheGtxTwin) {
  REQUIRE_TOOL("cct");
  // These must match the options passed to MakeTwins below; they span 45 to 50 north and 5 to 11
  // east.
  const double south = 45.0, west = 5.0, spacing = 0.125;
  const int rows = 41, columns = 49;
  ASSERT_TRUE(peer::MakeTwins("geoid --out '" + dir_ + "/synth' --south 45 --west 5 --spacing 0.125 --rows 41 --columns 49"));
  int16_t g = Open("synth.grd");
  ASSERT_GE(g, 0);
  auto points = PointsOver(south, west, spacing, rows, columns, 400);
  std::string input;
  // cct reads longitude first. With z at 0 and a multiplier of 1, the third output column is the
  // interpolated grid value itself.
  for (auto& [lat, lon] : points) input += Fixed(lon) + " " + Fixed(lat) + " 0 0\n";
  auto out = peer::Run("cct -d 9 +proj=vgridshift +grids='" + dir_ + "/synth.gtx' +multiplier=1", input);
  ASSERT_EQ(out.size(), points.size()) << (out.empty() ? "" : out[0]);
  for (size_t i = 0; i < points.size(); ++i) {
    auto ref = peer::Numbers(out[i]);
    ASSERT_GE(ref.size(), 3u) << out[i];
    GeodeticPosition p{points[i].first * kDeg, points[i].second * kDeg, 0, 0, 0, 0};
    double v = 0;
    ASSERT_EQ(interpolate_grid(g, &p, &v), 0);
    EXPECT_NEAR(v, ref[2], 1e-9) << points[i].first << " " << points[i].second;
  }
}

#ifdef MARVEK_HAVE_GEOGRAPHICLIB
TEST_F(GridPeer, BilinearAgreesWithGeoidOnThePgmTwin) {
  ASSERT_TRUE(peer::MakeTwins("geoid --global --spacing 1 --out '" + dir_ + "/world'"));
  // The false selects bilinear interpolation; the default is cubic and would not match.
  GeographicLib::Geoid geoid("world", dir_, false);
  int16_t g = Open("world.grd");
  ASSERT_GE(g, 0);
  auto points = PointsOver(-90, 0, 1, 181, 361, 600);
  // Longitudes below 0 and in the last column test wrapping: -0.25 and 359.75 are the same
  // meridian.
  for (double lon : {-179.5, -0.25, 359.75}) points.push_back({12.5, lon});
  // These two fall inside the rows of cells that touch the poles.
  points.push_back({89.9, 10.3});
  points.push_back({-89.9, 200.7});
  for (auto& [lat, lon] : points) {
    GeodeticPosition p{lat * kDeg, lon * kDeg, 0, 0, 0, 0};
    double v = 0;
    ASSERT_EQ(interpolate_grid(g, &p, &v), 0) << lat << " " << lon;
    EXPECT_NEAR(v, geoid(lat, lon), 1e-9) << lat << " " << lon;
  }
}
#endif

}  // namespace
