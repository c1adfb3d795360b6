// Oblique conformal cylindrical projections (type 7 and the Hungarian EOV, type 17): edges,
// codes, the point scale and sweeps against PROJ's somerc (EOV through its EPSG parameters).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "csys/geodetic/lib/Computations.h"
#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/tests/PeerTools.h"
#include "csys/geodetic/lib/tests/ProjectionHarness.h"
#include "csys/geodetic/lib/tests/ProjectionSweep.h"

namespace {

using projtest::Block;
using projtest::kDeg;

constexpr double kBesselA = 6377397.155, kBesselB = 6377397.155 * (1 - 1 / 299.1528128);
constexpr double kGrs67A = 6378160.0, kGrs67B = 6378160.0 * (1 - 1 / 298.247167427);
constexpr double kSwissLat = 46.952405555556, kSwissLon = 7.439583333333;
constexpr double kEovLat = 47.14439372222222, kEovLon = 19.04857177777778;

class ObliqueCylindrical : public projtest::Harness {
 protected:
  int16_t MakeSwiss() {
    return Make(kBesselA, kBesselB, 7, Block({kSwissLat * kDeg, kSwissLon * kDeg, 200000, 600000, 1}));
  }
};

TEST_F(ObliqueCylindrical, OriginBlockAndCodes) {
  ASSERT_EQ(MakeSwiss(), 0);
  double n, e, lat, lon;
  ASSERT_EQ(Forward(kSwissLat, kSwissLon, &n, &e), 0);
  EXPECT_NEAR(n, 0, 1e-8);
  EXPECT_NEAR(e, 0, 1e-8);
  ASSERT_EQ(Inverse(0, 0, &lat, &lon), 0);
  EXPECT_NEAR(lat, kSwissLat, 1e-13);
  EXPECT_NEAR(lon, kSwissLon, 1e-13);
  std::vector<uint8_t> written(50, 0xEE);
  ASSERT_EQ(Ops().write_block(Slot(), written.data(), 0), 0);
  EXPECT_EQ(written, block_);
  EXPECT_EQ(Ops().type_code(), 7);
  EXPECT_EQ(Ops().parameter_address(Slot(), 5), nullptr);
  // A grid point that is not a number never settles.
  EXPECT_EQ(Inverse(NAN, 0, &lat, &lon), -1203);
  // Pool codes: four more slots, then none.
  for (int16_t i = 1; i < 5; ++i) ASSERT_EQ(Ops().read_block(system_, block_.data(), block_.size()), i);
  EXPECT_EQ(Ops().read_block(system_, block_.data(), block_.size()), -1201);
  for (int16_t i = 1; i < 5; ++i) ASSERT_EQ(Ops().release(i), 0);
  EXPECT_EQ(Ops().release(5), -1202);
  EXPECT_EQ(Ops().release(Slot()), 0);
  EXPECT_EQ(Ops().release(Slot()), -1205);
  std::vector<uint8_t> out(50);
  EXPECT_EQ(Ops().write_block(Slot(), out.data(), 0), -1205);
}

TEST_F(ObliqueCylindrical, PointScaleIsTheScaleOfTheCylinder) {
  // The scale grows north and south of the origin's great circle, not east and west; values
  // are PROJ's meridian scale (proj -V) of the same construction.
  ASSERT_EQ(MakeSwiss(), 0);
  struct Case {
    double lat, lon, k;
  } cases[] = {{kSwissLat, kSwissLon, 1.0}, {47.9, 7.44, 1.00013636}, {46.95, 9.0, 1.00000001}, {45.9, 6.0, 1.00016523}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lat);
    int16_t code = 1;
    EXPECT_NEAR(Scale(c.lat, c.lon, &code), c.k, 1e-8);
    EXPECT_EQ(code, 0);
  }
}

TEST_F(ObliqueCylindrical, EovFixedSlotsAndCodes) {
  ASSERT_EQ(Make(kGrs67A, kGrs67B, 17, Block({1, 2, 3, 4, 5})), 0);
  std::vector<uint8_t> written(50, 0xEE);
  ASSERT_EQ(Ops().write_block(Slot(), written.data(), 0), 0);
  EXPECT_EQ(written, Block({0.8228248943093227, 0.3324602953246919, 650000.0, 200000.0, 0.99993}));
  EXPECT_EQ(*static_cast<double*>(Ops().parameter_address(Slot(), 2)), 650000.0);
  // The origin: near (0, 0) in both places, to the rounding of the published series.
  double n, e, lat, lon;
  ASSERT_EQ(Forward(kEovLat, kEovLon, &n, &e), 0);
  EXPECT_NEAR(n, 0, 0.01);
  EXPECT_NEAR(e, 0, 0.01);
  ASSERT_EQ(Inverse(0, 0, &lat, &lon), 0);
  EXPECT_NEAR(lat, kEovLat, 1e-7);
  EXPECT_NEAR(lon, kEovLon, 1e-7);
  // No point scale of its own: the library answers with its numeric one.
  GeodeticPosition p{kEovLat * kDeg, kEovLon * kDeg, 0, 0, 0, 0};
  double k = 0;
  EXPECT_EQ(Ops().point_scale(Slot(), &p, &k), geocode::kNumericPointScale);
  ASSERT_EQ(GeodeticLibPointScale(system_, &p, &k), 0);
  EXPECT_NEAR(k, 0.99993, 1e-6);
  // Far off the grid the latitude series leave the range.
  EXPECT_EQ(Inverse(0, 3e7, &lat, &lon), -3002);
  // Pool codes, with the numbers of the Denmark type for release and write.
  EXPECT_EQ(Ops().release(5), -2902);
  EXPECT_EQ(Ops().release(Slot()), 0);
  EXPECT_EQ(Ops().release(Slot()), -2904);
  EXPECT_EQ(Ops().write_block(Slot(), written.data(), 0), -2904);
  for (int16_t i = 0; i < 5; ++i) ASSERT_EQ(Ops().read_block(system_, block_.data(), block_.size()), i);
  EXPECT_EQ(Ops().read_block(system_, block_.data(), block_.size()), -3001);
  for (int16_t i = 0; i < 5; ++i) Ops().release(i);
  Ops().read_block(system_, block_.data(), block_.size());  // the system's own slot again
}

TEST_F(ObliqueCylindrical, SweepsAgreeWithProj) {
  REQUIRE_TOOL("cct");
  struct Case {
    const char* name;
    int16_t type;
    std::vector<uint8_t> block;
    projtest::Sweep sweep;
  } cases[] = {
      // Exact formulas on both sides; the closure is that of positions held in degrees, a few
      // units in their last place.
      {"oblique cylinder", 7, Block({kSwissLat * kDeg, kSwissLon * kDeg, 0, 0, 1}),
       {46.8, 8.2, 1.0, 2.4,
        "+proj=somerc +lat_0=46.952405555556 +lon_0=7.439583333333 +k_0=1 +a=6377397.155 +rf=299.1528128", 1e-4,
        1e-8}},
      // EOV's series against the exact construction of its EPSG definition (GRS 67, the
      // eastward value PROJ's x): the forward series measured 3.2 mm over the country. The
      // inverse series alone was 1.7 m off at the corners of this box (0.75 m at 22.8 E on
      // the origin's parallel); refined against the forward it comes back to the position.
      {"EOV", 17, Block({0, 0, 0, 0, 0}),
       {47.2, 19.5, 1.3, 3.3,
        "+proj=somerc +lat_0=47.14439372222222 +lon_0=19.04857177777778 +k_0=0.99993 +a=6378160 +rf=298.247167427",
        5e-3, 1e-4, true}},
      {"EOV within 100 km of its origin", 17, Block({0, 0, 0, 0, 0}),
       {47.2, 19.0, 0.7, 1.3,
        "+proj=somerc +lat_0=47.14439372222222 +lon_0=19.04857177777778 +k_0=0.99993 +a=6378160 +rf=298.247167427",
        5e-3, 1e-4, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Make(c.type == 17 ? kGrs67A : kBesselA, c.type == 17 ? kGrs67B : kBesselB, c.type, c.block), 0);
    const projtest::SweepResult worst = projtest::RunSweep(*this, c.sweep);
    RecordProperty(std::string(c.name) + " grid", std::to_string(worst.grid));
    RecordProperty(std::string(c.name) + " closure", std::to_string(worst.closure));
  }
}

}  // namespace
