// Isopachs, volumes and slope areas against solids whose values are known exactly, and merges of
// a pile into a design.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/tests/EngineTestSupport.h"

namespace marvek::designengine::testing {
namespace {

using Polygon = std::vector<std::array<double, 2>>;
using Height = std::function<double(double, double)>;

// A plane z = a x + b y + c.
struct Plane {
  double a, b, c;
  double operator()(double x, double y) const { return a * x + b * y + c; }
};

// The part of a convex polygon where the plane is at least 0.
Polygon Clip(const Polygon& polygon, const Plane& plane) {
  Polygon kept;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const auto& p = polygon[i];
    const auto& q = polygon[(i + 1) % polygon.size()];
    const double fp = plane(p[0], p[1]), fq = plane(q[0], q[1]);
    if (fp >= 0) kept.push_back(p);
    if ((fp < 0) != (fq < 0)) {
      const double t = fp / (fp - fq);
      kept.push_back({p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])});
    }
  }
  return kept;
}

// The integral of the plane over a polygon: its area times the plane at its centroid.
double Integral(const Polygon& polygon, const Plane& plane) {
  double area = 0, cx = 0, cy = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const auto& p = polygon[i];
    const auto& q = polygon[(i + 1) % polygon.size()];
    const double cross = p[0] * q[1] - q[0] * p[1];
    area += cross / 2, cx += (p[0] + q[0]) * cross, cy += (p[1] + q[1]) * cross;
  }
  if (area == 0) return 0;
  return std::fabs(area) * plane(cx / (6 * area), cy / (6 * area));
}

double Area(const Polygon& polygon) { return Integral(polygon, {0, 0, 1}); }

class Surfaces : public EngineTest {
 protected:
  // Points of a height function on a grid over [0, side] in steps of `step`, and `scattered`
  // random points inside.
  static void Fill(int layer, const Height& height, double side, double step, int scattered = 0) {
    for (double x = 0; x <= side + 1e-9; x += step)
      for (double y = 0; y <= side + 1e-9; y += step) MakePoint(layer, x, y, height(x, y));
    std::mt19937 random(7);
    std::uniform_real_distribution<double> along(0.01, side - 0.01);
    for (int i = 0; i < scattered; ++i) {
      const double x = along(random), y = along(random);
      MakePoint(layer, x, y, height(x, y));
    }
  }
  static int Outline(int layer, const Polygon& polygon) {
    std::vector<double> pairs;
    for (const auto& p : polygon) pairs.insert(pairs.end(), {p[0], p[1]});
    int record = 0;
    EXPECT_EQ(GM_NewPlineRec(layer, 0, static_cast<int>(polygon.size()), pairs.data(), &record), 0);
    return record;
  }
  static void BreakLine(const std::vector<int>& points, int layer) {
    int set = 0;
    EXPECT_EQ(GM_NewSetRec(layer, 0, static_cast<int>(points.size()), points.data(), &set), 0);
  }

  struct Computed {
    double lowest = 0, highest = 0, above = 0, below = 0, plan = 0, slope = 0;
  };
  // The isopach of `own` against `other` (or the plane at `elevation`) into a new layer, then its
  // volumes and slope area as the volume procedures ask for them.
  static Computed Compute(int own, int other, double elevation, int boundary = -1) {
    Computed c;
    EXPECT_EQ(GM_ComputeDtmIsopach(0, other, own, -1, boundary, 0, 0, elevation, &c.lowest, &c.highest), 0);
    EXPECT_EQ(GM_ComputeDtmVolumes(0, -1, 0, 0, 0.0, c.lowest, c.highest, elevation, 0.0, nullptr, nullptr, &c.above,
                                   &c.below, &c.plan),
              0);
    std::vector<char> work1(800), work2(800);
    EXPECT_EQ(GM_DtmSlopeArea(&c.slope, -1, 1, work1.data(), work2.data()), 0);
    return c;
  }
};

const Polygon kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST_F(Surfaces, PyramidAndBoxShapedPileAboveTheirBase) {
  // A pyramid of height 6 over a 10 m square: a third of its prism.
  const int pyramid = MakeLayer("Pyramid");
  for (const auto& corner : kSquare) MakePoint(pyramid, corner[0], corner[1], 0);
  MakePoint(pyramid, 5, 5, 6);
  Computed c = Compute(pyramid, -1, 0.0);
  EXPECT_NEAR(c.above, 200.0, 1e-9);
  EXPECT_EQ(c.below, 0.0);
  EXPECT_NEAR(c.plan, 100.0, 1e-9);
  EXPECT_NEAR(c.lowest, 0.0, 1e-12);
  EXPECT_NEAR(c.highest, 6.0, 1e-12);
  EXPECT_NEAR(c.slope, 4 * 0.5 * 10 * std::hypot(5.0, 6.0), 1e-9) << "four faces of slant height hypot(5, 6)";

  // A box-shaped pile: a flat top of 10 m by 10 m at 4 m over a 20 m square base, its four sides
  // planes held by break lines along the edges and corners, measured against a base 1 m lower.
  const int pile = MakeLayer("Measured Pile");
  std::vector<int> outer, inner;
  for (const auto& corner : kSquare) outer.push_back(MakePoint(pile, corner[0] * 2, corner[1] * 2, 0));
  for (const auto& corner : kSquare) inner.push_back(MakePoint(pile, corner[0] + 5, corner[1] + 5, 4));
  BreakLine({outer[0], outer[1], outer[2], outer[3], outer[0]}, pile);
  BreakLine({inner[0], inner[1], inner[2], inner[3], inner[0]}, pile);
  for (int k = 0; k < 4; ++k) BreakLine({outer[k], inner[k]}, pile);
  c = Compute(pile, -1, -1.0);
  const double frustum = 4.0 / 3 * (400 + 100 + std::sqrt(400.0 * 100));
  EXPECT_NEAR(c.above, frustum + 400 * 1.0, 1e-9);
  EXPECT_EQ(c.below, 0.0);
  EXPECT_NEAR(c.lowest, 1.0, 1e-12);
  EXPECT_NEAR(c.highest, 5.0, 1e-12);
  EXPECT_NEAR(c.slope, 100 + 4 * (20 + 10) / 2.0 * std::hypot(5.0, 4.0), 1e-9) << "top and four trapezoids";
}

TEST_F(Surfaces, CrossingPlanesGiveCutAndFillWithAndWithoutARotatedBoundary) {
  // Two planes triangulated differently (a grid against scattered points) cross inside the square:
  // own minus other is 0.15 x + 0.2 y - 1, below the other plane near the origin, above beyond.
  const Plane own{0.2, 0.1, 1}, other{0.05, -0.1, 2}, difference{0.15, 0.2, -1};
  const int first = MakeLayer("1st Design"), second = MakeLayer("2nd Design");
  Fill(first, own, 10, 1);
  Fill(second, other, 10, 10, 150);

  const Computed whole = Compute(first, second, 0.0);
  EXPECT_NEAR(whole.above, Integral(Clip(kSquare, difference), difference), 1e-9);
  EXPECT_NEAR(whole.below, Integral(Clip(kSquare, {-0.15, -0.2, 1}), {-0.15, -0.2, 1}), 1e-9);
  EXPECT_GT(whole.below, 1.0) << "both volumes are there";
  EXPECT_NEAR(whole.plan, 100, 1e-9);
  EXPECT_NEAR(whole.lowest, -1.0, 1e-9);
  EXPECT_NEAR(whole.highest, 2.5, 1e-9);
  EXPECT_NEAR(whole.slope, 100 * std::sqrt(1 + 0.15 * 0.15 + 0.2 * 0.2), 1e-9);

  // A square of side 6 turned by 30 degrees about (5, 5), given open: the call closes it.
  Polygon turned;
  for (int k = 0; k < 4; ++k) {
    const double a = std::numbers::pi / 6 + k * std::numbers::pi / 2;
    turned.push_back({5 + 3 * std::sqrt(2.0) * std::cos(a), 5 + 3 * std::sqrt(2.0) * std::sin(a)});
  }
  const int boundary = Outline(first, turned);
  const Computed clipped = Compute(first, second, 0.0, boundary);
  EXPECT_NEAR(clipped.above, Integral(Clip(turned, difference), difference), 1e-9);
  EXPECT_NEAR(clipped.below, Integral(Clip(turned, {-0.15, -0.2, 1}), {-0.15, -0.2, 1}), 1e-9);
  EXPECT_NEAR(clipped.plan, Area(turned), 1e-9);
  EXPECT_GT(clipped.above, 0.1);
  EXPECT_GT(clipped.below, 0.05);
}

TEST_F(Surfaces, SurfaceOverItselfLoweredAndInclinedPlaneSlopeArea) {
  // A rough surface against the same points 0.5 m lower: the plan area times 0.5, above only.
  const int rough = MakeLayer("Measured Pile"), lowered = MakeLayer("Design");
  std::mt19937 random(3);
  std::uniform_real_distribution<double> along(0.1, 9.9), height(95, 105);
  std::vector<std::array<double, 3>> points;
  for (const auto& corner : kSquare) points.push_back({corner[0], corner[1], height(random)});
  for (int i = 0; i < 300; ++i) points.push_back({along(random), along(random), height(random)});
  for (const auto& p : points) {
    MakePoint(rough, p[0], p[1], p[2]);
    MakePoint(lowered, p[0], p[1], p[2] - 0.5);
  }
  const Computed c = Compute(rough, lowered, 0.0);
  EXPECT_NEAR(c.above, 100 * 0.5, 1e-9);
  EXPECT_NEAR(c.below, 0.0, 1e-9);
  EXPECT_NEAR(c.lowest, 0.5, 1e-9);
  EXPECT_NEAR(c.highest, 0.5, 1e-9);
  EXPECT_NEAR(c.slope, 100.0, 1e-9) << "the difference is flat";

  // The slope area of an inclined plane, from its isopach against elevation 0 and from its
  // network as linked.
  const int inclined = MakeLayer("Inclined");
  Fill(inclined, Plane{0.3, 0.4, 7}, 10, 2.5, 20);
  const double expected = 100 * std::sqrt(1 + 0.3 * 0.3 + 0.4 * 0.4);
  EXPECT_NEAR(Compute(inclined, -1, 0.0).slope, expected, 1e-9);
  int network = 0;
  ASSERT_EQ(GM_DtmLink(inclined, &network), 0);
  double area = 0;
  ASSERT_EQ(GM_DtmSlopeArea(&area, inclined, 1, nullptr, nullptr), 0);
  EXPECT_NEAR(area, expected, 1e-9);
}

TEST_F(Surfaces, IsopachLayersAndRefusals) {
  const int own = MakeLayer("Measured Pile");
  Fill(own, Plane{0, 0, 5}, 10, 5);
  // A missing layer number is made there, -1 makes the next free one; each keeps its isopach.
  double lowest = 0, highest = 0;
  ASSERT_EQ(GM_ComputeDtmIsopach(0, -1, own, 3, -1, 0, 0, 2.0, &lowest, &highest), 0);
  EXPECT_EQ(lowest, 3.0);
  int layer = -1;
  ASSERT_EQ(GM_GetLayerIndex("ISOPACH 1", &layer), 0);
  EXPECT_EQ(layer, 3);
  ASSERT_EQ(GM_ComputeDtmIsopach(0, -1, own, -1, 0, 0, 0, 4.0, &lowest, &highest), 0);
  ASSERT_EQ(GM_GetLayerIndex("ISOPACH 2", &layer), 0);
  EXPECT_EQ(layer, 2);
  double above = 0, below = 0;
  ASSERT_EQ(GM_ComputeDtmVolumes(0, 3, 0, 0, 0.0, 3, 3, 2, 0.0, nullptr, nullptr, &above, &below, nullptr), 0);
  EXPECT_NEAR(above, 300, 1e-9);
  ASSERT_EQ(GM_ComputeDtmVolumes(0, 2, 0, 0, 0.0, 1, 1, 4, 0.0, nullptr, nullptr, &above, &below, nullptr), 0);
  EXPECT_NEAR(above, 100, 1e-9);

  struct Refusal {
    const char* what;
    std::function<int()> call;
    int expected;
  };
  const std::vector<Refusal> refusals = {
      {"an elevation with another layer",
       [&] { return GM_ComputeDtmIsopach(0, 2, own, -1, -1, 0, 0, 1.0, nullptr, nullptr); }, GM_E_ARGUMENT},
      {"an unknown own layer", [&] { return GM_ComputeDtmIsopach(0, -1, 40, -1, -1, 0, 0, 0.0, nullptr, nullptr); },
       GM_E_NOT_FOUND},
      {"a boundary that is a point",
       [&] { return GM_ComputeDtmIsopach(0, -1, own, -1, 1, 0, 0, 0.0, nullptr, nullptr); }, GM_E_ARGUMENT},
      {"volumes of a layer without an isopach",
       [&] { return GM_ComputeDtmVolumes(0, own, 0, 0, 0.0, 0, 0, 0, 0.0, nullptr, nullptr, nullptr, nullptr, nullptr); },
       GM_E_NOT_FOUND},
      {"slope area of a layer never linked", [&] {
         double a = 0;
         return GM_DtmSlopeArea(&a, 0, 1, nullptr, nullptr);
       }, GM_E_NOT_FOUND},
  };
  for (const Refusal& r : refusals) EXPECT_EQ(r.call(), r.expected) << r.what;

  // Deleting the layer drops its isopach.
  ASSERT_EQ(GM_DeleteLayer(3), 0);
  EXPECT_EQ(GM_ComputeDtmVolumes(0, 3, 0, 0, 0.0, 0, 0, 0, 0.0, nullptr, nullptr, &above, nullptr, nullptr),
            GM_E_NOT_FOUND);
}

// A measured pile pasted into a design: a plane at 10 m over a 100 m square, and a pile of the
// height 12 + x / 10 over the square from 40 to 60 with that square as its boundary.
class Merges : public Surfaces {
 protected:
  void SetUp() override {
    Surfaces::SetUp();
    m_pile = MakeLayer("Measured Pile");
    m_design = MakeLayer("Design");
    Fill(m_design, Plane{0, 0, 10}, 100, 10);
    const Polygon square = {{40, 40}, {60, 40}, {60, 60}, {40, 60}, {40, 40}};
    Outline(m_pile, square);
    std::vector<int> ring;
    for (std::size_t k = 0; k + 1 < square.size(); ++k)
      ring.push_back(MakePoint(m_pile, square[k][0], square[k][1], Pile(square[k][0], square[k][1])));
    ring.push_back(ring.front());
    BreakLine(ring, m_pile);
    for (double x = 42.5; x < 60; x += 5)
      for (double y = 42.5; y < 60; y += 5) MakePoint(m_pile, x, y, Pile(x, y));
    MakePoint(m_pile, 70, 70, 50);  // outside the boundary: never linked, never merged
    ASSERT_EQ(GM_DtmLink(m_design, &m_link), 0);
    ASSERT_EQ(GM_NewLayer(90, 90, 0, 1, 0, 0, 0, "MERGED", &m_merged), 0);
  }
  static double Pile(double x, double) { return 12 + x / 10; }
  static double ElevationAt(int network, double x, double y) {
    int found = 0;
    double z = 0;
    EXPECT_EQ(GM_GetDtmElevation(network, x, y, nullptr, nullptr, nullptr, &z, &found, nullptr), 0);
    EXPECT_EQ(found, 1) << x << ", " << y;
    return z;
  }
  int m_pile = -1, m_design = -1, m_link = 0, m_merged = -1;
};

TEST_F(Merges, KeepTheDesignOutsideThePileBoundaryAndThePileInside) {
  ASSERT_EQ(GM_MergeDtm(0, m_pile, m_design, m_merged, m_link), 0);
  int merged = 0;
  ASSERT_EQ(GM_DtmLink(m_merged, &merged), 0);
  std::mt19937 random(11);
  std::uniform_real_distribution<double> along(0, 100);
  int inside = 0, outside = 0;
  for (int i = 0; i < 400; ++i) {
    const double x = along(random), y = along(random);
    const double fromEdge = std::max(std::fabs(x - 50), std::fabs(y - 50)) - 10;
    if (fromEdge <= 0) {
      EXPECT_NEAR(ElevationAt(merged, x, y), Pile(x, y), 1e-9) << x << ", " << y;
      ++inside;
    } else if (fromEdge > 10) {  // beyond the design's cells that touch the boundary
      EXPECT_NEAR(ElevationAt(merged, x, y), 10.0, 1e-9) << x << ", " << y;
      ++outside;
    }
  }
  EXPECT_GT(inside, 10);
  EXPECT_GT(outside, 100);
  // On the seam the pile's elevations hold.
  EXPECT_NEAR(ElevationAt(merged, 40, 50), Pile(40, 50), 1e-9);
  EXPECT_NEAR(ElevationAt(merged, 60, 45), Pile(60, 45), 1e-9);
}

TEST_F(Merges, AreRefusedWholeWithoutABoundaryOrRoom) {
  EXPECT_EQ(GM_MergeDtm(0, m_design, m_pile, m_merged, m_link), GM_E_ARGUMENT) << "the link is the design's";
  int pileLink = 0;
  ASSERT_EQ(GM_DtmLink(m_pile, &pileLink), 0);
  EXPECT_EQ(GM_MergeDtm(0, m_design, m_pile, m_merged, pileLink), GM_E_ARGUMENT) << "the design has no boundary";
  EXPECT_EQ(GM_MergeDtm(0, m_pile, m_design, 40, m_link), GM_E_NOT_FOUND);

  int points = 0, others = 0, third = 0;
  ASSERT_EQ(GM_GetMaxObjects(&points, &others, &third), 0);
  ASSERT_EQ(GM_SetMaxObjects(0, 200, others, third), 0);  // fewer than the merge needs
  EXPECT_EQ(GM_MergeDtm(0, m_pile, m_design, m_merged, m_link), GM_E_LIMIT);
  int merged = 0;
  ASSERT_EQ(GM_DtmLink(m_merged, &merged), 0);
  EXPECT_NE(GM_ValidPoint(merged), 0) << "nothing was made";
}

}  // namespace
}  // namespace marvek::designengine::testing
