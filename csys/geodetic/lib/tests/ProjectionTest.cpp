// The projection frame, the transverse Mercator family and the conics: edge cases, the EPSG
// Guidance Note 7-2 examples and agreement with GeographicLib and PROJ.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/GeodeticContext.h"
#include "csys/geodetic/lib/GeodeticLib.h"
#include "csys/geodetic/lib/tests/GridFixture.h"
#include "csys/geodetic/lib/tests/PeerTools.h"
#include "csys/geodetic/lib/tests/ProjectionHarness.h"
#include "platform/testing/TestSupport.h"

namespace {

using projtest::Block;
using projtest::kDeg;
using projtest::Num;

constexpr double kUsFoot = 1200.0 / 3937.0;

double Dms(double d, double m, double s) { return (std::fabs(d) + m / 60 + s / 3600) * (d < 0 ? -1 : 1); }

std::vector<uint8_t> Tail(std::initializer_list<double> values, int leadingByte = -1) {
  std::vector<uint8_t> t;
  if (leadingByte >= 0) t.push_back(static_cast<uint8_t>(leadingByte));
  for (double v : values) {
    uint8_t b[8];
    std::memcpy(b, &v, 8);
    t.insert(t.end(), b, b + 8);
  }
  return t;
}

struct Ellipsoid {
  double a, b;
  double f() const { return (a - b) / a; }
};
const Ellipsoid kWgs84{6378137.0, 6378137.0 * (1 - 1 / 298.257223563)};
const Ellipsoid kAiry{6377563.396, 6377563.396 * (1 - 1 / 299.3249646)};
const Ellipsoid kClarke1866{6378206.4, 6378206.4 * (1 - 1 / 294.9786982)};

class Projections : public projtest::Harness {
 public:
  using Harness::Make;
  int16_t Make(const Ellipsoid& e, int16_t type, const std::vector<uint8_t>& block) {
    return Harness::Make(e.a, e.b, type, block);
  }
};

// ---- the frame -----------------------------------------------------------------------------

TEST_F(Projections, FrameSlotsBlocksParametersAndHeights) {
  ASSERT_EQ(Make(kWgs84, 14, Block({0.1, 0.2, -100, 500000, 0.9996}, {}, {}, 0xAB)), 0);
  EXPECT_EQ(GeodeticLibGetProjectionType(system_), 14);
  EXPECT_EQ(GeodeticLibGetSystemKind(system_), 2);
  const ProjectionOps ops = Ops();
  // Four more slots, then the sixth block is refused; the lowest freed slot is taken next.
  for (int16_t i = 1; i < 5; ++i) EXPECT_EQ(ops.read_block(system_, block_.data(), block_.size()), i);
  EXPECT_EQ(ops.read_block(system_, block_.data(), block_.size()), -1901);
  EXPECT_EQ(ops.release(3), 0);
  EXPECT_EQ(ops.release(3), -1904);
  EXPECT_EQ(ops.release(5), -1902);
  EXPECT_EQ(ops.write_block(3, nullptr, 0), -1904);
  EXPECT_EQ(ops.read_block(system_, block_.data(), 49), geocode::kBlockEnd);
  EXPECT_EQ(ops.read_block(system_, block_.data(), block_.size()), 3);
  // The block is written back with zeros in bytes 40..49.
  std::vector<uint8_t> written(ops.block_size(0, 0));
  ASSERT_EQ(ops.write_block(0, written.data(), 0), 0);
  EXPECT_EQ(written, Block({0.1, 0.2, -100, 500000, 0.9996}));
  EXPECT_EQ(ops.parameter_count(), 5);
  EXPECT_EQ(*static_cast<double*>(GeodeticLibGetProjectionParameter(system_, 3)), 500000);
  EXPECT_EQ(GeodeticLibGetProjectionParameter(system_, 5), nullptr);
  // Heights and their flags pass through both ways.
  GeodeticPosition p{0.15, 0.21, 12.5, 7.25, 1, 0};
  GridPosition g{};
  ASSERT_EQ(ops.forward(0, &p, &g), 0);
  EXPECT_EQ(g.ellipsoidalHeight, 12.5);
  EXPECT_EQ(g.orthometricHeight, 7.25);
  EXPECT_EQ(g.hasEllipsoidalHeight, 1);
  EXPECT_EQ(g.hasOrthometricHeight, 0);
  GeodeticPosition back{};
  ASSERT_EQ(ops.inverse(0, &g, &back), 0);
  EXPECT_EQ(back.ellipsoidalHeight, 12.5);
  EXPECT_EQ(back.hasEllipsoidalHeight, 1);
  // Projection code 0 removes it again.
  EXPECT_EQ(GeodeticLibSetProjection(system_, 0, nullptr, 0), 0);
  EXPECT_EQ(GeodeticLibGetSystemKind(system_), 1);
}

// ---- transverse Mercator -------------------------------------------------------------------

TEST_F(Projections, TransverseMercatorEdgesAndTheOsgbExample) {
  ASSERT_EQ(Make(kAiry, 14, Block({49 * kDeg, -2 * kDeg, -100000, 400000, 0.9996012717})), 0);
  double n, e;
  ASSERT_EQ(Forward(49, -2, &n, &e), 0);
  EXPECT_EQ(n, 0.0);
  EXPECT_EQ(e, 0.0);
  double lat, lon;
  ASSERT_EQ(Inverse(0, 0, &lat, &lon), 0);
  EXPECT_NEAR(lat, 49, 1e-12);
  EXPECT_NEAR(lon, -2, 1e-12);
  EXPECT_NEAR(Scale(55, -2), 0.9996012717, 1e-15);
  // On the central meridian east is 0 and north the scaled meridian arc.
  ASSERT_EQ(Forward(52, -2, &n, &e), 0);
  EXPECT_EQ(e, 0.0);
  EXPECT_GT(n, 0.0);
  // EPSG Guidance Note 7-2: 50 30 N, 0 30 E gives E 577274.99, N 69740.50.
  ASSERT_EQ(Forward(50.5, 0.5, &n, &e), 0);
  EXPECT_NEAR(e + 400000, 577274.99, 0.01);
  EXPECT_NEAR(n - 100000, 69740.50, 0.01);
  ASSERT_EQ(Inverse(69740.50 + 100000, 577274.99 - 400000, &lat, &lon), 0);
  EXPECT_NEAR(lat, 50.5, 1e-7);
  EXPECT_NEAR(lon, 0.5, 1e-7);
}

struct Band {
  double maxDl;
  double forward;  // metres
};

TEST_F(Projections, TransverseMercatorAgainstTheExactProjection) {
  REQUIRE_TOOL("TransverseMercatorProj");
  const double phi0 = 49, lambda0 = 9, k0 = 0.9996;
  ASSERT_EQ(Make(kWgs84, 14, Block({phi0 * kDeg, lambda0 * kDeg, 0, 0, k0})), 0);
  std::vector<std::pair<double, double>> points;
  for (double lat = -80; lat <= 84; lat += 4.1)
    for (double dl : {0.0, 0.37, -1.2, 2.5, -2.99, 3.6, -4.4, 5.2, 5.99, -7.3, 8.8, -9.99})
      points.push_back({lat, lambda0 + dl});
  std::string input = Num(phi0) + " " + Num(lambda0) + "\n";
  for (auto& [lat, lon] : points) input += Num(lat) + " " + Num(lon) + "\n";
  const std::string tool = "TransverseMercatorProj -t -e " + Num(kWgs84.a) + " " + Num(kWgs84.f()) + " -l " +
                           Num(lambda0) + " -k " + Num(k0) + " -p 9";
  auto out = peer::Run(tool, input);
  ASSERT_EQ(out.size(), points.size() + 1) << (out.empty() ? "" : out[0]);
  const double y0 = peer::Numbers(out[0])[1];
  // Forward bounds by distance from the central meridian. The inverse is held to 1e-11 degrees
  // within 2.5 degrees and beyond that to the error of its series measured here against the
  // exact projection: 1.8e-11 degrees of longitude at 2.99 degrees and latitudes above 60
  // (its ninth-order term, which grows with tan^8 of the latitude), 3.6e-4 m at 6 degrees and
  // 4 cm at 10.
  double worstInverse[3] = {0, 0, 0};
  for (size_t i = 0; i < points.size(); ++i) {
    const auto ref = peer::Numbers(out[i + 1]);
    ASSERT_GE(ref.size(), 4u);
    const double x = ref[0], y = ref[1] - y0, gamma = ref[2], kRef = ref[3];
    (void)gamma;
    const double dl = std::fabs(points[i].second - lambda0);
    const double tolerance = dl <= 3 ? 1e-6 : dl <= 6 ? 5e-4 : 5e-2;
    double n, e;
    ASSERT_EQ(Forward(points[i].first, points[i].second, &n, &e), 0);
    EXPECT_NEAR(e, x, tolerance) << points[i].first << " " << points[i].second;
    EXPECT_NEAR(n, y, tolerance) << points[i].first << " " << points[i].second;
    (void)kRef;
    double lat, lon;
    ASSERT_EQ(Inverse(y, x, &lat, &lon), 0);
    if (dl <= 3) {
      const double inner = dl <= 2.5 ? 1e-11 : 2e-11;
      EXPECT_NEAR(lat, points[i].first, inner);
      EXPECT_NEAR(lon, points[i].second, inner);
    }
    const double metres = std::hypot((lat - points[i].first) * kDeg * 6371000,
                                     (lon - points[i].second) * kDeg * 6371000 * std::cos(lat * kDeg));
    int band = dl <= 3 ? 0 : dl <= 6 ? 1 : 2;
    worstInverse[band] = std::fmax(worstInverse[band], metres);
  }
  EXPECT_LT(worstInverse[1], 4e-4);
  EXPECT_LT(worstInverse[2], 4.5e-2);
}

// The meridian arc from the equator by Simpson's rule over the radius of curvature in the
// meridian, a (1 - e2) / (1 - e2 sin^2)^1.5.
double MeridianArc(const Ellipsoid& e, double latDeg) {
  const double e2 = 1 - (e.b * e.b) / (e.a * e.a), phi = latDeg * kDeg;
  auto m = [&](double t) { return e.a * (1 - e2) / std::pow(1 - e2 * std::sin(t) * std::sin(t), 1.5); };
  const int steps = 4000;
  const double h = phi / steps;
  double sum = m(0) + m(phi);
  for (int i = 1; i < steps; ++i) sum += (i % 2 ? 4 : 2) * m(i * h);
  return sum * h / 3;
}

// On the central meridian the inverse is the footpoint latitude alone: from the sphere to an
// ellipsoid almost four times as flat as the earth's, and on past the pole. At 1/80 the arc's
// series (to the fifth power of the second eccentricity squared) is itself 1e-10 degrees off.
TEST_F(Projections, TransverseMercatorFootpointOnTheCentralMeridian) {
  const double phi0 = 12.5, lambda0 = -3, k0 = 0.9996;
  const struct {
    double flattening, tolerance;  // degrees
  } cases[] = {{0.0, 1e-11}, {1 / 298.257223563, 1e-11}, {1 / 120.0, 1e-11}, {1 / 80.0, 2e-10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flattening);
    const Ellipsoid e{6378137.0, 6378137.0 * (1 - c.flattening)};
    ASSERT_EQ(Make(e, 14, Block({phi0 * kDeg, lambda0 * kDeg, 0, 0, k0})), 0);
    const double arc0 = MeridianArc(e, phi0);
    for (double lat : {-89.9, -71.3, -30.0, -0.4, 0.0, 8.8, 45.0, 66.6, 89.9}) {
      double back, lon;
      ASSERT_EQ(Inverse(k0 * (MeridianArc(e, lat) - arc0), 0, &back, &lon), 0) << lat;
      EXPECT_NEAR(back, lat, c.tolerance) << lat;
      EXPECT_NEAR(lon, lambda0, 1e-12) << lat;
    }
    double back, lon;
    EXPECT_EQ(Inverse(k0 * (MeridianArc(e, 90) + 2000 - arc0), 0, &back, &lon), -1903);
    EXPECT_EQ(Inverse(k0 * (-MeridianArc(e, 90) - 2000 - arc0), 0, &back, &lon), -1903);
  }
}

// ---- the UK national grid ------------------------------------------------------------------

class UkGrid : public Projections {
 protected:
  // Two shift grids over the grid's area in metres (raw coordinates).
  std::vector<uint8_t> GridsBlock(double amplitude) {
    auto spec = [amplitude](double phase) {
      gridtest::GridSpec s = gridtest::Regular(-100000, 0, 10000, 131, 71);  // N -100 km..1200 km, E 0..700 km
      s.options = 0x20;
      s.elementFlags = 0x08;
      s.value = [amplitude, phase](int r, int c) { return amplitude * (std::sin(0.1 * r + phase) + std::cos(0.13 * c)); };
      return s;
    };
    std::vector<uint8_t> b = gridtest::Block("north.grd", gridtest::MakeGrid(spec(0.0)));
    std::vector<uint8_t> e = gridtest::Block("east.grd", gridtest::MakeGrid(spec(1.0)));
    b.insert(b.end(), e.begin(), e.end());
    return b;
  }
};

TEST_F(UkGrid, ForwardInverseAndRelease) {
  std::vector<uint8_t> block = Block({0, 0, 0, 0, 0}, GridsBlock(40.0));
  ASSERT_EQ(Make(kWgs84, 15, block), 0);
  double n, e;
  ASSERT_EQ(Forward(52.5, -1.5, &n, &e), 0);
  // Forward adds the shifts to the transverse Mercator of the fixed set.
  TransverseMercatorSlot tm = geodetic::Context().projections.transverseMercator[geodetic::Context().projections.ukGridTmSlot];
  EXPECT_EQ(tm.k0, 0.9996012717);
  double lat, lon;
  ASSERT_EQ(Inverse(n, e, &lat, &lon), 0);
  EXPECT_NEAR(lat, 52.5, 1e-10);
  EXPECT_NEAR(lon, -1.5, 1e-10);
  int16_t code;
  EXPECT_NEAR(Scale(52.5, -2, &code), 0.9996012717, 1e-12);
  // Outside the shift grids.
  EXPECT_EQ(Forward(70, 20, &n, &e), geocode::kGridOutside);
  // The block is written back as read, with the fixed head.
  std::vector<uint8_t> written(Ops().block_size(Slot(), 0));
  ASSERT_EQ(Ops().write_block(Slot(), written.data(), 0), 0);
  EXPECT_EQ(std::vector<uint8_t>(written.begin() + 50, written.end()), std::vector<uint8_t>(block.begin() + 50, block.end()));
  EXPECT_DOUBLE_EQ(*static_cast<double*>(GeodeticLibGetProjectionParameter(system_, 4)), 0.9996012717);
  EXPECT_STREQ(static_cast<char*>(GeodeticLibGetProjectionParameter(system_, 7)), "east.grd");
  EXPECT_EQ(Ops().release(Slot()), 0);
  EXPECT_EQ(Ops().release(Slot()), -2005);
  for (int16_t g = 0; g < kGridSlotCount; ++g) EXPECT_FALSE(GridSlotAt(g)->inUse);
}

TEST_F(UkGrid, ShiftsThatDoNotSettleGiveMinus2003) {
  // Shifts that change by more than the distance they move the point never settle.
  ASSERT_EQ(Make(kWgs84, 15, Block({0, 0, 0, 0, 0}, GridsBlock(30000.0))), 0);
  double lat, lon;
  EXPECT_EQ(Inverse(300000, 50000, &lat, &lon), -2003);
}

TEST_F(UkGrid, InverseSettlesOverTheArea) {
  ASSERT_EQ(Make(kWgs84, 15, Block({0, 0, 0, 0, 0}, GridsBlock(40.0))), 0);
  int failures = 0;
  for (double lat = 50.0; lat <= 58.5; lat += 0.173)
    for (double lon = -6.0; lon <= 1.5; lon += 0.131) {
      double n, e, la, lo;
      if (Forward(lat, lon, &n, &e) != 0 || Inverse(n, e, &la, &lo) != 0) ++failures;
    }
  EXPECT_EQ(failures, 0);
}

// ---- Denmark -------------------------------------------------------------------------------

// Synthetic tables of the regions' degrees, centres and first coefficients: first output =
// constant + dN, second = constant + dE, so each pair of tables inverts within the regions'
// own rounding.
std::string DenmarkTables() {
  struct Def {
    int region, degree;
    double centreNA, centreEA, firstA, centreNB, centreEB, firstB;
  } defs[] = {
      {1, 11, 6211357.565339, 535887.734971, 179608.42195, 179608.367287, 259884.1271, 6211357.5431},
      {2, 11, 6143171.658806, 679082.320128, 108580.1864, 108578.008582, 118029.907698, 6143169.5373},
      {3, 4, 6109645.68068, 495134.215516, 52222.355954, 52222.336107, 47875.442993, 6109645.6608},
  };
  std::string text = "# synthetic conversion tables for the tests\n";
  for (const Def& d : defs) {
    const int n = (d.degree + 1) * (d.degree + 2) / 2;
    auto table = [&](char letter, double centreN, double centreE, double first, double secondConstant) {
      std::string t = "REGION " + std::to_string(d.region) + " " + letter + " " + std::to_string(d.degree) + "\n";
      for (int i = 1; i <= n; ++i) t += (i == 1 ? Num(first) : i == 2 ? "1" : "0") + " ";
      t += "\n" + Num(centreN) + "\n";
      for (int i = 1; i <= n; ++i) t += (i == 1 ? Num(secondConstant) : i == 2 ? "1" : "0") + " ";
      return t + "\n" + Num(centreE) + "\n";
    };
    text += table('A', d.centreNA, d.centreEA, d.firstA, d.centreEB);
    text += table('B', d.centreNB, d.centreEB, d.firstB, d.centreEA);
  }
  return text;
}

class Denmark : public Projections {
 protected:
  void UseTables(const std::string& text) {
    auto dir = marvek::testing::MakeTempSubdir("geodata");
    marvek::testing::WriteFile(dir / "denmark_regions.txt", text);
    dir_ = dir.string();
    const char* dirs[] = {dir_.c_str()};
    GeodeticLibSetGridSearchPath(dirs, 1);
  }
  std::string dir_;
};

TEST_F(Denmark, RegionsConvertAndCheckTheirRanges) {
  UseTables(DenmarkTables());
  struct Case {
    int region;
    double lambda0, lat, lon;
  } cases[] = {{1, 9, 56.0, 9.6}, {2, 9, 55.4, 11.5}, {3, 15, 55.1, 14.9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.region);
    ASSERT_EQ(Make(kWgs84, 16, Block({1, 2, 3, 4, 5}, {static_cast<uint8_t>(c.region)})), 0);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GeodeticLibGetProjectionParameter(system_, 1)), c.lambda0 * kDeg);
    EXPECT_EQ(*static_cast<uint8_t*>(GeodeticLibGetProjectionParameter(system_, 5)), c.region);
    double n, e, lat, lon;
    ASSERT_EQ(Forward(c.lat, c.lon, &n, &e), 0);
    ASSERT_EQ(Inverse(n, e, &lat, &lon), 0);
    EXPECT_NEAR(lat, c.lat, 1e-6);
    EXPECT_NEAR(lon, c.lon, 1e-6);
    EXPECT_NEAR(Scale(c.lat, c.lambda0), 0.9996, 1e-15);
    // Far outside the region's UTM range.
    EXPECT_EQ(Forward(40.0, c.lon, &n, &e), -2);
    std::vector<uint8_t> written(51);
    ASSERT_EQ(Ops().write_block(Slot(), written.data(), 0), 0);
    EXPECT_EQ(written[50], c.region);
  }
}

TEST_F(Denmark, MissingOrWrongTablesAreRefused) {
  EXPECT_EQ(Make(kWgs84, 16, Block({0, 0, 0, 0, 0}, {1})), geocode::kDenmarkTablesMissing);
  std::string tables = DenmarkTables();
  std::string wrong = tables;
  wrong.replace(wrong.find("179608.4219"), 11, "179608.5219");
  UseTables(wrong);
  EXPECT_EQ(Make(kWgs84, 16, Block({0, 0, 0, 0, 0}, {1})), geocode::kDenmarkTablesMissing);
  UseTables(tables.substr(0, tables.size() / 3));
  EXPECT_EQ(Make(kWgs84, 16, Block({0, 0, 0, 0, 0}, {3})), geocode::kDenmarkTablesMissing);
  UseTables(tables);
  EXPECT_EQ(Make(kWgs84, 16, Block({0, 0, 0, 0, 0}, {1})), 0);
}

TEST_F(Denmark, NamesOnlyReadsTheRegionWithoutTablesAndConvertsNothing) {
  GeodeticLibSetGridSearchPath(nullptr, 0);
  GeodeticLibSetNamesOnly(1);
  const int16_t code = Make(kWgs84, 16, Block({0, 0, 0, 0, 0}, {2}));
  GeodeticLibSetNamesOnly(0);
  ASSERT_EQ(code, 0);
  std::vector<uint8_t> written(51);
  ASSERT_EQ(Ops().write_block(Slot(), written.data(), 0), 0);
  EXPECT_EQ(written[50], 2);
  double n = 0, e = 0, lat = 0, lon = 0;
  EXPECT_EQ(Forward(55.5, 12.0, &n, &e), geocode::kDenmarkTablesMissing);
  EXPECT_EQ(Inverse(100000, -50000, &lat, &lon), geocode::kDenmarkTablesMissing);
}

// ---- conics --------------------------------------------------------------------------------

TEST_F(Projections, LambertExamplesOfTheGuidanceNote) {
  // One standard parallel, Jamaica: 17 55 55.80 N, 76 56 37.26 W -> E 255966.58, N 142493.51.
  ASSERT_EQ(Make(kClarke1866, 4, Block({18 * kDeg, -77 * kDeg, 150000, 250000, 1.0}, {1})), 0);
  double n, e;
  ASSERT_EQ(Forward(Dms(17, 55, 55.80), -Dms(76, 56, 37.26), &n, &e), 0);
  EXPECT_NEAR(e + 250000, 255966.58, 0.01);
  EXPECT_NEAR(n + 150000, 142493.51, 0.01);
  EXPECT_NEAR(Scale(18, -77), 1.0, 1e-15);
  EXPECT_EQ(Ops().block_size(Slot(), 0), 51);
  double lat, lon;
  ASSERT_EQ(Inverse(n, e, &lat, &lon), 0);
  EXPECT_NEAR(lat, Dms(17, 55, 55.80), 1e-12);
  EXPECT_NEAR(lon, -Dms(76, 56, 37.26), 1e-12);

  // Two standard parallels, Texas (US survey feet): 28 30 N, 96 W -> E 2963503.91, N 254759.80.
  ASSERT_EQ(Make(kClarke1866, 4,
                 Block({Dms(27, 50, 0) * kDeg, -99 * kDeg, 0, 2000000 * kUsFoot, 1.0},
                       Tail({Dms(28, 23, 0) * kDeg, Dms(30, 17, 0) * kDeg}, 2))),
            0);
  ASSERT_EQ(Forward(28.5, -96, &n, &e), 0);
  EXPECT_NEAR(e / kUsFoot + 2000000, 2963503.91, 0.01);
  EXPECT_NEAR(n / kUsFoot, 254759.80, 0.01);
  EXPECT_NEAR(Scale(Dms(28, 23, 0), -97), 1.0, 1e-14);
  EXPECT_NEAR(Scale(Dms(30, 17, 0), -97), 1.0, 1e-14);
  EXPECT_EQ(Ops().block_size(Slot(), 0), 67);
  std::vector<uint8_t> written(67);
  ASSERT_EQ(Ops().write_block(Slot(), written.data(), 0), 0);
  EXPECT_EQ(written, block_);
}

TEST_F(Projections, AlbersSnyderExample) {
  ASSERT_EQ(Make(kClarke1866, 1, Block({23 * kDeg, -96 * kDeg, 0, 0, 1.0}, Tail({29.5 * kDeg, 45.5 * kDeg}))), 0);
  double n, e;
  ASSERT_EQ(Forward(35, -75, &n, &e), 0);
  EXPECT_NEAR(e, 1885472.7, 0.1);
  EXPECT_NEAR(n, 1535925.0, 0.1);
  double lat, lon;
  ASSERT_EQ(Forward(23, -96, &n, &e), 0);
  EXPECT_NEAR(n, 0, 1e-9);
  EXPECT_NEAR(e, 0, 1e-9);
  ASSERT_EQ(Inverse(0, 0, &lat, &lon), 0);
  EXPECT_NEAR(lat, 23, 1e-12);
  EXPECT_NEAR(lon, -96, 1e-12);
  for (double high : {60.0, 75.0, 80.0}) {
    ASSERT_EQ(Forward(high, -80, &n, &e), 0);
    ASSERT_EQ(Inverse(n, e, &lat, &lon), 0) << high;
    EXPECT_NEAR(lat, high, 1e-11);
  }
  std::vector<uint8_t> written(66);
  ASSERT_EQ(Ops().write_block(Slot(), written.data(), 0), 0);
  EXPECT_EQ(written, block_);
}

TEST_F(Projections, DegenerateConesAndNonFiniteResults) {
  struct Case {
    int16_t type;
    std::vector<uint8_t> block;
    int16_t code;
  } cases[] = {
      {1, Block({0, 0, 0, 0, 1}, Tail({30 * kDeg, 30 * kDeg})), geocode::kAlbersDegenerate},
      {1, Block({0, 0, 0, 0, 1}, Tail({30 * kDeg, -30 * kDeg})), geocode::kAlbersDegenerate},
      {4, Block({40 * kDeg, 0, 0, 0, 1}, Tail({30 * kDeg, 30 * kDeg}, 2)), geocode::kLambertDegenerate},
      {4, Block({40 * kDeg, 0, 0, 0, 1}, Tail({30 * kDeg, -30 * kDeg}, 2)), geocode::kLambertDegenerate},
      {4, Block({0, 0, 0, 0, 1}, {1}), geocode::kLambertDegenerate},  // origin on the equator: n = 0
  };
  for (const Case& c : cases) EXPECT_EQ(Make(kWgs84, c.type, c.block), c.code);

  // Lambert at the pole away from the apex.
  ASSERT_EQ(Make(kWgs84, 4, Block({40 * kDeg, 0, 0, 0, 1}, Tail({33 * kDeg, 45 * kDeg}, 2))), 0);
  double n, e;
  EXPECT_EQ(Forward(-90, 10, &n, &e), geocode::kLambertNotFinite);
  int16_t code;
  Scale(-90, 10, &code);
  EXPECT_EQ(code, geocode::kLambertNotFinite);
  EXPECT_EQ(Forward(90, 10, &n, &e), 0);  // the apex itself
  // Albers: C - n q(phi) stays positive for every latitude of a valid cone, so a result that is
  // not finite comes only from an input that is not.
  ASSERT_EQ(Make(kWgs84, 1, Block({40 * kDeg, 0, 0, 0, 1}, Tail({33 * kDeg, 45 * kDeg}))), 0);
  EXPECT_EQ(Forward(NAN, 10, &n, &e), geocode::kAlbersNotFinite);
  EXPECT_EQ(Forward(-90, 10, &n, &e), 0);
}

// The conics against GeographicLib's ConicProj (its y counted from its own origin latitude, so
// its y at the origin is subtracted) and PROJ.
TEST_F(Projections, ConicsAgreeWithConicProjAndProj) {
  REQUIRE_TOOL("ConicProj");
  REQUIRE_TOOL("cct");
  struct Case {
    int16_t type;
    double phi0, lambda0, phi1, phi2;
  } cases[] = {{4, 40, -100, 33, 45}, {1, 23, -96, 29.5, 45.5}, {4, -35, 145, -30, -40}, {1, -30, 20, -25, -40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ASSERT_EQ(Make(kWgs84, c.type,
                   Block({c.phi0 * kDeg, c.lambda0 * kDeg, 0, 0, 1.0},
                         Tail({c.phi1 * kDeg, c.phi2 * kDeg}, c.type == 4 ? 2 : -1))),
              0);
    std::vector<std::pair<double, double>> points;
    for (double dLat = -12; dLat <= 12; dLat += 2.7)
      for (double dLon = -15; dLon <= 15; dLon += 3.9) points.push_back({c.phi0 + dLat, c.lambda0 + dLon});
    std::string input = Num(c.phi0) + " " + Num(c.lambda0) + "\n", projInput;
    for (auto& [lat, lon] : points) {
      input += Num(lat) + " " + Num(lon) + "\n";
      projInput += Num(lon) + " " + Num(lat) + " 0 0\n";
    }
    auto geo = peer::Run(std::string("ConicProj ") + (c.type == 4 ? "-c " : "-a ") + Num(c.phi1) + " " + Num(c.phi2) +
                             " -l " + Num(c.lambda0) + " -e " + Num(kWgs84.a) + " " + Num(kWgs84.f()) + " -p 10",
                         input);
    auto proj = peer::Run("cct -d 10 +proj=" + std::string(c.type == 4 ? "lcc" : "aea") + " +a=" + Num(kWgs84.a) +
                              " +b=" + Num(kWgs84.b) + " +lat_0=" + Num(c.phi0) + " +lon_0=" + Num(c.lambda0) +
                              " +lat_1=" + Num(c.phi1) + " +lat_2=" + Num(c.phi2),
                          projInput);
    ASSERT_EQ(geo.size(), points.size() + 1) << (geo.empty() ? "" : geo[0]);
    ASSERT_EQ(proj.size(), points.size()) << (proj.empty() ? "" : proj[0]);
    const double y0 = peer::Numbers(geo[0])[1];
    for (size_t i = 0; i < points.size(); ++i) {
      auto g = peer::Numbers(geo[i + 1]);
      auto p = peer::Numbers(proj[i]);
      double n, e;
      ASSERT_EQ(Forward(points[i].first, points[i].second, &n, &e), 0);
      // ConicProj's Albers with two southern parallels is not the secant cone PROJ and we draw
      // (its scale reaches 1.5 between the parallels); that case is held to PROJ alone.
      const bool geographicLib = !(c.type == 1 && c.phi1 < 0);
      if (geographicLib) {
        EXPECT_NEAR(e, g[0], 1e-4);
        EXPECT_NEAR(n, g[1] - y0, 1e-4);
        EXPECT_NEAR(Scale(points[i].first, points[i].second), g[3], 1e-9);
      }
      EXPECT_NEAR(e, p[0], 1e-4);
      EXPECT_NEAR(n, p[1], 1e-4);
      double lat, lon;
      ASSERT_EQ(Inverse(n, e, &lat, &lon), 0);
      EXPECT_NEAR(lat, points[i].first, 1e-10);
      EXPECT_NEAR(lon, points[i].second, 1e-10);
    }
  }
}

}  // namespace
