// Cut and fill against terrain-model files written by the file's own writer: planar models, the
// extents box, walks out of and back into the model, perpendicular offsets, the outline and a
// damaged file whose neighbour links form a cycle.

#include "app/geometry/surface/CutFill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/geometry/surface/TinFile.h"
#include "app/geometry/surface/tests/TinTestSupport.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using tin_test::GridSpec;
using tin_test::GridSurface;

constexpr double kNoAnswer = CGXRCutFill::kNoAnswer;

// The grid surface without the cells `drop` names (column, row): triangles, neighbours, hull and
// seeds renumbered; seeds at the centres of the kept triangles listed in `seedCells` (lower
// triangles).
TinFileData GridWithout(const GridSpec& g, const std::function<bool(int, int)>& drop,
                        const std::vector<std::pair<int, int>>& seedCells) {
  const TinFileData full = GridSurface(g);
  const int cells = g.columns - 1;
  std::vector<int> renumbered(full.triangles.size(), -1);
  TinFileData s;
  s.vertices = full.vertices;
  for (std::size_t t = 0; t < full.triangles.size(); ++t) {
    const int cell = static_cast<int>(t) / 2;
    if (drop(cell % cells, cell / cells)) continue;
    renumbered[t] = static_cast<int>(s.triangles.size());
    s.triangles.push_back(full.triangles[t]);
  }
  for (TinFileTriangle& t : s.triangles)
    for (int& n : t.neighbour) n = n < 0 ? -1 : renumbered[static_cast<std::size_t>(n)];
  for (int t = 0; t < static_cast<int>(s.triangles.size()); ++t) {
    const auto& n = s.triangles[static_cast<std::size_t>(t)].neighbour;
    if (n[0] < 0 || n[1] < 0 || n[2] < 0) s.hullTriangles.push_back(t);
  }
  for (const auto& [column, row] : seedCells) {
    const int t = renumbered[static_cast<std::size_t>(2 * (row * cells + column))];
    const auto& c = s.triangles[static_cast<std::size_t>(t)].corner;
    double x = 0, y = 0;
    for (int v : c) x += s.vertices[static_cast<std::size_t>(v)].x / 3, y += s.vertices[static_cast<std::size_t>(v)].y / 3;
    s.seeds.push_back({x, y, t});
  }
  return s;
}

class CutFill : public ::testing::Test {
 protected:
  // Writes the surface as the site's writers do and attaches a reader loaded as the document
  // loads it.
  void Attach(const TinFileData& surface, bool isXNorthing = false) {
    const fs::path path = folder / "model.gxr";
    ASSERT_TRUE(WriteTinFile(path, surface, TinStoredOrder(isXNorthing)));
    Attach(path, isXNorthing);
  }
  void Attach(const fs::path& path, bool isXNorthing) {
    auto reader = std::make_unique<CTinFile>();
    ASSERT_TRUE(reader->Load(path, isXNorthing));
    ASSERT_TRUE(cutFill.Attach(reader.release(), true));
  }
  // The answer at world (x, y) for a position at height z, passed as the document passes it.
  double Difference(double x, double y, double z, int mode = 0, double offset = 0) {
    double value = 0;
    return cutFill.ElevationDifference(CLocation(y, x, z), mode, offset, value) ? value : kNoAnswer;
  }

  fs::path folder = marvek::testing::MakeTempSubdir("cutfill");
  CGXRCutFill cutFill;
};

TEST_F(CutFill, EveryAnswerOfAPlanarModelIsThePlane) {
  const GridSpec g{21, 31, 480000.5, 5200000.25, 2.5, 1.5, 120, 0.02, -0.035};
  const auto plane = [&](double x, double y) { return 120 + 0.02 * (x - g.x0) - 0.035 * (y - g.y0); };
  for (const bool isXNorthing : {false, true}) {
    SCOPED_TRACE(isXNorthing ? "x is northing" : "y is northing");
    Attach(GridSurface(g), isXNorthing);
    // A path across the model and jumps between far points, so walks start from the previous
    // triangle and from the seeds.
    for (int i = 0; i <= 200; ++i) {
      const double x = g.x0 + 0.1 + i * 0.249, y = g.y0 + 0.05 + i * 0.2245;
      EXPECT_NEAR(Difference(x, y, 130), 130 - plane(x, y), 1e-4) << i;
      const double fx = g.x0 + 49.9 - (i * 7 % 50), fy = g.y0 + (i * 13 % 45) + 0.01;
      EXPECT_NEAR(Difference(fx, fy, 100), 100 - plane(fx, fy), 1e-4) << i;
    }
    cutFill.Reset();
  }
}

TEST_F(CutFill, ExtentsBoxEdgesAreInsideAndNothingBeyond) {
  const GridSpec g{4, 3, 100, 200, 10, 10, 50, 0.1, 0};
  Attach(GridSurface(g));
  const double e = 1e-9;
  struct Case {
    const char* name;
    double x, y;
    bool answers;
  } const cases[] = {
      {"west edge", 100, 215, true},     {"east edge", 130, 205, true},       {"south edge", 117, 200, true},
      {"north edge", 101, 220, true},    {"corner", 130, 220, true},          {"just west", 100 - e, 215, false},
      {"just east", 130 + e, 205, false}, {"just south", 117, 200 - e, false}, {"just north", 101, 220 + e, false},
      {"not a number", std::nan(""), 210, false}, {"null", kNullValue, kNullValue, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double value = 0;
    EXPECT_EQ(cutFill.ElevationDifference(CLocation(c.y, c.x, 60), 0, 0, value), c.answers);
    if (c.answers) {
      EXPECT_NEAR(value, 60 - (50 + 0.1 * (c.x - 100)), 1e-4);
    } else {
      EXPECT_EQ(value, kNoAnswer);
      EXPECT_FALSE(cutFill.CutFillAt(CLocation(c.y, c.x, 60), 1, 0.1, value));
      EXPECT_EQ(value, kNoAnswer);
    }
  }
  double value = 0;
  EXPECT_FALSE(cutFill.ElevationDifference(CLocation(210, 110), 0, 0, value)) << "a position without height";
  EXPECT_EQ(value, kNoAnswer);
}

// Walks that leave the model: in a concavity the hull is crossed an odd number of times; across
// the hole of a ring an even number, and the walk re-enters at the farthest crossing.
TEST_F(CutFill, WalksOutOfTheModel) {
  const GridSpec g{6, 6, 0, 0, 10, 10, 20, 0.01, 0.02};
  const auto plane = [](double x, double y) { return 20 + 0.01 * x + 0.02 * y; };
  struct Case {
    const char* name;
    std::function<bool(int, int)> drop;
    double x, y;
    bool answers;
  } const cases[] = {
      {"concavity", [](int c, int r) { return c >= 2 && r >= 2; }, 42, 44, false},
      {"beyond the concavity", [](int c, int r) { return c >= 2 && r >= 2 && r <= 3; }, 44, 46, true},
      {"across the hole of a ring", [](int c, int r) { return c >= 1 && c <= 3 && r >= 1 && r <= 3; }, 45, 23, true},
      {"in the hole of a ring", [](int c, int r) { return c >= 1 && c <= 3 && r >= 1 && r <= 3; }, 25, 26, false},
      {"around two holes", [](int c, int r) { return (c == 1 || c == 3) && r >= 1 && r <= 3; }, 48, 21, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Attach(GridWithout(g, c.drop, {{0, 2}}));
    if (c.answers)
      EXPECT_NEAR(Difference(c.x, c.y, 30), 30 - plane(c.x, c.y), 1e-4);
    else
      EXPECT_EQ(Difference(c.x, c.y, 30), kNoAnswer);
    // The next answer near the seed still comes.
    EXPECT_NEAR(Difference(3, 23, 30), 30 - plane(3, 23), 1e-4);
    cutFill.Reset();
  }
}

// On a 45-degree slope an offset of 0.1 along the normal raises the surface by 0.1 x sqrt 2; the
// cut/fill square to the surface is the vertical difference times cos 45.
TEST_F(CutFill, OffsetsSquareToTheSurface) {
  Attach(GridSurface({3, 3, 0, 0, 10, 10, 0, 1, 0}));
  const double root2 = std::sqrt(2.0);
  struct Case {
    int mode;
    double raise, factor;
  } const cases[] = {{1, 0.1 * root2, 1 / root2}, {0, 0.1, 1}, {2, 0.1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    for (const auto& [x, y] : {std::pair{3.0, 4.0}, {17.5, 12.25}, {9.0, 19.0}}) {
      const double vertical = 25 - (x + c.raise);
      double value = 0;
      ASSERT_TRUE(cutFill.ElevationDifference(CLocation(y, x, 25), c.mode, 0.1, value));
      EXPECT_NEAR(value, vertical, 1e-4);
      ASSERT_TRUE(cutFill.CutFillAt(CLocation(y, x, 25), c.mode, 0.1, value));
      EXPECT_NEAR(value, vertical * c.factor, 1e-4);
    }
  }
}

TEST_F(CutFill, OutlineOfATwoTriangleSquare) {
  const fs::path path = folder / "square.gxr";
  ASSERT_TRUE(WriteTinFile(path, GridSurface({2, 2, 300, 7000, 20, 10, 5, 0.1, 0.2}), TinStoredOrder(false)));
  std::string bytes = marvek::testing::ReadFile(path);
  const fs::path feet = folder / "square-feet.gxr";
  bytes[55] = 2;  // the linear unit: international feet
  marvek::testing::WriteFile(feet, bytes);
  struct Case {
    const char* name;
    fs::path file;
    double scale;
  } const cases[] = {{"metres", path, 1}, {"feet", feet, 0.3048}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Attach(c.file, false);
    CTriVertexArray outline;
    ASSERT_TRUE(cutFill.GetOutline(outline));
    const CTriVertex expected[] = {{300, 7000, 5}, {300, 7010, 7}, {320, 7010, 9}, {320, 7000, 7}, {300, 7000, 5}};
    ASSERT_EQ(outline.GetSize(), 5);
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(outline[i].x, expected[i].x * c.scale, 1e-6) << i;
      EXPECT_NEAR(outline[i].y, expected[i].y * c.scale, 1e-6) << i;
      EXPECT_NEAR(outline[i].z, expected[i].z * c.scale, 1e-4) << i;
    }
    cutFill.Reset();
  }
}

// A damaged file whose neighbour links lead the walk back and forth between two triangles: the
// walk ends after at most as many steps as the model has triangles and hull crossings.
TEST_F(CutFill, NeighbourCycleAnswersFalse) {
  TinFileData strip = GridSurface({4, 2, 0, 0, 10, 10, 0, 0.1, 0});
  strip.seeds = {{10.0 / 3, 10.0 / 3, 0}};
  strip.triangles[1].neighbour[0] = 0;  // the upper triangle of the first cell leads back to its lower one
  Attach(strip);
  EXPECT_EQ(Difference(27, 5, 10), kNoAnswer);
  EXPECT_NEAR(Difference(2, 2, 10), 10 - 0.2, 1e-4);
  EXPECT_NEAR(Difference(8, 8, 10), 10 - 0.8, 1e-4);
}

TEST_F(CutFill, NothingBeforeAModelIsAttached) {
  double value = 0;
  EXPECT_FALSE(cutFill.ElevationDifference(CLocation(0, 0, 0), 0, 0, value));
  EXPECT_EQ(value, kNoAnswer);
  CTriVertexArray outline;
  EXPECT_FALSE(cutFill.GetOutline(outline));
  EXPECT_FALSE(cutFill.Attach(nullptr));
  CTinFile empty;
  EXPECT_FALSE(cutFill.Attach(&empty));
  EXPECT_FALSE(cutFill.IsReady());
  Attach(GridSurface({2, 2}));
  EXPECT_TRUE(cutFill.IsReady());
  cutFill.Reset();
  EXPECT_FALSE(cutFill.IsReady());
  EXPECT_FALSE(cutFill.ElevationDifference(CLocation(0.5, 0.5, 0), 0, 0, value));
}

// Under either "x is northing" setting a surface written by the site's writers and read as the
// document reads it answers at each vertex (passed as (y, x, 0)) with minus its elevation, and its
// outline comes back in world x and y.
TEST_F(CutFill, CoordinateOrderUnderBothSettings) {
  const TinFileData surface = GridSurface({4, 3, 300, 7000, 20, 5, 12, 0.1, 0.4});
  for (const bool isXNorthing : {false, true}) {
    SCOPED_TRACE(isXNorthing ? "x is northing" : "y is northing");
    Attach(surface, isXNorthing);
    for (const CTriVertex& v : surface.vertices) {
      double value = 0;
      ASSERT_TRUE(cutFill.ElevationDifference(CLocation(v.y, v.x, 0), 0, 0, value)) << v.x << ", " << v.y;
      EXPECT_NEAR(-value, v.z, 1e-4);
    }
    CTriVertexArray outline;
    ASSERT_TRUE(cutFill.GetOutline(outline));
    ASSERT_EQ(outline.GetSize(), 11);  // ten hull edges and the closing point
    for (int i = 0; i < outline.GetSize(); ++i) {
      const CTriVertex& p = outline[i];
      EXPECT_TRUE(p.x == 300 || p.x == 360 || p.y == 7000 || p.y == 7010) << p.x << ", " << p.y;
      EXPECT_NEAR(p.z, 12 + 0.1 * (p.x - 300) + 0.4 * (p.y - 7000), 1e-4);
    }
    EXPECT_EQ(outline[0].x, outline[outline.GetSize() - 1].x);
    EXPECT_EQ(outline[0].y, outline[outline.GetSize() - 1].y);
    cutFill.Reset();
  }
}

}  // namespace
