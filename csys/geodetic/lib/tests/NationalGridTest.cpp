// The fixed-constant grids (Krovak type 3, New Zealand Map Grid type 6, RD polynomial type 12):
// their shared values, the EPSG Guidance Note 7-2 Krovak example and sweeps against PROJ's
// krovak, nzmg and RD New's oblique stereographic.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/tests/PeerTools.h"
#include "csys/geodetic/lib/tests/ProjectionHarness.h"
#include "csys/geodetic/lib/tests/ProjectionSweep.h"

namespace {

using projtest::Block;
using projtest::kDeg;

constexpr double kBesselA = 6377397.155, kBesselB = 6377397.155 * (1 - 1 / 299.1528128);
constexpr double kIntlA = 6378388.0, kIntlB = 6378388.0 * (1 - 1 / 297.0);

double Dms(double d, double m, double s) { return d + m / 60 + s / 3600; }

class NationalGrids : public projtest::Harness {};

TEST_F(NationalGrids, FixedValuesAreSharedWrittenAndNeverPooled) {
  struct Case {
    int16_t type;
    double values[5];
  } cases[] = {
      {3, {1.042966852996137, 0.7417649320975901, 0.0, 0.0, 0.9999}},
      {6, {-0.7155849933176751, 3.01941960595019, 6023150.0, 2510000.0, 1.0}},
      {12, {0.9102967268933169, 0.09403203751960199, 463000.0, 155000.0, 0.9999079}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The block's own values are not read: whatever it holds, the fixed ones are written back.
    ASSERT_EQ(Make(kBesselA, kBesselB, c.type, Block({1, 2, 3, 4, 5}, {}, {}, 0xAA)), 0);
    EXPECT_EQ(Slot(), 0);
    EXPECT_EQ(Ops().type_code(), c.type);
    EXPECT_EQ(Ops().parameter_count(), 5);
    EXPECT_EQ(Ops().block_size(Slot(), 0), 50);
    std::vector<uint8_t> written(50, 0xEE);
    ASSERT_EQ(Ops().write_block(Slot(), written.data(), 0), 0);
    EXPECT_EQ(written, Block({c.values[0], c.values[1], c.values[2], c.values[3], c.values[4]}));
    for (int16_t i = 0; i < 5; ++i)
      EXPECT_EQ(*static_cast<double*>(Ops().parameter_address(Slot(), i)), c.values[i]);
    EXPECT_EQ(Ops().parameter_address(Slot(), 5), nullptr);
    // No pool: every system of the type takes slot 0, and release answers 0 for any number.
    for (int more = 0; more < 4; ++more) {
      const int16_t s = GeodeticLibCreateSystem(0, kBesselA, kBesselB);
      ASSERT_GE(s, 0);
      EXPECT_EQ(GeodeticLibSetProjection(s, c.type, block_.data(), block_.size()), 0);
      EXPECT_EQ(geodetic::Context().systems[s].projectionSlot, 0);
    }
    for (int16_t s = 0; s < 5; ++s)
      if (s != system_) GeodeticLibCloseSystem(s);
    for (int16_t slot : {0, 3, 5, -1}) EXPECT_EQ(Ops().release(slot), 0);
  }
}

TEST_F(NationalGrids, AnOriginChangedThroughTheParameterMovesEverySystem) {
  ASSERT_EQ(Make(kIntlA, kIntlB, 6, Block({0, 0, 0, 0, 0})), 0);
  double n, e;
  ASSERT_EQ(Forward(-41, 173, &n, &e), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(e, 0);
  *static_cast<double*>(Ops().parameter_address(Slot(), 1)) = 174 * kDeg;
  const int16_t other = GeodeticLibCreateSystem(0, kIntlA, kIntlB);
  ASSERT_EQ(GeodeticLibSetProjection(other, 6, block_.data(), block_.size()), 0);
  GeodeticPosition p{-41 * kDeg, 174 * kDeg, 0, 0, 0, 0};
  GridPosition g{};
  ASSERT_EQ(geodetic::Context().systems[other].projectionOps.forward(0, &p, &g), 0);
  EXPECT_EQ(g.east, 0);
  GeodeticLibCloseSystem(other);
}

TEST_F(NationalGrids, EdgesOfTheThreeGrids) {
  double n, e, lat, lon;
  // Krovak: the inverse of (0, 0) is the fixed origin, 42.5 degrees east of Ferro.
  ASSERT_EQ(Make(kBesselA, kBesselB, 3, Block({0, 0, 0, 0, 0})), 0);
  ASSERT_EQ(Inverse(0, 0, &lat, &lon), 0);
  EXPECT_NEAR(lat, 59.75759884872, 1e-10);
  EXPECT_NEAR(lon, 42.5 - Dms(17, 40, 0), 1e-10);
  // New Zealand Map Grid: the origin maps to (0, 0) and back.
  ASSERT_EQ(Make(kIntlA, kIntlB, 6, Block({0, 0, 0, 0, 0})), 0);
  ASSERT_EQ(Forward(-41, 173, &n, &e), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(e, 0);
  ASSERT_EQ(Inverse(0, 0, &lat, &lon), 0);
  EXPECT_NEAR(lat, -41, 1e-12);
  EXPECT_NEAR(lon, 173, 1e-12);
  EXPECT_EQ(Scale(-45, 170), 1.0);
  // RD: the origin maps to (0, 0) and back; the scale is the fixed one.
  ASSERT_EQ(Make(kBesselA, kBesselB, 12, Block({0, 0, 0, 0, 0})), 0);
  ASSERT_EQ(Forward(52.15616055556, 5.387638888889, &n, &e), 0);
  EXPECT_NEAR(n, 0, 1e-6);
  EXPECT_NEAR(e, 0, 1e-6);
  ASSERT_EQ(Inverse(0, 0, &lat, &lon), 0);
  EXPECT_NEAR(lat, 52.15616055556, 1e-11);
  EXPECT_NEAR(lon, 5.387638888889, 1e-11);
  EXPECT_EQ(Scale(53, 6), 0.9999079);
  // Far enough north the RD series leave the latitude range.
  EXPECT_EQ(Inverse(5e6, 0, &lat, &lon), -1701);
}

TEST_F(NationalGrids, KrovakGuidanceNoteExample) {
  // 50 12 32.442 N, 16 50 59.179 E (Greenwich): southing 1050538.63, westing 568991.00; this
  // grid's north is minus the southing and its east minus the westing.
  ASSERT_EQ(Make(kBesselA, kBesselB, 3, Block({0, 0, 0, 0, 0})), 0);
  const double lat = Dms(50, 12, 32.442), lon = Dms(16, 50, 59.179);
  double n, e, backLat, backLon;
  ASSERT_EQ(Forward(lat, lon, &n, &e), 0);
  EXPECT_NEAR(n, -1050538.63, 0.01);
  EXPECT_NEAR(e, -568991.00, 0.01);
  // The inverse runs through a latitude series: 1e-7 degrees (about 1 cm).
  ASSERT_EQ(Inverse(n, e, &backLat, &backLon), 0);
  EXPECT_NEAR(backLat, lat, 1e-7);
  EXPECT_NEAR(backLon, lon, 1e-7);
  // The scale of the cone on the Gauss sphere, against PROJ's meridian scale (proj -V); the
  // sphere's own scale is left out, which stays below 1e-7 over the country.
  EXPECT_NEAR(Scale(lat, lon), 1.00003478, 1e-7);
  EXPECT_NEAR(Scale(49.0, 14.5), 0.99999386, 1e-7);
}

TEST_F(NationalGrids, NewZealandExamplePoint) {
  // The published example point E 2487100.638, N 6751049.719 lies at 34 26 38.639 S,
  // 172 44 21.097 E (PROJ's nzmg gives the same); the false values are the caller's.
  ASSERT_EQ(Make(kIntlA, kIntlB, 6, Block({0, 0, 0, 0, 0})), 0);
  double lat, lon, n, e;
  ASSERT_EQ(Inverse(6751049.719 - 6023150.0, 2487100.638 - 2510000.0, &lat, &lon), 0);
  EXPECT_NEAR(lat, -Dms(34, 26, 38.639), 2e-7);  // a thousandth of a second
  EXPECT_NEAR(lon, Dms(172, 44, 21.097), 2e-7);
  ASSERT_EQ(Forward(-Dms(34, 26, 38.639), Dms(172, 44, 21.097), &n, &e), 0);
  EXPECT_NEAR(n + 6023150.0, 6751049.719, 0.01);
  EXPECT_NEAR(e + 2510000.0, 2487100.638, 0.01);
}

TEST_F(NationalGrids, SweepsAgreeWithProj) {
  REQUIRE_TOOL("cct");
  const std::string bessel = " +a=6377397.155 +rf=299.1528128";
  struct Case {
    const char* name;
    int16_t type;
    double a, b;
    projtest::Sweep sweep;
  } cases[] = {
      // The constants are rounded to the published digits and the inverse goes through a
      // latitude series: measured 0.7 mm from PROJ's exact Krovak, 0.8 mm closure.
      {"Krovak", 3, kBesselA, kBesselB,
       {49.8, 15.5, 1.3, 3.6, "+proj=krovak +lat_0=49.5 +lon_0=24.83333333333333 +alpha=30.28813972222222 +k=0.9999" + bessel,
        2e-3, 2e-3}},
      // The same complex polynomials as PROJ's (which adds the false values itself); the two
      // refinement rounds of the inverse close to 0.2 mm over 6 degrees each way.
      {"New Zealand Map Grid", 6, kIntlA, kIntlB,
       {-41, 173, 6, 6, "+proj=nzmg +lat_0=-41 +lon_0=173 +ellps=intl", 1e-4, 5e-4, false, 6023150, 2510000}},
      // The RD power series approximate RD New's oblique stereographic: measured 0.3 mm over the
      // country, and the inverse series close to 0.6 mm.
      {"RD polynomial", 12, kBesselA, kBesselB,
       {52.2, 5.4, 1.6, 2.2,
        "+proj=sterea +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k=0.9999079" + bessel, 1e-3, 1e-3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Make(c.a, c.b, c.type, Block({0, 0, 0, 0, 0})), 0);
    const projtest::SweepResult worst = projtest::RunSweep(*this, c.sweep);
    RecordProperty(std::string(c.name) + " grid", std::to_string(worst.grid));
    RecordProperty(std::string(c.name) + " closure", std::to_string(worst.closure));
  }
}

}  // namespace
