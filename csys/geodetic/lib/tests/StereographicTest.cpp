// Stereographic projections (types 9, 11, 18): edge cases, the EPSG Guidance Note 7-2
// examples and sweeps against PROJ's stere and sterea.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/tests/PeerTools.h"
#include "csys/geodetic/lib/tests/ProjectionHarness.h"

namespace {

using projtest::Block;
using projtest::kDeg;
using projtest::Num;

constexpr double kWgsA = 6378137.0, kWgsB = 6378137.0 * (1 - 1 / 298.257223563);
// EPSG's degree as its registry stores it: -90 of them lie 1.6e-15 radian short of the pole.
constexpr double kEpsgDegree = 0.017453292519943278;
constexpr double kBesselA = 6377397.155, kBesselB = 6377397.155 * (1 - 1 / 299.15281);

double Dms(double d, double m, double s) { return d + m / 60 + s / 3600; }

class Stereographic : public projtest::Harness {};

TEST_F(Stereographic, PolarVariantsAAndB) {
  // Variant A, scale at the pole (UPS North): 73 N, 44 E -> E 3320416.75, N 632668.43.
  ASSERT_EQ(Make(kWgsA, kWgsB, 11, Block({90 * kDeg, 0, 2000000, 2000000, 0.994})), 0);
  double n, e, lat, lon;
  ASSERT_EQ(Forward(73, 44, &n, &e), 0);
  EXPECT_NEAR(e + 2000000, 3320416.75, 0.01);
  EXPECT_NEAR(n + 2000000, 632668.43, 0.01);
  ASSERT_EQ(Inverse(n, e, &lat, &lon), 0);
  EXPECT_NEAR(lat, 73, 1e-11);
  EXPECT_NEAR(lon, 44, 1e-11);
  EXPECT_NEAR(Scale(89.99999, 0), 0.994, 1e-9);
  // The south pole: the south byte is set and the pole itself maps to (0, 0).
  ASSERT_EQ(Make(kWgsA, kWgsB, 11, Block({-90 * kDeg, 0, 2000000, 2000000, 0.994})), 0);
  EXPECT_EQ(*static_cast<uint8_t*>(GeodeticLibGetProjectionParameter(system_, 5)), 1);
  ASSERT_EQ(Forward(-90, 0, &n, &e), 0);
  EXPECT_NEAR(n, 0, 1e-9);
  EXPECT_NEAR(e, 0, 1e-9);
  // Variant B, latitude of true scale 71 S: 75 S, 120 E -> E 7255380.79, N 7053389.56.
  ASSERT_EQ(Make(kWgsA, kWgsB, 11, Block({-71 * kDeg, 70 * kDeg, 6000000, 6000000, 1})), 0);
  ASSERT_EQ(Forward(-75, 120, &n, &e), 0);
  EXPECT_NEAR(e + 6000000, 7255380.79, 0.01);
  EXPECT_NEAR(n + 6000000, 7053389.56, 0.01);
  EXPECT_NEAR(Scale(-71, 100), 1.0, 1e-12);
  // North pole: north 0 and east > 0 lie at lambda0 + 90 degrees.
  ASSERT_EQ(Make(kWgsA, kWgsB, 11, Block({90 * kDeg, 10 * kDeg, 0, 0, 0.994})), 0);
  ASSERT_EQ(Inverse(0, 1000, &lat, &lon), 0);
  EXPECT_NEAR(lon, 100, 1e-12);
}

TEST_F(Stereographic, DoubleStereographicRdNew) {
  // RD New: 53 N, 6 E -> E 196105.283, N 557057.739.
  const double phi0 = Dms(52, 9, 22.178), lambda0 = Dms(5, 23, 15.5);
  ASSERT_EQ(Make(kBesselA, kBesselB, 18, Block({phi0 * kDeg, lambda0 * kDeg, 463000, 155000, 0.9999079})), 0);
  double n, e, lat, lon;
  ASSERT_EQ(Forward(53, 6, &n, &e), 0);
  EXPECT_NEAR(e + 155000, 196105.283, 0.001);
  EXPECT_NEAR(n + 463000, 557057.739, 0.001);
  ASSERT_EQ(Inverse(n, e, &lat, &lon), 0);
  EXPECT_NEAR(lat, 53, 1e-11);
  EXPECT_NEAR(lon, 6, 1e-11);
  EXPECT_NEAR(Scale(phi0, lambda0), 0.9999079, 1e-12);
  // The origin itself, where the formulas would divide 0 by 0.
  ASSERT_EQ(Inverse(0, 0, &lat, &lon), 0);
  EXPECT_NEAR(lat, phi0, 1e-12);
  EXPECT_NEAR(lon, lambda0, 1e-12);
  // West of the central meridian stays west.
  ASSERT_EQ(Inverse(1000, -20000, &lat, &lon), 0);
  EXPECT_LT(lon, lambda0);
  // A grid point that is not a number never settles.
  EXPECT_EQ(Inverse(NAN, 100, &lat, &lon), geocode::kDoubleStereographicNoConvergence);
  EXPECT_EQ(Ops().release(Slot()), 0);
  EXPECT_EQ(Ops().release(Slot()), -3104);
  EXPECT_EQ(Ops().release(5), -3103);
}

TEST_F(Stereographic, ObliqueOnTheConformalLatitudeEdges) {
  ASSERT_EQ(Make(kWgsA, kWgsB, 9, Block({46 * kDeg, 7 * kDeg, 0, 0, 0.9999})), 0);
  double n, e, lat, lon;
  ASSERT_EQ(Forward(46, 7, &n, &e), 0);
  EXPECT_NEAR(n, 0, 1e-9);
  EXPECT_NEAR(e, 0, 1e-9);
  ASSERT_EQ(Inverse(0, 0, &lat, &lon), 0);
  EXPECT_NEAR(lat, 46, 1e-12);
  EXPECT_NEAR(lon, 7, 1e-12);
}

TEST_F(Stereographic, SweepsAgreeWithProj) {
  REQUIRE_TOOL("cct");
  struct Case {
    const char* name;
    int16_t type;
    std::vector<uint8_t> block;
    std::string proj;
    double lat0, lon0;
  } cases[] = {
      {"oblique, conformal latitude", 9, Block({46 * kDeg, 7 * kDeg, 0, 0, 0.9999}),
       "+proj=stere +lat_0=46 +lon_0=7 +k_0=0.9999", 46, 7},
      {"double", 18, Block({46 * kDeg, 7 * kDeg, 0, 0, 0.9999}), "+proj=sterea +lat_0=46 +lon_0=7 +k_0=0.9999", 46, 7},
      {"polar at the pole", 11, Block({90 * kDeg, -45 * kDeg, 0, 0, 0.994}),
       "+proj=stere +lat_0=90 +lon_0=-45 +k_0=0.994", 78, -45},
      {"polar, latitude of true scale", 11, Block({-71 * kDeg, 70 * kDeg, 0, 0, 1}),
       "+proj=stere +lat_0=-90 +lat_ts=-71 +lon_0=70", -76, 70},
      // Origins a few units in the last place off the pole (the Ross Sea zone's parameters) and
      // the oblique formulas at a pole, where both take their polar limits.
      {"polar, south pole in EPSG degrees", 11, Block({-90 * kEpsgDegree, 180 * kEpsgDegree, 0, 0, 0.994}),
       "+proj=stere +lat_0=-90 +lon_0=180 +k_0=0.994", -80, 180},
      {"polar, true scale at the north pole in EPSG degrees", 11, Block({90 * kEpsgDegree, 0, 0, 0, 1}),
       "+proj=stere +lat_0=90 +lat_ts=90 +lon_0=0", 80, 0},
      {"oblique at the south pole", 9, Block({-90 * kDeg, 180 * kDeg, 0, 0, 0.994}),
       "+proj=stere +lat_0=-90 +lon_0=180 +k_0=0.994", -80, 180},
      {"oblique at the north pole in EPSG degrees", 9, Block({90 * kEpsgDegree, -45 * kDeg, 0, 0, 0.994}),
       "+proj=stere +lat_0=90 +lon_0=-45 +k_0=0.994", 82, -45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Make(kWgsA, kWgsB, c.type, c.block), 0);
    std::string input;
    std::vector<std::pair<double, double>> points;
    for (double dLat = -8; dLat <= 8; dLat += 1.9)
      for (double dLon = -10; dLon <= 10; dLon += 2.3) {
        const double lat = std::fmax(-89.9, std::fmin(89.9, c.lat0 + dLat));
        points.push_back({lat, c.lon0 + dLon});
        input += Num(c.lon0 + dLon) + " " + Num(lat) + " 0 0\n";
      }
    auto out = peer::Run("cct -d 10 " + c.proj + " +a=" + Num(kWgsA) + " +b=" + Num(kWgsB), input);
    ASSERT_EQ(out.size(), points.size()) << (out.empty() ? "" : out[0]);
    for (size_t i = 0; i < points.size(); ++i) {
      auto ref = peer::Numbers(out[i]);
      double n, e, lat, lon;
      ASSERT_EQ(Forward(points[i].first, points[i].second, &n, &e), 0);
      EXPECT_NEAR(e, ref[0], 1e-4) << out[i];
      EXPECT_NEAR(n, ref[1], 1e-4) << out[i];
      ASSERT_EQ(Inverse(n, e, &lat, &lon), 0);
      EXPECT_NEAR(lat, points[i].first, 1e-11);
      EXPECT_NEAR(std::remainder(lon - points[i].second, 360.0), 0.0, 1e-11);
    }
  }
}

}  // namespace
