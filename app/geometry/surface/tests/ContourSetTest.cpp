// Contours of a terrain-model file: the levels an interval gives, major levels, segments on the
// exact iso-lines of a planar model, a vertex at a level, and the model's hull edges.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <tuple>
#include <vector>

#include "app/foundation/settings/SiteSettings.h"
#include "app/geometry/surface/ContourSet.h"
#include "app/geometry/surface/TinFile.h"
#include "app/geometry/surface/tests/TinTestSupport.h"
#include "app/sitedata/heap/SharedHeap.h"
#include "platform/core/CString.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

class ContourSetTest : public ::testing::Test {
 protected:
  void SetUp() override { folder = marvek::testing::MakeTempSubdir("contours"); }
  void TearDown() override { gSite.Units.IsXNorthing = savedXNorthing; }

  // Writes the surface under the current setting and loads it into `set`.
  void Load(const TinFileData& surface, CContourSet& set) {
    const fs::path path = folder / "model.gxr";
    ASSERT_TRUE(WriteTinFile(path, surface, TinStoredOrder(gSite.Units.IsXNorthing)));
    ASSERT_TRUE(set.LoadTinFile(marvek::PathToCString(path)));
  }

  bool savedXNorthing = gSite.Units.IsXNorthing;
  fs::path folder;
};

// A square of two triangles, 10 m a side, rising 1.0 from (500, 200) to its far corner.
TinFileData Square() { return tin_test::GridSurface({2, 2, 500, 200, 10, 10, 100, 0.05, 0.05}); }

TEST_F(ContourSetTest, LevelsFollowTheInterval) {
  const struct {
    double interval;
    std::vector<double> levels;  // above the lowest elevation
  } cases[] = {
      {0.25, {0, 0.25, 0.5, 0.75}},
      {0.5, {0, 0.5}},
      {2.0, {0, 1.0 / 3}},
      {0.0, {0, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.35, 0.4, 0.45, 0.5, 0.55, 0.6, 0.65, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95}},
      {0.01, {0, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.35, 0.4, 0.45, 0.5, 0.55, 0.6, 0.65, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95}},
      {-1.0, {0, 1.0 / 3}},
  };
  CContourSet set;
  Load(Square(), set);
  ASSERT_EQ(set.GetLowestElevation(), 100);
  ASSERT_EQ(set.GetHighestElevation(), 101);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interval);
    ASSERT_TRUE(set.Generate(c.interval));
    ASSERT_EQ(set.GetLevels().size(), c.levels.size());
    for (std::size_t j = 0; j < c.levels.size(); ++j) EXPECT_NEAR(set.GetLevels()[j], 100 + c.levels[j], 1e-12) << j;
    // Each level but the lowest (the corner at 100 alone) cuts the square once in each triangle
    // or along the diagonal's end; every third level from the lowest is major.
    std::set<double> majors, minors;
    for (const CONTOUR& s : set.GetContours()) {
      const double level = 100 + 0.05 * (s.x1 - 500) + 0.05 * (s.y1 - 200);
      (s.major ? majors : minors).insert(std::round(level * 1e6) / 1e6);
    }
    for (std::size_t j = 0; j < c.levels.size(); ++j) {
      const double level = std::round((100 + c.levels[j]) * 1e6) / 1e6;
      if (j == 0) continue;
      EXPECT_EQ(majors.count(level) + minors.count(level), 1u) << j;
      EXPECT_EQ(majors.count(level) == 1, j % 3 == 0) << j;
    }
  }
}

TEST_F(ContourSetTest, FlatModelHasNoContours) {
  CContourSet set;
  Load(tin_test::GridSurface({3, 3, 0, 0, 5, 5, 250, 0.0, 0.0000005}), set);
  ASSERT_TRUE(set.Generate(0.1));
  EXPECT_TRUE(set.GetContours().empty());
  EXPECT_TRUE(set.GetLevels().empty());
  EXPECT_EQ(set.GetTriangles().size(), 8u);
}

// On a planar model every segment end lies on its level's iso-line and inside the model, under
// both settings of "x is northing".
TEST_F(ContourSetTest, ContoursOfAPlaneLieOnItsIsoLines) {
  const tin_test::GridSpec spec{12, 9, 3000, 7000, 40, 60, 280, 0.031, -0.017};
  for (bool isXNorthing : {false, true}) {
    SCOPED_TRACE(isXNorthing);
    gSite.Units.IsXNorthing = isXNorthing;
    CContourSet set;
    Load(tin_test::GridSurface(spec), set);
    ASSERT_TRUE(set.Generate(0.25));
    ASSERT_FALSE(set.GetContours().empty());
    const auto plane = [&](double x, double y) { return spec.z0 + spec.xSlope * (x - spec.x0) + spec.ySlope * (y - spec.y0); };
    const double step = set.GetLevels()[1] - set.GetLevels()[0];
    ASSERT_EQ(set.GetLevels().size(), 20u);
    for (const CONTOUR& s : set.GetContours()) {
      for (auto [x, y] : {std::pair{s.x1, s.y1}, std::pair{s.x2, s.y2}}) {
        EXPECT_GE(x, spec.x0 - 1e-9);
        EXPECT_LE(x, spec.x0 + 11 * spec.dx + 1e-9);
        EXPECT_GE(y, spec.y0 - 1e-9);
        EXPECT_LE(y, spec.y0 + 8 * spec.dy + 1e-9);
        const long j = std::lround((plane(x, y) - set.GetLevels()[0]) / step);
        ASSERT_GE(j, 0);
        ASSERT_LT(j, 20);
        EXPECT_NEAR(plane(x, y), set.GetLevels()[static_cast<std::size_t>(j)], 1e-8) << x << " " << y;
        EXPECT_EQ(s.major, j % 3 == 0);
      }
    }
  }
}

// Where the model's vertices lie on the levels, each contour still runs on without a gap: every
// segment end off the model's border is the end of another segment at that level.
TEST_F(ContourSetTest, ContoursThroughVerticesRunOn) {
  CContourSet set;
  Load(tin_test::GridSurface({5, 5, 0, 0, 10, 10, 100, 0.025, 0.05}), set);
  ASSERT_TRUE(set.Generate(0.25));
  ASSERT_EQ(set.GetLevels().size(), 12u);
  std::multiset<std::pair<double, double>> ends;
  for (const CONTOUR& s : set.GetContours()) {
    EXPECT_FALSE(s.x1 == s.x2 && s.y1 == s.y2);
    ends.insert({s.x1, s.y1});
    ends.insert({s.x2, s.y2});
  }
  for (const auto& [x, y] : ends) {
    if (x == 0 || y == 0 || x == 40 || y == 40) continue;
    EXPECT_GE(ends.count({x, y}), 2u) << x << " " << y;
  }
}

TEST_F(ContourSetTest, SegmentOfATriangleAtALevel) {
  const CContourTriangle t{{0, 10, 0}, {0, 0, 10}, {5, 7, 9}, 5, 9};
  const struct {
    const char* name;
    CContourTriangle triangle;
    double h;
    bool found;
    CONTOUR segment;
  } cases[] = {
      {"between", t, 6, true, {5, 0, 0, 2.5, false}},
      {"through the middle vertex", t, 7, true, {10, 0, 0, 5, false}},
      {"at the lowest vertex only", t, 5, false, {}},
      {"at the highest vertex only", t, 9, false, {}},
      {"below", t, 4.9, false, {}},
      {"above", t, 9.1, false, {}},
      {"a level edge", {{0, 10, 0}, {0, 0, 10}, {5, 5, 9}, 5, 9}, 5, true, {0, 0, 10, 0, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CONTOUR s;
    ASSERT_EQ(ContourSegmentAt(c.triangle, c.h, s), c.found);
    if (!c.found) continue;
    EXPECT_NEAR(s.x1, c.segment.x1, 1e-12);
    EXPECT_NEAR(s.y1, c.segment.y1, 1e-12);
    EXPECT_NEAR(s.x2, c.segment.x2, 1e-12);
    EXPECT_NEAR(s.y2, c.segment.y2, 1e-12);
  }
}

TEST_F(ContourSetTest, HullEdgesOfASquareAreItsSides) {
  marvek::StartSharedHeaps();
  {
    CContourSet set;
    Load(Square(), set);
    std::set<std::tuple<double, double, double, double>> sides;
    for (const CONTOUR& e : set.GetHullEdges()) {
      sides.insert(std::min(std::tuple{e.x1, e.y1, e.x2, e.y2}, std::tuple{e.x2, e.y2, e.x1, e.y1}));
    }
    const std::set<std::tuple<double, double, double, double>> expected = {
        {500, 200, 500, 210}, {500, 200, 510, 200}, {500, 210, 510, 210}, {510, 200, 510, 210}};
    EXPECT_EQ(sides, expected);
    EXPECT_EQ(set.GetHullEdges().size(), 4u);
    for (const CContourTriangle* t : set.GetTriangles()) EXPECT_TRUE(marvek::SmallObjectHeap()->chunks().front()->Holds(t));
    set.Clear();
    EXPECT_TRUE(set.GetTriangles().empty());
    EXPECT_TRUE(set.GetHullEdges().empty());
  }
  marvek::StopSharedHeaps();

  CContourSet none;
  EXPECT_FALSE(none.LoadTinFile(CString()));
  EXPECT_FALSE(none.LoadTinFile(marvek::PathToCString(folder / "missing.gxr")));
  EXPECT_TRUE(none.Generate(1.0));
  EXPECT_TRUE(none.GetContours().empty());
}

}  // namespace
