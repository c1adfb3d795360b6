// Many positions to grid at once: the sine and cosine the transverse Mercator's batch takes, the
// batch against the one-position call and against PROJ's tmerc, and the codes of each position.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#ifdef MARVEK_HAVE_PROJ
#include <proj.h>
#endif

#include "csys/geodetic/lib/Computations.h"
#include "csys/geodetic/lib/GeodeticCodes.h"
#include "csys/geodetic/lib/Projections.h"
#include "csys/geodetic/lib/tests/ProjectionHarness.h"
#include "platform/testing/TestSupport.h"

namespace {

using projtest::Block;
using projtest::kDeg;

// How many units in the last place of `expected` `value` lies from it.
double Ulps(double value, double expected) {
  const double magnitude = std::fabs(expected);
  const double ulp = std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude;
  return std::fabs(value - expected) / ulp;
}

// The lanes the batch can take on this processor: two (SSE2, the baseline) always, four (AVX2 with
// FMA) where the processor has them.
std::vector<geodetic::TmLanes> LanesHere() {
  std::vector<geodetic::TmLanes> lanes = {geodetic::TmLanes::kTwo};
  if (geodetic::TmWidestLanes() == geodetic::TmLanes::kFour) lanes.push_back(geodetic::TmLanes::kFour);
  return lanes;
}
const char* Name(geodetic::TmLanes lanes) { return lanes == geodetic::TmLanes::kTwo ? "two lanes" : "four lanes"; }

TEST(BatchSinCos, FourLanesWhereTheProcessorHasThem) {
#if defined(__x86_64__)
  __builtin_cpu_init();
  if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma")) GTEST_SKIP() << "no AVX2 and FMA here";
  EXPECT_EQ(geodetic::TmWidestLanes(), geodetic::TmLanes::kFour);
#else
  EXPECT_EQ(geodetic::TmWidestLanes(), geodetic::TmLanes::kTwo);
#endif
}

TEST(BatchSinCos, WithinOneUlpOfTheLibraryFunctionsOverTheLatitudes) {
  // Random angles over [-pi, pi], the quadrants' edges and their neighbours, the smallest
  // angles; an odd count, so the last angle goes alone.
  std::vector<double> x;
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> angle(-M_PI, M_PI);
  for (int i = 0; i < 200001; ++i) x.push_back(angle(rng));
  for (int k = -4; k <= 4; ++k) {
    double edge = k * M_PI / 4;
    for (int step = 0; step < 3; ++step) {
      x.push_back(edge);
      edge = std::nextafter(edge, 10.0);
    }
  }
  for (double v : {0.0, -0.0, 1e-300, -1e-300, 5e-324, 1e-8, -1e-8, M_PI, -M_PI, M_PI_2, -M_PI_2})
    x.push_back(v);
  if (x.size() % 2 == 0) x.push_back(0.3);
  for (geodetic::TmLanes lanes : LanesHere()) {
    SCOPED_TRACE(Name(lanes));
    std::vector<double> s(x.size()), c(x.size());
    geodetic::TmSinCos(x.data(), x.size(), s.data(), c.data(), lanes);
    double worstSine = 0, worstCosine = 0;
    for (size_t i = 0; i < x.size(); ++i) {
      worstSine = std::fmax(worstSine, Ulps(s[i], std::sin(x[i])));
      worstCosine = std::fmax(worstCosine, Ulps(c[i], std::cos(x[i])));
      // Where the library's value is exact (sin 0, cos 0), ours is the same (the sign of a zero
      // sine aside, which nothing here reads).
      if (x[i] == 0) {
        EXPECT_EQ(s[i], 0.0);
        EXPECT_EQ(c[i], 1.0);
      }
    }
    EXPECT_LE(worstSine, 1.0);
    EXPECT_LE(worstCosine, 1.0);
    const std::string width = lanes == geodetic::TmLanes::kTwo ? "2" : "4";
    RecordProperty("worst_sine_ulps_" + width, std::to_string(worstSine));
    RecordProperty("worst_cosine_ulps_" + width, std::to_string(worstCosine));
  }
}

struct Ellipsoid {
  const char* name;
  double a, b;
};
constexpr Ellipsoid kEllipsoids[] = {
    {"WGS 84", 6378137.0, 6378137.0 * (1 - 1 / 298.257223563)},
    {"Airy", 6377563.396, 6377563.396 * (1 - 1 / 299.3249646)},
    {"International", 6378388.0, 6378388.0 * (1 - 1 / 297.0)},
    {"sphere", 6371000.0, 6371000.0},
};

class GridBatch : public projtest::Harness {
 protected:
  // Positions over the whole latitude range and up to 10 degrees either side of lambda0 (degrees),
  // with heights and flags that vary; an odd count that is no multiple of the batch's chunk.
  static std::vector<GeodeticPosition> Positions(double lambda0, size_t count) {
    std::vector<GeodeticPosition> p(count);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> lat(-90, 90), dl(-10, 10), h(-50, 3000);
    for (size_t i = 0; i < count; ++i)
      p[i] = {lat(rng) * kDeg, (lambda0 + dl(rng)) * kDeg, h(rng), h(rng), uint8_t(i % 2), uint8_t(i % 3 == 0)};
    p[0] = {M_PI_2, lambda0 * kDeg + 0.1, 1, 2, 1, 1};
    p[1] = {-M_PI_2, lambda0 * kDeg - 0.1, 1, 2, 1, 1};
    p[2] = {0, lambda0 * kDeg, 1, 2, 1, 1};
    return p;
  }
};

// Through the library's call (the widest lanes here) and through each of the lanes.
TEST_F(GridBatch, TransverseMercatorAsOnePositionAtATime) {
  for (const Ellipsoid& e : kEllipsoids) {
    SCOPED_TRACE(e.name);
    ASSERT_EQ(Make(e.a, e.b, 14, Block({47 * kDeg, 9 * kDeg, 0, 500000, 0.9996})), 0);
    const std::vector<GeodeticPosition> in = Positions(9, 3 * geodetic::kTogether + 77);
    std::vector<GridPosition> single(in.size());
    for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(GeodeticLibToGrid(system_, &in[i], &single[i]), 0);
    auto check = [&](const std::vector<GridPosition>& batch, const std::vector<int16_t>& codes) {
      double worst = 0;
      for (size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(codes[i], 0);
        worst = std::fmax(worst, std::fabs(batch[i].north - single[i].north));
        worst = std::fmax(worst, std::fabs(batch[i].east - single[i].east));
        EXPECT_EQ(batch[i].ellipsoidalHeight, in[i].ellipsoidalHeight);
        EXPECT_EQ(batch[i].orthometricHeight, in[i].orthometricHeight);
        EXPECT_EQ(batch[i].hasEllipsoidalHeight, in[i].hasEllipsoidalHeight);
        EXPECT_EQ(batch[i].hasOrthometricHeight, in[i].hasOrthometricHeight);
      }
      // Measured: 1.2e-10 m with two lanes, 3.7e-9 m with four (their multiply-adds fused).
      EXPECT_LE(worst, 1e-8);
    };
    std::vector<GridPosition> batch(in.size());
    std::vector<int16_t> codes(in.size(), 99);
    ASSERT_EQ(GeodeticLibToGridBatch(system_, in.data(), batch.data(), in.size(), codes.data()), 0);
    check(batch, codes);
    for (geodetic::TmLanes lanes : LanesHere()) {
      SCOPED_TRACE(Name(lanes));
      batch.assign(in.size(), GridPosition{});
      codes.assign(in.size(), 0);
      geodetic::TmForwardTogether(Slot(), in.data(), batch.data(), in.size(), codes.data(), lanes);
      check(batch, codes);
    }
  }
}

// Outside the area, beyond the latitudes the batch's sine takes, and not a number: each
// position's code and result as the one-position call gives them; the first failure answered.
TEST_F(GridBatch, EachPositionKeepsItsOwnCodeAndResult) {
  ASSERT_EQ(Make(kEllipsoids[0].a, kEllipsoids[0].b, 14, Block({0, 9 * kDeg, 0, 0, 0.9996})), 0);
  ASSERT_EQ(GeodeticLibSetAreaLimits(system_, 40 * kDeg, 5 * kDeg, 60 * kDeg, 15 * kDeg), 0);
  ASSERT_EQ(GeodeticLibSetAreaCheck(system_, 1), 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<GeodeticPosition> in = {
      {50 * kDeg, 10 * kDeg, 1, 1, 1, 0}, {30 * kDeg, 10 * kDeg, 1, 1, 1, 0}, {50 * kDeg, 9.5 * kDeg, 1, 1, 1, 0},
      {50 * kDeg, 20 * kDeg, 1, 1, 1, 0}, {55 * kDeg, 6 * kDeg, 1, 1, 1, 0}};
  std::vector<GridPosition> batch(in.size(), GridPosition{-7, -7, 0, 0, 0, 0, 0});
  std::vector<int16_t> codes(in.size());
  EXPECT_EQ(GeodeticLibToGridBatch(system_, in.data(), batch.data(), in.size(), codes.data()), geocode::kOutsideArea);
  const int16_t expected[] = {0, geocode::kOutsideArea, 0, geocode::kOutsideArea, 0};
  for (size_t i = 0; i < in.size(); ++i) {
    EXPECT_EQ(codes[i], expected[i]) << i;
    if (expected[i] != 0) {
      EXPECT_EQ(batch[i].north, -7) << "a position that failed leaves its output alone";
      continue;
    }
    GridPosition single{};
    ASSERT_EQ(GeodeticLibToGrid(system_, &in[i], &single), 0);
    EXPECT_NEAR(batch[i].north, single.north, 1e-8);
    EXPECT_NEAR(batch[i].east, single.east, 1e-8);
  }
  // Without the area test, latitudes the projection is handed beyond +-pi go one at a time and
  // come out as the one-position call's, bit for bit, not-a-number included.
  ASSERT_EQ(GeodeticLibSetAreaCheck(system_, 0), 0);
  in = {{4.0, 0.2, 0, 0, 0, 0}, {-7.5, 0.1, 0, 0, 0, 0}, {nan, 0.1, 0, 0, 0, 0}, {0.9, nan, 0, 0, 0, 0}, {0.8, 0.1, 0, 0, 0, 0}};
  batch.assign(in.size(), GridPosition{});
  EXPECT_EQ(GeodeticLibToGridBatch(system_, in.data(), batch.data(), in.size(), nullptr), 0);
  for (size_t i = 0; i < in.size(); ++i) {
    GridPosition single{};
    ASSERT_EQ(GeodeticLibToGrid(system_, &in[i], &single), 0);
    if (std::fabs(in[i].latitude) > M_PI || std::isnan(in[i].latitude)) {
      EXPECT_EQ(std::isnan(batch[i].north), std::isnan(single.north)) << i;
      if (!std::isnan(single.north)) {
        EXPECT_EQ(batch[i].north, single.north) << i;
      }
      if (!std::isnan(single.east)) {
        EXPECT_EQ(batch[i].east, single.east) << i;
      }
    } else if (std::isnan(in[i].longitude)) {
      EXPECT_TRUE(std::isnan(batch[i].north) && std::isnan(batch[i].east)) << i;
    } else {
      EXPECT_NEAR(batch[i].north, single.north, 1e-8) << i;
    }
  }
}

// Other projections go through the batch one position at a time: the same results bit for bit;
// a system without projection, or none at all, fails every position.
TEST_F(GridBatch, OtherProjectionsAndSystemsThatCannotConvert) {
  const std::vector<GeodeticPosition> in = Positions(3, 41);
  std::vector<GeodeticPosition> inside;
  for (const GeodeticPosition& p : in)
    if (std::fabs(p.latitude) < 80 * kDeg) inside.push_back(p);
  // Lambert conformal conic with two parallels (type 4).
  std::vector<uint8_t> lambert = Block({46.5 * kDeg, 3 * kDeg, 0, 0, 1.0}, {2}, {44 * kDeg, 49 * kDeg});
  ASSERT_EQ(Make(kEllipsoids[0].a, kEllipsoids[0].b, 4, lambert), 0);
  std::vector<GridPosition> batch(inside.size());
  std::vector<int16_t> codes(inside.size(), 99);
  ASSERT_EQ(GeodeticLibToGridBatch(system_, inside.data(), batch.data(), inside.size(), codes.data()), 0);
  for (size_t i = 0; i < inside.size(); ++i) {
    GridPosition single{};
    ASSERT_EQ(GeodeticLibToGrid(system_, &inside[i], &single), 0);
    EXPECT_EQ(codes[i], 0);
    EXPECT_EQ(batch[i].north, single.north);
    EXPECT_EQ(batch[i].east, single.east);
  }
  const int16_t plain = GeodeticLibCreateSystem(0, kEllipsoids[0].a, kEllipsoids[0].b);
  ASSERT_GE(plain, 0);
  codes.assign(inside.size(), 99);
  EXPECT_EQ(GeodeticLibToGridBatch(plain, inside.data(), batch.data(), inside.size(), codes.data()), geocode::kNoProjection);
  for (int16_t code : codes) EXPECT_EQ(code, geocode::kNoProjection);
  GeodeticLibCloseSystem(plain);
  // The system just closed: the one-position call's code for each.
  GridPosition single{};
  const int16_t closed = GeodeticLibToGrid(plain, &inside[0], &single);
  EXPECT_LT(closed, 0);
  EXPECT_EQ(GeodeticLibToGridBatch(plain, inside.data(), batch.data(), inside.size(), nullptr), closed);
}

#ifdef MARVEK_HAVE_PROJ
// Against PROJ's exact tmerc, which holds far beyond the series: 1 um within 3 degrees of the
// central meridian, 0.1 mm within 5 (the range the series is meant for).
TEST_F(GridBatch, TransverseMercatorAgainstProj) {
  const double lambda0 = -3, k0 = 0.9996;
  for (const Ellipsoid& e : {kEllipsoids[0], kEllipsoids[1]}) {
    SCOPED_TRACE(e.name);
    ASSERT_EQ(Make(e.a, e.b, 14, Block({0, lambda0 * kDeg, 0, 0, k0})), 0);
    std::vector<GeodeticPosition> in;
    for (double lat = -84; lat <= 84; lat += 1.7)
      for (double dl = -5; dl <= 5; dl += 0.45) in.push_back({lat * kDeg, (lambda0 + dl) * kDeg, 0, 0, 0, 0});
    PJ_CONTEXT* ctx = proj_context_create();
    const std::string definition = "+proj=tmerc +a=" + projtest::Num(e.a) + " +b=" + projtest::Num(e.b) +
                                   " +lat_0=0 +lon_0=" + projtest::Num(lambda0) + " +k_0=" + projtest::Num(k0);
    PJ* pj = proj_create(ctx, definition.c_str());
    ASSERT_NE(pj, nullptr);
    std::vector<double> x(in.size()), y(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
      x[i] = in[i].longitude;
      y[i] = in[i].latitude;
    }
    proj_trans_generic(pj, PJ_FWD, x.data(), 8, x.size(), y.data(), 8, y.size(), nullptr, 0, 0, nullptr, 0, 0);
    proj_destroy(pj);
    proj_context_destroy(ctx);
    for (geodetic::TmLanes lanes : LanesHere()) {
      SCOPED_TRACE(Name(lanes));
      std::vector<GridPosition> ours(in.size());
      std::vector<int16_t> codes(in.size(), 0);
      geodetic::TmForwardTogether(Slot(), in.data(), ours.data(), in.size(), codes.data(), lanes);
      for (size_t i = 0; i < in.size(); ++i) {
        const double dl = std::fabs(in[i].longitude / kDeg - lambda0);
        const double tolerance = dl <= 3 ? 1e-6 : 1e-4;
        EXPECT_EQ(codes[i], 0);
        EXPECT_NEAR(ours[i].east, x[i], tolerance) << in[i].latitude / kDeg << " " << dl;
        EXPECT_NEAR(ours[i].north, y[i], tolerance) << in[i].latitude / kDeg << " " << dl;
      }
    }
  }
}
#else
TEST_F(GridBatch, TransverseMercatorAgainstProj) { MARVEK_REQUIRE_PEER(false, "PROJ's library"); }
#endif

}  // namespace
