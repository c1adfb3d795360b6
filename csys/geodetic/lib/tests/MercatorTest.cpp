// Mercator (type 5) and Hotine oblique Mercator (type 8): edge cases, the EPSG Guidance Note
// 7-2 examples and sweeps against PROJ's merc and omerc.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/GeodeticContext.h"
#include "csys/geodetic/lib/GeodeticLib.h"
#include "csys/geodetic/lib/tests/PeerTools.h"
#include "csys/geodetic/lib/tests/ProjectionHarness.h"

namespace {

using projtest::Block;
using projtest::kDeg;
using projtest::Num;

double Dms(double d, double m, double s) { return d + m / 60 + s / 3600; }

// Systems with one Mercator projection on a / (1 - 1/rf).
class Mercators : public projtest::Harness {
 protected:
  int16_t Make(double a, double inverseFlattening, int16_t type, const std::vector<uint8_t>& block) {
    return Harness::Make(a, a * (1 - 1 / inverseFlattening), type, block);
  }
};

TEST_F(Mercators, MercatorVariantAAndItsEdges) {
  // Bessel 1841; 3 S, 120 E -> E 5009726.58, N 569150.82 (false origin 3900000, 900000).
  ASSERT_EQ(Make(6377397.155, 299.15281, 5, Block({0.3, 110 * kDeg, 900000, 3900000, 0.997})), 0);
  double n, e;
  ASSERT_EQ(Forward(-3, 120, &n, &e), 0);
  EXPECT_NEAR(e + 3900000, 5009726.58, 0.01);
  EXPECT_NEAR(n + 900000, 569150.82, 0.01);
  double lat, lon;
  ASSERT_EQ(Inverse(n, e, &lat, &lon), 0);
  EXPECT_NEAR(lat, -3, 1e-12);
  EXPECT_NEAR(lon, 120, 1e-12);
  ASSERT_EQ(Forward(0, 110, &n, &e), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(e, 0);
  GeodeticPosition equator{0, 0.5, 0, 0, 0, 0};
  double k;
  ASSERT_EQ(Ops().point_scale(Slot(), &equator, &k), 0);
  EXPECT_DOUBLE_EQ(k, 0.997);
  // The origin latitude is always written as 0.0.
  std::vector<uint8_t> written(50);
  ASSERT_EQ(Ops().write_block(Slot(), written.data(), 0), 0);
  EXPECT_EQ(written, Block({0.0, 110 * kDeg, 900000, 3900000, 0.997}));
  EXPECT_EQ(*static_cast<double*>(GeodeticLibGetProjectionParameter(system_, 0)), 0.0);
}

TEST_F(Mercators, MercatorAgreesWithProj) {
  REQUIRE_TOOL("cct");
  ASSERT_EQ(Make(6378137, 298.257223563, 5, Block({0, 10 * kDeg, 0, 0, 0.9995})), 0);
  std::string input;
  std::vector<std::pair<double, double>> points;
  for (double lat = -80; lat <= 80; lat += 6.3)
    for (double lon = -150; lon <= 170; lon += 23.7) {
      points.push_back({lat, lon});
      input += Num(lon) + " " + Num(lat) + " 0 0\n";
    }
  auto out = peer::Run("cct -d 10 +proj=merc +ellps=WGS84 +lon_0=10 +k_0=0.9995", input);
  ASSERT_EQ(out.size(), points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    auto ref = peer::Numbers(out[i]);
    double n, e, lat, lon;
    ASSERT_EQ(Forward(points[i].first, points[i].second, &n, &e), 0);
    EXPECT_NEAR(e, ref[0], 1e-4);
    EXPECT_NEAR(n, ref[1], 1e-4);
    ASSERT_EQ(Inverse(n, e, &lat, &lon), 0);
    EXPECT_NEAR(lat, points[i].first, 1e-11);
    EXPECT_NEAR(lon, points[i].second, 1e-11);
  }
}

const double kEverestA = 6377298.556, kEverestRf = 300.8017;
const double kAlphaC = Dms(53, 18, 56.9537), kGammaC = Dms(53, 7, 48.3685);

TEST_F(Mercators, HotineVariantBBorneoReproducesWithTheConformalAngle) {
  // RSO Borneo: reproduces only with V = 1 and alpha = gamma_c, as the rectification takes
  // gamma0 for V = 1 and alpha_c otherwise.
  ASSERT_EQ(Make(kEverestA, kEverestRf, 8,
                 Block({4 * kDeg, 115 * kDeg, 0, 0, 0.99984}, {1, 1, 1}, {kGammaC * kDeg})),
            0);
  double n, e;
  ASSERT_EQ(Forward(Dms(5, 23, 14.1129), Dms(115, 48, 19.8196), &n, &e), 0);
  EXPECT_NEAR(e + 590476.87, 679245.73, 0.01);
  EXPECT_NEAR(n + 442857.65, 596562.78, 0.01);
  double lat, lon;
  ASSERT_EQ(Inverse(n, e, &lat, &lon), 0);
  EXPECT_NEAR(lat, Dms(5, 23, 14.1129), 1e-11);
  EXPECT_NEAR(lon, Dms(115, 48, 19.8196), 1e-11);
  EXPECT_EQ(Ops().block_size(Slot(), 0), 61);
  std::vector<uint8_t> written(61);
  ASSERT_EQ(Ops().write_block(Slot(), written.data(), 0), 0);
  EXPECT_EQ(written, block_);
  // With V = 0 and alpha_c the rectification uses alpha_c, not gamma_c: another grid.
  ASSERT_EQ(Make(kEverestA, kEverestRf, 8, Block({4 * kDeg, 115 * kDeg, 0, 0, 0.99984}, {0, 1, 1}, {kAlphaC * kDeg})), 0);
  double n0, e0;
  ASSERT_EQ(Forward(Dms(5, 23, 14.1129), Dms(115, 48, 19.8196), &n0, &e0), 0);
  EXPECT_GT(std::hypot(n0 - n, e0 - e), 1.0);
}

TEST_F(Mercators, HotineVariantsAgreeWithProjOmerc) {
  REQUIRE_TOOL("cct");
  const std::string ellipsoid = "+a=" + Num(kEverestA) + " +rf=" + Num(kEverestRf);
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
    std::string proj;
  } cases[] = {
      {"azimuth, rectified, centre", Block({4 * kDeg, 115 * kDeg, 0, 0, 0.99984}, {0, 1, 1}, {kAlphaC * kDeg}),
       "+lat_0=4 +lonc=115 +alpha=" + Num(kAlphaC) + " +k_0=0.99984"},
      {"azimuth, rectified, natural origin", Block({4 * kDeg, 115 * kDeg, 0, 0, 0.99984}, {0, 1, 0}, {kAlphaC * kDeg}),
       "+lat_0=4 +lonc=115 +alpha=" + Num(kAlphaC) + " +k_0=0.99984 +no_uoff"},
      // Unrectified, PROJ gives u as x and v as y, from the natural origin.
      {"azimuth, not rectified", Block({4 * kDeg, 115 * kDeg, 0, 0, 0.99984}, {0, 0, 0}, {kAlphaC * kDeg}),
       "+lat_0=4 +lonc=115 +alpha=" + Num(kAlphaC) + " +k_0=0.99984 +no_rot"},
      // The central line's azimuth follows from the conformal angle; PROJ is given it as alpha.
      {"conformal angle", Block({4 * kDeg, 115 * kDeg, 0, 0, 0.99984}, {1, 1, 1}, {kGammaC * kDeg}),
       "+lat_0=4 +lonc=115 +gamma=" + Num(kGammaC) + " +k_0=0.99984 +alpha="},
      {"two points", Block({45 * kDeg, 0, 0, 0, 0.9996}, {2, 1, 1}, {43 * kDeg, 3 * kDeg, 47 * kDeg, 11 * kDeg}),
       "+lat_0=45 +lat_1=43 +lon_1=3 +lat_2=47 +lon_2=11 +k_0=0.9996"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Make(kEverestA, kEverestRf, 8, c.block), 0);
    std::string proj = c.proj;
    if (proj.back() == '=') proj += Num(geodetic::Context().projections.obliqueMercator[Slot()].alphac / kDeg);
    const bool swapped = proj.find("+no_rot") != std::string::npos;
    const double centreLat = c.block.size() == 85 ? 45 : 4;
    const double centreLon = *static_cast<double*>(GeodeticLibGetProjectionParameter(system_, 1)) / kDeg;
    std::string input;
    std::vector<std::pair<double, double>> points;
    for (double dLat = -4; dLat <= 4; dLat += 1.3)
      for (double dLon = -5; dLon <= 5; dLon += 1.7) {
        points.push_back({centreLat + dLat, centreLon + dLon});
        input += Num(centreLon + dLon) + " " + Num(centreLat + dLat) + " 0 0\n";
      }
    auto out = peer::Run("cct -d 10 +proj=omerc " + ellipsoid + " " + proj, input);
    ASSERT_EQ(out.size(), points.size()) << (out.empty() ? "" : out[0]);
    for (size_t i = 0; i < points.size(); ++i) {
      auto ref = peer::Numbers(out[i]);
      double n, e, lat, lon;
      ASSERT_EQ(Forward(points[i].first, points[i].second, &n, &e), 0);
      EXPECT_NEAR(e, ref[swapped ? 1 : 0], 1e-4) << out[i];
      EXPECT_NEAR(n, ref[swapped ? 0 : 1], 1e-4) << out[i];
      ASSERT_EQ(Inverse(n, e, &lat, &lon), 0);
      EXPECT_NEAR(lat, points[i].first, 1e-11);
      EXPECT_NEAR(lon, points[i].second, 1e-11);
    }
  }
  // Two points: the centre longitude computed at read_block comes back as parameter 1. With
  // gamma0 = atan(sin(B (lambda1 - lambda0)) / G) the formula lambda0 + asin(G tan gamma0) / B
  // returns lambda1 itself.
  EXPECT_NEAR(*static_cast<double*>(GeodeticLibGetProjectionParameter(system_, 1)) / kDeg, 3.0, 1e-12);
}

TEST_F(Mercators, HotineAtAzimuth90AgreesWithProjSomerc) {
  // Switzerland's LV95 (EPSG:2056): centre line at 90 degrees, whose natural origin's meridian
  // lies 90 degrees west, so points east of the centre are more than 90 degrees of B (lambda -
  // lambda0) from it.
  REQUIRE_TOOL("cct");
  const double lat0 = Dms(46, 57, 8.66), lon0 = Dms(7, 26, 22.5);
  ASSERT_EQ(Make(6377397.155, 299.1528128, 8, Block({lat0 * kDeg, lon0 * kDeg, 0, 0, 1}, {0, 1, 1}, {90 * kDeg})), 0);
  std::string input;
  std::vector<std::pair<double, double>> points;
  for (double dLat = -4; dLat <= 4; dLat += 1.3)
    for (double dLon = -5; dLon <= 5; dLon += 1.7) {
      points.push_back({lat0 + dLat, lon0 + dLon});
      input += Num(lon0 + dLon) + " " + Num(lat0 + dLat) + " 0 0\n";
    }
  auto out = peer::Run("cct -d 10 +proj=somerc +lat_0=" + Num(lat0) + " +lon_0=" + Num(lon0) +
                           " +k_0=1 +a=6377397.155 +rf=299.1528128",
                       input);
  ASSERT_EQ(out.size(), points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    auto ref = peer::Numbers(out[i]);
    double n, e, lat, lon;
    ASSERT_EQ(Forward(points[i].first, points[i].second, &n, &e), 0);
    EXPECT_NEAR(e, ref[0], 1e-4) << out[i];
    EXPECT_NEAR(n, ref[1], 1e-4) << out[i];
    ASSERT_EQ(Inverse(n, e, &lat, &lon), 0);
    EXPECT_NEAR(lat, points[i].first, 1e-11);
    EXPECT_NEAR(lon, points[i].second, 1e-11);
  }
}

TEST_F(Mercators, HotineDegenerateAndNonFinite) {
  // A conformal angle whose central line would need sin(alpha_c) > 1.
  EXPECT_EQ(Make(kEverestA, kEverestRf, 8, Block({60 * kDeg, 0, 0, 0, 1}, {1, 1, 1}, {60 * kDeg})),
            geocode::kObliqueMercatorDegenerate);
  ASSERT_EQ(Make(kEverestA, kEverestRf, 8, Block({4 * kDeg, 115 * kDeg, 0, 0, 0.99984}, {0, 1, 1}, {kAlphaC * kDeg})), 0);
  GeodeticPosition pole{M_PI / 2, 0.1, 0, 0, 0, 0};
  GridPosition g{};
  EXPECT_EQ(Ops().forward(Slot(), &pole, &g), geocode::kObliqueMercatorNotFinite);
  double k;
  EXPECT_EQ(Ops().point_scale(Slot(), &pole, &k), geocode::kObliqueMercatorNotFinite);
  EXPECT_EQ(Ops().release(Slot()), 0);
  EXPECT_EQ(Ops().release(Slot()), -1305);
}

TEST_F(Mercators, HotineTwoPointBlockWritesBackUnchanged) {
  // Points on both sides of the antimeridian: the longitudes are brought within half a turn of
  // each other for the computation, but the block must keep them as given.
  const std::vector<uint8_t> block =
      Block({45 * kDeg, 0, 0, 0, 0.9996}, {2, 1, 1}, {43 * kDeg, 178 * kDeg, 47 * kDeg, -176 * kDeg});
  ASSERT_EQ(Make(6378137.0, 298.257223563, 8, block), 0);
  std::vector<uint8_t> first(static_cast<size_t>(Ops().block_size(Slot(), 0)));
  ASSERT_EQ(Ops().write_block(Slot(), first.data(), 0), 0);
  ASSERT_EQ(Make(6378137.0, 298.257223563, 8, first), 0);
  std::vector<uint8_t> second(first.size());
  ASSERT_EQ(Ops().write_block(Slot(), second.data(), 0), 0);
  EXPECT_EQ(first, second);
  double lambda2 = 0;
  std::memcpy(&lambda2, second.data() + 77, sizeof lambda2);
  EXPECT_NEAR(lambda2, -176 * kDeg, 1e-15);
}

}  // namespace
