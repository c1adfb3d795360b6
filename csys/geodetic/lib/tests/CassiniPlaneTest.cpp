// Cassini-Soldner (type 2), the plane at an origin (type 10) and the local Cartesian plane
// (type 13): edges and codes, the EPSG Guidance Note 7-2 Cassini example, and sweeps against
// PROJ's cass (from the equator to 60 degrees), its cart + topocentric + affine pipelines and
// GeographicLib's CassiniSoldner.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "csys/geodetic/lib/Computations.h"
#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/tests/PeerTools.h"
#include "csys/geodetic/lib/tests/ProjectionHarness.h"
#include "csys/geodetic/lib/tests/ProjectionSweep.h"

#ifdef MARVEK_HAVE_GEOGRAPHICLIB
#include <GeographicLib/CassiniSoldner.hpp>
#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/LocalCartesian.hpp>
#endif

namespace {

using projtest::Block;
using projtest::kDeg;
using projtest::Num;

constexpr double kWgsA = 6378137.0, kWgsB = 6356752.3142;
// Clarke 1858 in Clarke's links, as the Trinidad example gives it.
constexpr double kLinksA = 31706587.88, kLinksRf = 294.2606764;
constexpr double kLinksB = kLinksA * (1 - 1 / kLinksRf);

double Dms(double d, double m, double s) { return d + m / 60 + s / 3600; }

class CassiniAndPlanes : public projtest::Harness {
 protected:
  GridPosition ForwardWithHeight(double latDeg, double lonDeg, double h, int16_t* code, uint8_t valid = 1) {
    GeodeticPosition p{latDeg * kDeg, lonDeg * kDeg, h, 0, valid, 0};
    GridPosition g{};
    *code = Ops().forward(Slot(), &p, &g);
    return g;
  }
};

TEST_F(CassiniAndPlanes, CassiniTrinidadExampleAndEdges) {
  // Trinidad 1903: 10 N, 62 W -> E 66644.94, N 82536.22 links (false origin 430000, 325000).
  const double phi0 = Dms(10, 26, 30), lambda0 = -Dms(61, 20, 0);
  ASSERT_EQ(Make(kLinksA, kLinksB, 2, Block({phi0 * kDeg, lambda0 * kDeg, 325000, 430000, 1})), 0);
  double n, e, lat, lon;
  ASSERT_EQ(Forward(10, -62, &n, &e), 0);
  EXPECT_NEAR(e + 430000, 66644.94, 0.01);
  EXPECT_NEAR(n + 325000, 82536.22, 0.01);
  // The inverse is that of the forward: back at the example point.
  ASSERT_EQ(Inverse(n, e, &lat, &lon), 0);
  EXPECT_NEAR(lat, 10, 1e-11);
  EXPECT_NEAR(lon, -62, 1e-11);
  ASSERT_EQ(Forward(phi0, lambda0, &n, &e), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(e, 0);
  // The footpoint latitude of the exact arc: the origin comes back.
  ASSERT_EQ(Inverse(0, 0, &lat, &lon), 0);
  EXPECT_NEAR(lat, phi0, 1e-12);
  EXPECT_NEAR(lon, lambda0, 1e-12);
  // No point scale, from the projection or the library.
  int16_t code = 0;
  EXPECT_EQ(Scale(10, -62, &code), 0.0);
  EXPECT_EQ(code, geocode::kNoPointScale);
  GeodeticPosition p{10 * kDeg, -62 * kDeg, 0, 0, 0, 0};
  double k = 1;
  EXPECT_EQ(GeodeticLibPointScale(system_, &p, &k), geocode::kNoPointScale);
  std::vector<uint8_t> written(50, 0xEE);
  ASSERT_EQ(Ops().write_block(Slot(), written.data(), 0), 0);
  EXPECT_EQ(written, block_);
  for (int16_t i = 1; i < 5; ++i) ASSERT_EQ(Ops().read_block(system_, block_.data(), block_.size()), i);
  EXPECT_EQ(Ops().read_block(system_, block_.data(), block_.size()), -701);
  for (int16_t i = 1; i < 5; ++i) ASSERT_EQ(Ops().release(i), 0);
  EXPECT_EQ(Ops().release(4), -704);
  EXPECT_EQ(Ops().release(5), -702);
}

TEST_F(CassiniAndPlanes, PlaneOriginHeightsBlockAndCodes) {
  // Origin 47 N, 8 E at h0 = 400 m, elevation 352 m; rotated by 0.3 and scaled by 1.0002.
  const std::vector<uint8_t> block =
      Block({47 * kDeg, 8 * kDeg, 1000, 2000, 1.0002}, {}, {0.3, 400.0, 352.0});
  ASSERT_EQ(Make(kWgsA, kWgsB, 10, block), 0);
  EXPECT_EQ(Ops().parameter_count(), 8);
  EXPECT_EQ(Ops().block_size(Slot(), 0), 74);
  std::vector<uint8_t> written(74, 0xEE);
  ASSERT_EQ(Ops().write_block(Slot(), written.data(), 0), 0);
  EXPECT_EQ(written, block);
  EXPECT_EQ(*static_cast<double*>(Ops().parameter_address(Slot(), 7)), 352.0);
  EXPECT_EQ(Ops().parameter_address(Slot(), 8), nullptr);
  // The origin at its own height: (0, 0), orthometric height the elevation. The origin north
  // and east are carried, not applied.
  int16_t code = 1;
  GridPosition g = ForwardWithHeight(47, 8, 400, &code);
  ASSERT_EQ(code, 0);
  EXPECT_NEAR(g.north, 0, 1e-9);
  EXPECT_NEAR(g.east, 0, 1e-9);
  EXPECT_EQ(g.ellipsoidalHeight, 400);
  EXPECT_EQ(g.orthometricHeight, 352);
  EXPECT_EQ(g.hasOrthometricHeight, 1);
  // Heights above the origin's carry over; the plane itself is that of the origin's height.
  GridPosition high = ForwardWithHeight(47.01, 8.02, 650, &code);
  ASSERT_EQ(code, 0);
  GridPosition low = ForwardWithHeight(47.01, 8.02, 400, &code);
  EXPECT_EQ(high.north, low.north);
  EXPECT_EQ(high.orthometricHeight, 602);
  // Without an ellipsoidal height there is nothing to convert.
  ForwardWithHeight(47, 8, 0, &code, 0);
  EXPECT_EQ(code, geocode::kNoEllipsoidalHeight);
  EXPECT_EQ(Scale(47.2, 8.3), 1.0002);
  // The inverse takes its heights from the grid's orthometric height, or marks none.
  GridPosition in{1500, -700, 0, 360, 0, 0, 1};
  GeodeticPosition out{};
  ASSERT_EQ(Ops().inverse(Slot(), &in, &out), 0);
  EXPECT_EQ(out.orthometricHeight, 360);
  EXPECT_EQ(out.ellipsoidalHeight, 408);
  EXPECT_EQ(out.hasEllipsoidalHeight, 1);
  in.hasOrthometricHeight = 0;
  ASSERT_EQ(Ops().inverse(Slot(), &in, &out), 0);
  EXPECT_EQ(out.hasEllipsoidalHeight, 0);
  EXPECT_EQ(out.hasOrthometricHeight, 0);
  EXPECT_EQ(Ops().release(Slot()), 0);
  EXPECT_EQ(Ops().release(Slot()), -1504);
  EXPECT_EQ(Ops().release(-1), -1502);
}

TEST_F(CassiniAndPlanes, LocalCartesianHeadEdgesAndCodes) {
  GeodeticPosition origin{47 * kDeg, 8 * kDeg, 400, 0, 1, 0};
  double x0, y0, z0;
  ASSERT_EQ(GeodeticToCartesian(kWgsA, kWgsB, &origin, &x0, &y0, &z0), 0);
  // All angles 0, scale 1: a point 1 m east of the origin at its height is 1 m east.
  const std::vector<uint8_t> block =
      Block({0, 0, 0, 0, 0}, {}, {x0, y0, z0, 5000, 8000, 100, 0, 0, 0, 1});
  ASSERT_EQ(Make(kWgsA, kWgsB, 13, block), 0);
  const double n = kWgsA / std::sqrt(1 - (1 - kWgsB * kWgsB / (kWgsA * kWgsA)) * std::pow(std::sin(47 * kDeg), 2));
  int16_t code = 1;
  GridPosition g = ForwardWithHeight(47, 8 + 1 / ((n + 400) * std::cos(47 * kDeg)) / kDeg, 400, &code);
  ASSERT_EQ(code, 0);
  EXPECT_NEAR(g.east, 5001, 1e-6);
  EXPECT_NEAR(g.north, 8000, 1e-6);
  // The head is written from the computed origin; parameters 4 and 14 are the one scale.
  EXPECT_EQ(Ops().block_size(Slot(), 0), 130);
  std::vector<uint8_t> written(130, 0xEE);
  ASSERT_EQ(Ops().write_block(Slot(), written.data(), 0), 0);
  double head[5];
  std::memcpy(head, written.data(), sizeof head);
  EXPECT_NEAR(head[0], 47 * kDeg, 1e-14);
  EXPECT_NEAR(head[1], 8 * kDeg, 1e-14);
  EXPECT_EQ(head[2], 0.0);
  EXPECT_EQ(head[3], 0.0);
  EXPECT_EQ(head[4], 1.0);
  EXPECT_TRUE(std::equal(written.begin() + 40, written.end(), block.begin() + 40));
  EXPECT_EQ(Ops().parameter_count(), 15);
  EXPECT_EQ(Ops().parameter_address(Slot(), 4), Ops().parameter_address(Slot(), 14));
  EXPECT_EQ(*static_cast<double*>(Ops().parameter_address(Slot(), 5)), x0);
  // The library answers for its point scale; a position without height cannot be converted.
  GeodeticPosition p{47.01 * kDeg, 8.01 * kDeg, 400, 0, 1, 0};
  double k = 0;
  EXPECT_EQ(Ops().point_scale(Slot(), &p, &k), geocode::kNumericPointScale);
  EXPECT_EQ(k, 1.0);
  ForwardWithHeight(47, 8, 0, &code, 0);
  EXPECT_EQ(code, geocode::kNoEllipsoidalHeight);
  EXPECT_EQ(Ops().release(Slot()), 0);
  EXPECT_EQ(Ops().release(Slot()), -1804);
  EXPECT_EQ(Ops().release(5), -1802);
  // A geocentric origin that is not a number has no geodetic position.
  EXPECT_EQ(Make(kWgsA, kWgsB, 13, Block({0, 0, 0, 0, 0}, {}, {NAN, 0, 0, 0, 0, 0, 0, 0, 0, 1})),
            geocode::kNoConvergence);
}

// The rotation of the three angles as the product of the elementary rotations about x (omega),
// y (phi) and z (kappa).
void Rotation(double omega, double phi, double kappa, double r[3][3]) {
  const double rx[3][3] = {{1, 0, 0}, {0, std::cos(omega), std::sin(omega)}, {0, -std::sin(omega), std::cos(omega)}};
  const double ry[3][3] = {{std::cos(phi), 0, -std::sin(phi)}, {0, 1, 0}, {std::sin(phi), 0, std::cos(phi)}};
  const double rz[3][3] = {{std::cos(kappa), std::sin(kappa), 0}, {-std::sin(kappa), std::cos(kappa), 0}, {0, 0, 1}};
  double t[3][3] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int m = 0; m < 3; ++m) t[i][j] += ry[i][m] * rx[m][j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = 0;
      for (int m = 0; m < 3; ++m) r[i][j] += rz[i][m] * t[m][j];
    }
}

TEST_F(CassiniAndPlanes, CassiniAgreesWithProjFromTheEquatorTo60Degrees) {
  REQUIRE_TOOL("cct");
  // The same series as PROJ's cass, with the meridian arc exact and the inverse that of the
  // forward: a degree around each origin, Soldner Berlin's on the Bessel ellipsoid among them,
  // the grid values agree within 0.01 mm and PROJ's go back to their positions within 1 um
  // (measured below 1 um both; with the arc's series cut after e^6, 0.75 mm at 60 degrees).
  const double besselA = 6377397.155, besselB = besselA * (1 - 1 / 299.1528128);
  const double berlinLat = Dms(52, 25, 7.1338), berlinLon = Dms(13, 37, 37.9332);
  const struct Case {
    const char* name;
    double a, b, lat0, lon0;
    std::string ellipsoid;
  } cases[] = {
      {"equator", kWgsA, kWgsB, 0.5, 10, " +a=6378137 +b=6356752.3142"},
      {"Trinidad", kWgsA, kWgsB, 10.4, -61.3, " +a=6378137 +b=6356752.3142"},
      {"30 N", kWgsA, kWgsB, 30, 31, " +a=6378137 +b=6356752.3142"},
      {"Soldner Berlin", besselA, besselB, berlinLat, berlinLon, " +ellps=bessel"},
      {"60 S", kWgsA, kWgsB, -60, -45, " +a=6378137 +b=6356752.3142"},
      {"60 N", kWgsA, kWgsB, 60, 25, " +a=6378137 +b=6356752.3142"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Make(c.a, c.b, 2, Block({c.lat0 * kDeg, c.lon0 * kDeg, 0, 0, 1})), 0);
    projtest::Sweep sweep{c.lat0, c.lon0, 1, 1,
                          "+proj=cass +lat_0=" + Num(c.lat0) + " +lon_0=" + Num(c.lon0) + c.ellipsoid, 1e-5, 1e-6};
    sweep.peerInverseTolerance = 1e-6;
    const projtest::SweepResult worst = projtest::RunSweep(*this, sweep);
    RecordProperty(std::string(c.name) + " grid", std::to_string(worst.grid));
    RecordProperty(std::string(c.name) + " closure", std::to_string(worst.closure));
    RecordProperty(std::string(c.name) + " inverse", std::to_string(worst.peerInverse));
  }
}

TEST_F(CassiniAndPlanes, SweepsAgreeWithProj) {
  REQUIRE_TOOL("cct");
  const std::string wgs = " +a=6378137 +b=6356752.3142";
  // The plane: rotation 0.3, scale 1.0002, at 47 N, 8 E, h0 400.
  const double theta = 0.3, s = 1.0002;
  const std::string planeAffine = " +step +proj=affine +s11=" + Num(s * std::cos(theta)) + " +s12=" +
                                  Num(-s * std::sin(theta)) + " +s21=" + Num(s * std::sin(theta)) +
                                  " +s22=" + Num(s * std::cos(theta));
  // The local Cartesian plane: a geocentric origin, three angles, scale and offsets.
  GeodeticPosition origin{46.5 * kDeg, 7.5 * kDeg, 600, 0, 1, 0};
  double x0, y0, z0;
  ASSERT_EQ(GeodeticToCartesian(kWgsA, kWgsB, &origin, &x0, &y0, &z0), 0);
  const double omega = 0.002, phi = -0.0015, kappa = 0.7, scale = 0.99995;
  double r[3][3];
  Rotation(omega, phi, kappa, r);
  std::string localAffine = " +step +proj=affine +xoff=5000 +yoff=8000 +zoff=100";
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) localAffine += " +s" + std::to_string(i + 1) + std::to_string(j + 1) + "=" + Num(scale * r[i][j]);
  struct Case {
    const char* name;
    int16_t type;
    double a, b;
    std::vector<uint8_t> block;
    projtest::Sweep sweep;
  } cases[] = {
      // The plane of the origin's height; the inverse places the point at the origin's height
      // with one correction of the up value: measured 0.04 mm closure 20 km out.
      {"plane", 10, kWgsA, kWgsB, Block({47 * kDeg, 8 * kDeg, 0, 0, s}, {}, {theta, 400.0, 352.0}),
       {47, 8, 0.18, 0.27,
        "+proj=pipeline +step +proj=cart" + wgs + " +step +proj=topocentric +lat_0=47 +lon_0=8 +h_0=400" + wgs +
            planeAffine,
        1e-4, 2e-4, false, 0, 0, 400.0}},
      // Exact both ways once the up value is given: PROJ's third value goes back in as the
      // orthometric height.
      {"local Cartesian", 13, kWgsA, kWgsB,
       Block({0, 0, 0, 0, 0}, {}, {x0, y0, z0, 5000, 8000, 100, omega, phi, kappa, scale}),
       {46.5, 7.5, 0.2, 0.3,
        "+proj=pipeline +step +proj=cart" + wgs + " +step +proj=topocentric +X_0=" + Num(x0) + " +Y_0=" + Num(y0) +
            " +Z_0=" + Num(z0) + wgs + localAffine,
        1e-4, 1e-8, false, 0, 0, 650.0, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Make(c.a, c.b, c.type, c.block), 0);
    const projtest::SweepResult worst = projtest::RunSweep(*this, c.sweep);
    RecordProperty(std::string(c.name) + " grid", std::to_string(worst.grid));
    RecordProperty(std::string(c.name) + " closure", std::to_string(worst.closure));
  }
}

#ifdef MARVEK_HAVE_GEOGRAPHICLIB
TEST_F(CassiniAndPlanes, CassiniSeriesAgainstTheExactProjection) {
  // GeographicLib's CassiniSoldner is exact; the series of this type part from it as the fifth
  // power of the distance from the central meridian: measured below 1 mm within 50 km, 2 cm
  // at 110 km.
  const GeographicLib::Geodesic geodesic(kWgsA, 1 - kWgsB / kWgsA);
  const GeographicLib::CassiniSoldner exact(52, 5, geodesic);
  ASSERT_EQ(Make(kWgsA, kWgsB, 2, Block({52 * kDeg, 5 * kDeg, 0, 0, 1})), 0);
  struct Case {
    double dLon, tolerance;
  } cases[] = {{0.3, 1e-3}, {0.7, 1e-3}, {1.6, 2e-2}};
  for (const Case& c : cases) {
    for (double lat = 51; lat <= 53; lat += 0.5) {
      SCOPED_TRACE(lat);
      double x, y, n, e;
      exact.Forward(lat, 5 + c.dLon, x, y);
      ASSERT_EQ(Forward(lat, 5 + c.dLon, &n, &e), 0);
      EXPECT_NEAR(e, x, c.tolerance);
      EXPECT_NEAR(n, y, c.tolerance);
    }
  }
}

TEST_F(CassiniAndPlanes, PlanesAgainstGeographicLibLocalCartesian) {
  // Unrotated and unscaled, both planes are GeographicLib's local east-north-up frame at the
  // origin (the plane of type 10 at the origin's height, type 13 with its offsets).
  const GeographicLib::Geocentric earth(kWgsA, 1 - kWgsB / kWgsA);
  const GeographicLib::LocalCartesian enu(47, 8, 400, earth);
  double x0, y0, z0;
  earth.Forward(47, 8, 400, x0, y0, z0);
  struct Case {
    const char* name;
    int16_t type;
    std::vector<uint8_t> block;
    double eastOffset, northOffset, height;
  } cases[] = {
      {"plane", 10, Block({47 * kDeg, 8 * kDeg, 0, 0, 1}, {}, {0, 400, 352}), 0, 0, 400},
      {"local Cartesian", 13, Block({0, 0, 0, 0, 0}, {}, {x0, y0, z0, 5000, 8000, 100, 0, 0, 0, 1}), 5000, 8000, 655},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Make(kWgsA, kWgsB, c.type, c.block), 0);
    for (double lat : {46.8, 47.0, 47.15})
      for (double lon : {7.7, 8.0, 8.3}) {
        double x, y, z;
        enu.Forward(lat, lon, c.height, x, y, z);
        int16_t code = 1;
        const GridPosition g = ForwardWithHeight(lat, lon, c.height, &code);
        ASSERT_EQ(code, 0);
        EXPECT_NEAR(g.east, x + c.eastOffset, 1e-6);
        EXPECT_NEAR(g.north, y + c.northOffset, 1e-6);
      }
  }
}
#endif

}  // namespace
