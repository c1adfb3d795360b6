// The iterated inverses over dense grids of their areas: every position comes back, to 1e-11
// degrees, and none is refused as not converging. The latitude iterations reach the rounding of
// their own arithmetic, where a step can move back and forth by a few units in the last place
// without ever falling below the stop test's bound; that is an answer, not a divergence.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "csys/geodetic/lib/tests/ProjectionHarness.h"

namespace {

using projtest::Block;
using projtest::kDeg;

constexpr double kWgsA = 6378137.0, kWgsB = 6378137.0 * (1 - 1 / 298.257223563);
constexpr double kBesselA = 6377397.155, kBesselB = 6377397.155 * (1 - 1 / 299.15281);

class InverseConvergence : public projtest::Harness {};

TEST_F(InverseConvergence, DenseGridsComeBackWithoutRefusal) {
  struct Case {
    const char* name;
    int16_t type;
    double a, b;
    std::vector<uint8_t> block;
    double south, north, west, east;  // degrees
  };
  const Case cases[] = {
      {"Albers, parallels 43 and 50", 1, kWgsA, kWgsB, Block({46.5 * kDeg, 10 * kDeg, 0, 0, 1}, {}, {43 * kDeg, 50 * kDeg}),
       43, 50, 5, 15},
      {"Albers, parallels 29.5 and 45.5", 1, kWgsA, kWgsB,
       Block({23 * kDeg, -96 * kDeg, 0, 0, 1}, {}, {29.5 * kDeg, 45.5 * kDeg}), 29.5, 45.5, -101, -91},
      {"Lambert, parallels 43 and 50", 4, kWgsA, kWgsB, Block({46.5 * kDeg, 10 * kDeg, 0, 0, 1}, {2}, {43 * kDeg, 50 * kDeg}),
       43, 50, 5, 15},
      {"Lambert, one parallel", 4, kWgsA, kWgsB, Block({46.5 * kDeg, 10 * kDeg, 0, 0, 0.9999}, {1}), 43, 50, 5, 15},
      {"Mercator", 5, kWgsA, kWgsB, Block({0, 10 * kDeg, 0, 0, 0.9995}), -70, 70, 5, 15},
      {"oblique Mercator", 8, kWgsA, kWgsB, Block({46.5 * kDeg, 10 * kDeg, 0, 0, 0.9999}, {0, 1, 1}, {35 * kDeg}),
       43, 50, 5, 15},
      {"oblique cylinder", 7, kBesselA, kBesselB, Block({46.95 * kDeg, 7.44 * kDeg, 0, 0, 1}), 45.5, 48, 5.5, 10.5},
      {"oblique stereographic", 9, kWgsA, kWgsB, Block({46.5 * kDeg, 10 * kDeg, 0, 0, 0.9999}), 43, 50, 5, 15},
      {"polar stereographic", 11, kWgsA, kWgsB, Block({90 * kDeg, 0, 0, 0, 0.994}), 60, 89.9, -20, 20},
      {"double stereographic", 18, kWgsA, kWgsB, Block({46.5 * kDeg, 10 * kDeg, 0, 0, 0.9999}), 43, 50, 5, 15},
  };
  constexpr int kRows = 700, kColumns = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Make(c.a, c.b, c.type, c.block), 0);
    int refused = 0, off = 0;
    for (int i = 0; i <= kRows; ++i)
      for (int j = 0; j <= kColumns; ++j) {
        // Irrational fractions of the step, so the grid meets no special value.
        const double lat = c.south + (c.north - c.south) * (i + 0.3819660112501051 * (j % 3)) / (kRows + 1);
        const double lon = c.west + (c.east - c.west) * (j + 0.6180339887498949 * (i % 5) / 5) / (kColumns + 1);
        double n, e, backLat, backLon;
        ASSERT_EQ(Forward(lat, lon, &n, &e), 0) << lat << " " << lon;
        const int16_t code = Inverse(n, e, &backLat, &backLon);
        if (code != 0) {
          if (++refused <= 5) ADD_FAILURE() << "refused with " << code << " at " << lat << " " << lon;
          continue;
        }
        if (std::fabs(backLat - lat) > 1e-11 || std::fabs(std::remainder(backLon - lon, 360.0)) > 1e-11) {
          if (++off <= 5) ADD_FAILURE() << "came back at " << backLat << " " << backLon << " from " << lat << " " << lon;
        }
      }
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(off, 0);
  }
}

// What no latitude answers is still refused: a grid position far beyond the cone's reach (the
// iteration starts from no number) and a position that is no number.
TEST_F(InverseConvergence, AlbersStillRefusesWhatHasNoLatitude) {
  ASSERT_EQ(Make(kWgsA, kWgsB, 1, Block({46.5 * kDeg, 10 * kDeg, 0, 0, 1}, {}, {43 * kDeg, 50 * kDeg})), 0);
  double lat, lon;
  EXPECT_EQ(Inverse(-4e7, 0, &lat, &lon), -603);
  EXPECT_EQ(Inverse(NAN, 0, &lat, &lon), -603);
}

}  // namespace
