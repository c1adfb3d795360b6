// The rasteriser on tiny images, pixel for pixel: the fill's row and span rules, rings behind and
// across the rim, the line rule both ways, clamping and the bounds of bounds mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "components/orbview/raster/Rasterizer.h"

namespace marvek::orbview {
namespace {

// The image as rows of '.' (water, 0) and the class digit elsewhere.
std::vector<std::string> Picture(const Rasterizer& r) {
  std::vector<std::string> rows;
  for (int y = 0; y < r.View().height; ++y) {
    std::string row;
    for (int x = 0; x < r.View().width; ++x) row += r.Pixel(x, y) ? char('0' + r.Pixel(x, y)) : '.';
    rows.push_back(row);
  }
  return rows;
}

// A rasteriser over a W x H image centred on (0, 0) at zoom 1, its class land, image mode.
Rasterizer Make(int w, int h, double zoom = 1.0) {
  Rasterizer r;
  EXPECT_TRUE(r.Allocate(ViewState::Build(w, h, 0.0, 0.0, zoom)));
  r.zoom = zoom;
  r.colorClass = ccLand;
  r.target = SegmentTarget::Image;
  return r;
}

// View coordinates of a pixel position.
PixelPoint FromPixel(const Rasterizer& r, double px, double py) {
  return {(px - r.View().cx) / r.View().radius, (r.View().cy - py) / r.View().radius};
}

void Edge(Rasterizer& r, double px0, double py0, double px1, double py1) {
  const PixelPoint a = FromPixel(r, px0, py0), b = FromPixel(r, px1, py1);
  r.AddFillEdge(a.x, a.y, b.x, b.y);
}

TEST(OrbviewRasterizer, TriangleFillsCentresInsideAndLeavesOnePixelSpans) {
  Rasterizer r = Make(10, 10);
  r.BeginRing();
  Edge(r, 1, 1, 8, 1);
  Edge(r, 8, 1, 1, 8);
  Edge(r, 1, 8, 1, 1);
  EXPECT_EQ(r.MinRow(), 1);  // the top edge's row is in, the bottom edge's row 8 is out
  EXPECT_EQ(r.MaxRow(), 7);
  r.FillSpans();
  // Row 7 is a span of the one pixel 1: not filled.
  const std::vector<std::string> expected = {
      "..........", ".1111111..", ".111111...", ".11111....", ".1111.....",
      ".111......", ".11.......", "..........", "..........", ".........."};
  EXPECT_EQ(Picture(r), expected);
}

// A ring of the polygon tables' form from (lat, lon) corners in radians, counter-clockwise.
std::vector<std::int16_t> Ring(const std::vector<std::pair<double, double>>& corners) {
  std::vector<std::int16_t> values = {1, static_cast<std::int16_t>(corners.size())};
  for (const auto& [lat, lon] : corners) {
    const UnitVector v = FromLatLon(lat, lon);
    for (double c : {v.x, v.y, v.z}) values.push_back(static_cast<std::int16_t>(std::lround(c * 30000.0)));
  }
  return values;
}

TEST(OrbviewRasterizer, RingsBehindAndAcrossTheRim) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> corners;
    std::vector<std::pair<int, int>> filled, empty;
  } const cases[] = {
      {"behind the globe", {{-0.3, 2.9}, {-0.3, 3.3}, {0.3, 3.3}, {0.3, 2.9}}, {}, {{50, 50}, {0, 50}, {99, 50}}},
      // Leaving first by angle: the arc from the bottom crossing up to the top one.
      {"across the right rim", {{-0.5, 1.2}, {-0.5, 2.0}, {0.5, 2.0}, {0.5, 1.2}},
       {{95, 50}, {97, 50}, {99, 50}, {97, 40}, {97, 60}}, {{88, 50}, {50, 50}, {97, 20}, {97, 80}}},
      // Entering first by angle: the arc from the last crossing round to the first plus 2 pi.
      {"across the left rim", {{-0.5, -2.0}, {-0.5, -1.2}, {0.5, -1.2}, {0.5, -2.0}},
       {{4, 50}, {2, 50}, {0, 50}, {2, 40}, {2, 60}}, {{11, 50}, {50, 50}, {2, 20}, {2, 80}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rasterizer r = Make(100, 100);
    const std::vector<std::int16_t> table = Ring(c.corners);
    r.DrawPolygonTable(ShapeTable(table.data(), table.size()));
    for (const auto& [x, y] : c.filled) EXPECT_EQ(r.Pixel(x, y), ccLand) << x << "," << y;
    for (const auto& [x, y] : c.empty) EXPECT_EQ(r.Pixel(x, y), ccWater) << x << "," << y;
    if (c.filled.empty()) {
      EXPECT_EQ(r.MinRow(), 100);
      EXPECT_EQ(r.MaxRow(), -1);
    }
  }
}

TEST(OrbviewRasterizer, DepthZeroCountsAsHidden) {
  // Two vertices exactly on the rim: a line between them is not drawn; from one of them to a
  // visible vertex the line starts at the rim point. The chords are straight in the view: the
  // rim point (1, 0) is pixel (21, 11), clamped to column 20.
  const std::vector<std::int16_t> table = {2, 2, 30000, 0, 0, 0, 30000, 0, 2, 30000, 0, 0, 21213, 0, 21213};
  Rasterizer r = Make(21, 21);
  r.DrawPolylineTable(ShapeTable(table.data(), table.size()));
  std::set<std::pair<int, int>> set;
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x)
      if (r.Pixel(x, y)) set.emplace(x, y);
  std::set<std::pair<int, int>> expected;
  for (int x = 18; x <= 20; ++x) expected.emplace(x, 11);
  EXPECT_EQ(set, expected);
}

TEST(OrbviewRasterizer, LineRuleBothWaysAndClamping) {
  struct Case {
    const char* what;
    long long x0, y0, x1, y1;
    std::set<std::pair<int, int>> pixels;
  } const cases[] = {
      {"forward steps at d = 0", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {"backward does not", 4, 2, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {"one point", 5, 5, 5, 5, {{5, 5}}},
      {"left of the image: squeezed to column 0", 3, 3, -10, 3, {{0, 3}, {1, 3}, {2, 3}, {3, 3}}},
      {"far beyond 32 bits", 2, 1, 40000000000LL, -40000000000LL,
       {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 0}, {7, 0}, {8, 0}, {9, 0}}},
      {"y-major", 1, 1, 2, 5, {{1, 1}, {1, 2}, {2, 3}, {2, 4}, {2, 5}}},
  };
  for (const Case& c : cases) {
    Rasterizer r = Make(10, 8);
    r.RasterizeLine(c.x0, c.y0, c.x1, c.y1);
    std::set<std::pair<int, int>> set;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 10; ++x)
        if (r.Pixel(x, y)) set.emplace(x, y);
    EXPECT_EQ(set, c.pixels) << c.what;
  }
}

TEST(OrbviewRasterizer, SegmentTargets) {
  Rasterizer r = Make(100, 100);
  const PixelPoint a = FromPixel(r, 10, 20), b = FromPixel(r, 30, 40);
  // Bounds mode counts the first end only, and takes precedence over the image.
  r.boundsMode = true;
  r.DrawSegment(a.x, a.y, b.x, b.y);
  EXPECT_EQ(r.bounds.minX, 10);
  EXPECT_EQ(r.bounds.maxX, 10);
  EXPECT_EQ(r.bounds.minY, 20);
  EXPECT_EQ(r.bounds.maxY, 20);
  EXPECT_EQ(r.Pixel(10, 20), ccWater);
  r.boundsMode = false;
  // Paint mode hands the rounded ends to the paint surface; none draws nowhere.
  std::vector<int> painted;
  r.paintLine = [&](int x0, int y0, int x1, int y1) { painted = {x0, y0, x1, y1}; };
  r.target = SegmentTarget::Paint;
  r.DrawSegment(a.x, a.y, b.x, b.y);
  EXPECT_EQ(painted, (std::vector<int>{10, 20, 30, 40}));
  r.target = SegmentTarget::None;
  painted.clear();
  r.DrawSegment(a.x, a.y, b.x, b.y);
  EXPECT_TRUE(painted.empty());
  // Not finite: nothing, in every mode.
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  r.target = SegmentTarget::Image;
  r.DrawSegment(nan, 0.0, 0.5, 0.5);
  r.DrawSegment(0.0, 0.0, inf, 0.5);
  r.BeginRing();
  r.AddFillEdge(0.0, nan, 0.5, 0.5);
  EXPECT_EQ(r.MaxRow(), -1);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(r.Pixel(x, y), ccWater);
}

}  // namespace
}  // namespace marvek::orbview
