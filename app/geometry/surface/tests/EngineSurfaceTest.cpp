// The engine surface: boundaries and points as engine records, terrain models cut to a boundary,
// the triangulation read back with its seeds, and terrain-model files written from it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/Location.h"
#include "app/geometry/engine/EngineContext.h"
#include "app/geometry/engine/VxGeometry.h"
#include "app/geometry/surface/EngineSurface.h"
#include "app/geometry/surface/TinFile.h"
#include "app/geometry/surface/tests/EngineSurfaceTestSupport.h"
#include "app/geometry/surface/tests/TinTestSupport.h"
#include "common/values/NullValue.h"
#include "outside/designengine/DesignEngine.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine_surface_test::FakeSiteSource;
using engine_surface_test::LoadModel;
using engine_surface_test::Ring;
using engine_surface_test::ScriptedProgress;

// A corner of a triangle or a vertex, rounded to the file's tolerance for comparing sets.
using Key = std::array<long long, 3>;
Key KeyOf(double x, double y, double z) {
  return {std::llround(x * 1e4), std::llround(y * 1e4), std::llround(z * 1e4)};
}

int RecordCount(int record) {
  int kind = 0, layer = 0, code = 0, flags = 0, count = 0, smooth = 0, lineKind = 0, number = 0;
  EXPECT_EQ(GM_GetRecInfo(record, &kind, &layer, &code, &flags, &count, &smooth, &lineKind, &number), 0);
  return count;
}

// The points of a layer: live point records with their number of records.
int PointsOnLayer(int layer) {
  int points = 0;
  for (int record = 1; record < 100000; ++record) {
    int kind = 0, on = 0, code = 0, flags = 0, count = 0, smooth = 0, lineKind = 0, number = 0;
    if (GM_GetRecInfo(record, &kind, &on, &code, &flags, &count, &smooth, &lineKind, &number) != 0) continue;
    if (kind == 1 && on == layer) ++points;
  }
  return points;
}

class EngineSurface : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_context.Create(2000000)); }
  void TearDown() override { gSite.Units.IsXNorthing = m_savedXNorthing; }

  // A region over the ring (closed by the call).
  static ZtRefPtr<CVxSarnic> Region(CTriVertexArray ring) {
    ZtRefPtr<CVxSarnic> region = new CVxSarnic();
    EXPECT_TRUE(region->BuildFromVertices(ring));
    return region;
  }

  CEngineContext m_context;
  bool m_savedXNorthing = gSite.Units.IsXNorthing;
};

TEST_F(EngineSurface, BoundaryIsClosedOnceAndEqualPointsAreFoundFirstAcrossCells) {
  const struct {
    const char* what;
    std::vector<CTriVertex> ring;
    int vertices;
  } cases[] = {
      {"closed", {{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 0, 1}}, 4},
      {"differs in z only", {{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 0, 2}}, 5},
      {"open", {{0, 0, 1}, {10, 0, 1}, {10, 10, 1}}, 4},
  };
  for (const auto& c : cases) {
    CFSSurfaceVx surface(u"Measured Pile", 28, 17);
    ASSERT_TRUE(surface.SetBoundary(Ring(c.ring), nullptr, true)) << c.what;
    EXPECT_EQ(RecordCount(surface.GetBoundaryRecord()), c.vertices) << c.what;
  }
  CFSSurfaceVx tooShort(u"Short", 28, 17);
  EXPECT_FALSE(tooShort.SetBoundary(Ring({{0, 0, 1}, {1, 1, 1}}), nullptr, true));
  EXPECT_EQ(tooShort.GetError(), kVxSurfaceBoundary);

  // Two points within 1e-8 of each other on either side of a cell edge of the point grid: the
  // first made is found from both sides; a third only near the second finds the second.
  CFSSurfaceVx surface(u"Points", 28, 17);
  const int layer = surface.GetLayerIndex();
  ASSERT_TRUE(surface.NewPoint(layer, 0.01 - 4e-9, 5, 1, 0));
  ASSERT_TRUE(surface.NewPoint(layer, 0.01 + 4e-9, 5, 1, 1));
  const int first = surface.GetPointRecords()[0], second = surface.GetPointRecords()[1];
  EXPECT_EQ(surface.FindPoint(0.01 + 5e-9, 5, 1), first);
  EXPECT_EQ(surface.FindPoint(0.01 - 5e-9, 5, 1), first);
  EXPECT_EQ(surface.FindPoint(0.01 + 1.1e-8, 5, 1), second);
  EXPECT_EQ(surface.FindPoint(0.01, 5, 1 + 2e-8), 0) << "z differs";
  EXPECT_EQ(surface.FindPoint(0.01 + 3e-8, 5, 1), 0);

  // A break line and the boundary reuse the points there; the boundary's closing vertex is its
  // first point again.
  ASSERT_TRUE(surface.AddBreakLine(Ring({{0.01, 5, 1}, {20, 5, 1}})));
  EXPECT_EQ(surface.GetPointRecords().size(), 3u);
  ASSERT_TRUE(surface.AddBoundary(Ring({{20, 5, 1}, {20, 20, 1}, {0, 20, 1}, {20, 5, 1}})));
  EXPECT_EQ(surface.GetPointRecords().size(), 5u);
  EXPECT_EQ(PointsOnLayer(layer), 5);
  EXPECT_FALSE(surface.AddBreakLine(CTriVertexArray()));
}

TEST_F(EngineSurface, ModelTrianglesAreKeptWhereTheyMeetTheBoundary) {
  // A large triangle with a second one on its long side and, away from them, a square of two
  // triangles.
  TinFileData model;
  model.vertices = {{0, 0, 5},  {0, 100, 5},  {100, 0, 5},  {200, 0, 1},
                    {200, 10, 1}, {210, 10, 1}, {210, 0, 1}, {100, 100, 5}};
  TinFileTriangle big, other, low, up;
  big.corner[0] = 0, big.corner[1] = 1, big.corner[2] = 2, big.neighbour[1] = 1;
  other.corner[0] = 1, other.corner[1] = 7, other.corner[2] = 2, other.neighbour[2] = 0;
  low.corner[0] = 3, low.corner[1] = 4, low.corner[2] = 6, low.neighbour[1] = 3;
  up.corner[0] = 5, up.corner[1] = 6, up.corner[2] = 4, up.neighbour[1] = 2;
  model.triangles = {big, other, low, up};
  model.hullTriangles = {0, 1, 2, 3};
  model.seeds = {{30, 30, 0}};
  const struct {
    const char* what;
    std::vector<CTriVertex> boundary;
    int points;
  } cases[] = {
      {"wholly away", {{500, 500, 0}, {510, 500, 0}, {510, 510, 0}}, 0},
      {"inside the large triangle", {{10, 10, 0}, {20, 10, 0}, {20, 20, 0}, {10, 20, 0}}, 3},
      {"an edge of the square crossing it, no corner inside", {{202, -5, 0}, {205, -5, 0}, {205, 15, 0}, {202, 15, 0}}, 4},
      {"a corner inside", {{190, -5, 0}, {201, -5, 0}, {201, 1, 0}, {190, 1, 0}}, 3},
  };
  for (const bool xNorthing : {false, true}) {
    gSite.Units.IsXNorthing = xNorthing;
    CTinFile tin;
    ASSERT_TRUE(LoadModel(model, "cut.gxr", tin));
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      CFSSurfaceVx surface(u"Design", 32, 38);
      ScriptedProgress progress;
      ASSERT_TRUE(surface.SetBoundary(Ring(c.boundary), Region(Ring(c.boundary)).Get(), false));
      ASSERT_TRUE(surface.LoadTinModel(tin, &progress, 0.5));
      EXPECT_EQ(PointsOnLayer(surface.GetLayerIndex()), c.points);
      // The progress shows 45 while loading.
      EXPECT_TRUE(std::all_of(progress.progress.begin(), progress.progress.end(), [](int p) { return p == 45 || p == 70; }));
    }
  }
  // Without a boundary everything is loaded, raised by the shift, each shared edge made once.
  CTinFile tin;
  ASSERT_TRUE(LoadModel(model, "all.gxr", tin));
  CFSSurfaceVx surface(u"All", 32, 38);
  ASSERT_TRUE(surface.LoadTinModel(tin, nullptr, 0.5));
  EXPECT_EQ(surface.GetPointRecords().size(), 8u);
  double x = 0, y = 0, z = 0;
  ASSERT_EQ(GM_GetPtXyz(surface.GetPointRecords()[1], &x, &y, &z), 0);
  EXPECT_DOUBLE_EQ(x, 0);
  EXPECT_DOUBLE_EQ(y, 100);
  EXPECT_DOUBLE_EQ(z, 5.5);
  int sets = 0;
  for (int record = 1; record < 100; ++record) {
    int kind = 0, layer = 0, code = 0, flags = 0, count = 0, smooth = 0, lineKind = 0, number = 0;
    if (GM_GetRecInfo(record, &kind, &layer, &code, &flags, &count, &smooth, &lineKind, &number) == 0 && kind == 2)
      ++sets;
  }
  EXPECT_EQ(sets, 5 + 5) << "each shared edge once";

  CTinFile empty;
  CFSSurfaceVx notLoaded(u"None", 32, 38);
  EXPECT_FALSE(notLoaded.LoadTinModel(empty, nullptr, 0));
  EXPECT_EQ(notLoaded.GetError(), kVxSurfaceModelNotLoaded);

  ScriptedProgress cancel(2);
  CFSSurfaceVx cancelled(u"Cancelled", 32, 38);
  EXPECT_FALSE(cancelled.LoadTinModel(tin, &cancel, 0));
  EXPECT_EQ(cancelled.GetError(), 0) << "a cancel is no failure of the surface";
}

// A thin boundary of many sides along the middle of a row of grid cells holds no grid vertex,
// yet its sides cross every triangle of the cells it runs through: those triangles are loaded.
TEST_F(EngineSurface, AManySidedBoundaryBetweenTheVerticesLoadsTheTrianglesItsSidesCross) {
  CTinFile tin;
  ASSERT_TRUE(LoadModel(tin_test::GridSurface({11, 11, 0, 0, 10, 10, 100, 0, 0}), "grid.gxr", tin));
  const struct {
    double from, to;
    int points;
  } cases[] = {{1, 99, 22}, {31, 69, 10}, {41, 49, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    // There along y = 5.1 in a zigzag, back along y = 4.9: 100 vertices.
    std::vector<CTriVertex> sliver;
    for (int i = 0; i < 50; ++i) sliver.push_back({c.from + (c.to - c.from) * i / 49, 5.1 + 0.05 * (i % 2), 0});
    for (int i = 49; i >= 0; --i) sliver.push_back({c.from + (c.to - c.from) * i / 49, 4.9 - 0.05 * (i % 2), 0});
    CFSSurfaceVx surface(u"Design", 32, 38);
    ASSERT_TRUE(surface.SetBoundary(Ring(sliver), Region(Ring(sliver)).Get(), false));
    ASSERT_TRUE(surface.LoadTinModel(tin, nullptr, 0));
    EXPECT_EQ(PointsOnLayer(surface.GetLayerIndex()), c.points);
  }
}

TEST_F(EngineSurface, SeedsAimAtHalfTheRootOfTheVertexCountAndStopAtFifty) {
  const struct {
    int side;
    std::size_t least;
  } cases[] = {{2, 1}, {50, 25}, {120, 25}};
  for (const auto& c : cases) {
    CFSSurfaceVx surface(u"Grid", 28, 17);
    CTriVertexArray points;
    for (int i = 0; i < c.side; ++i)
      for (int j = 0; j < c.side; ++j) points.Add(CTriVertex{i * 2.0 + 0.001 * j, j * 2.0, 1.0 + 0.01 * i});
    ASSERT_TRUE(surface.AddPoints(points, nullptr));
    ASSERT_TRUE(surface.ReadTriangulation(false)) << c.side;
    EXPECT_EQ(surface.GetVertexCount(), c.side * c.side);
    EXPECT_GE(surface.GetSeeds().size(), c.least) << c.side;
    EXPECT_LE(surface.GetSeeds().size(), 50u) << c.side;
    std::vector<TinFileTriangle> triangles;
    surface.GetTriangles(triangles);
    for (const TinFileSeed& seed : surface.GetSeeds()) {
      ASSERT_GE(seed.triangle, 0);
      ASSERT_LT(seed.triangle, static_cast<int>(triangles.size()));
    }
  }
}

// A convex model loaded, read back and written reloads with the same vertices and triangles,
// compared as sets of coordinates; the file goes through the reader and back into a surface with
// the same site coordinates under either coordinate order.
TEST_F(EngineSurface, ConvexModelRoundTripsThroughTheFileUnderBothOrders) {
  const TinFileData grid = tin_test::GridSurface({6, 5, 300, 7000, 20, 15, 12, 0.1, 0.4});
  std::set<std::array<Key, 3>> expected;
  std::set<Key> expectedVertices;
  for (const CTriVertex& v : grid.vertices) expectedVertices.insert(KeyOf(v.x, v.y, v.z));
  const auto triangleKey = [](const std::array<Key, 3>& corners) {
    std::array<Key, 3> sorted = corners;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  };
  for (const TinFileTriangle& t : grid.triangles) {
    std::array<Key, 3> corners;
    for (int k = 0; k < 3; ++k) {
      const CTriVertex& v = grid.vertices[static_cast<std::size_t>(t.corner[k])];
      corners[static_cast<std::size_t>(k)] = KeyOf(v.x, v.y, v.z);
    }
    expected.insert(triangleKey(corners));
  }
  for (const bool xNorthing : {false, true}) {
    SCOPED_TRACE(xNorthing ? "x is northing" : "y is northing");
    gSite.Units.IsXNorthing = xNorthing;
    CTinFile tin;
    ASSERT_TRUE(LoadModel(grid, "grid.gxr", tin));
    CFSSurfaceVx surface(u"Round", 28, 17);
    ASSERT_TRUE(surface.LoadTinModel(tin, nullptr, 0));
    ASSERT_TRUE(surface.ReadTriangulation(false));
    const fs::path saved = marvek::testing::TempDir() / "saved.gxr";
    ASSERT_TRUE(surface.SaveTinFile(marvek::PathToCString(saved)));

    CTinFile back;
    ASSERT_TRUE(back.Load(saved, xNorthing));
    CFSSurfaceVx again(u"Again", 28, 17);
    ASSERT_TRUE(again.LoadTinModel(back, nullptr, 0));
    std::set<Key> vertices;
    for (int record : again.GetPointRecords()) {
      double x = 0, y = 0, z = 0;
      ASSERT_EQ(GM_GetPtXyzMetric(record, &x, &y, &z), 0);
      vertices.insert(KeyOf(x, y, z));
    }
    EXPECT_EQ(vertices, expectedVertices);

    std::set<std::array<Key, 3>> triangles;
    for (int i = 1; i <= back.Header().triangles.count; ++i) {
      int t[6];
      ASSERT_TRUE(back.GetTriangle(i, t));
      std::array<Key, 3> corners;
      for (int k = 0; k < 3; ++k) {
        CLocation v;
        ASSERT_TRUE(back.GetVertex(t[k], v));
        corners[static_cast<std::size_t>(k)] =
            KeyOf(v.y + back.Header().centreSecond, v.x + back.Header().centreFirst, v.z);
      }
      triangles.insert(triangleKey(corners));
    }
    EXPECT_EQ(triangles, expected);
    EXPECT_GE(back.Header().seeds.count, 1);
    EXPECT_EQ(back.Header().hullTriangles.count, static_cast<int>(grid.hullTriangles.size()));
  }
}

TEST_F(EngineSurface, SavingNeedsAReadTriangulationAndEveryVertex) {
  const fs::path path = marvek::testing::TempDir() / "kept.gxr";
  marvek::testing::WriteFile(path, "old");
  CFSSurfaceVx surface(u"Pile", 28, 17);
  CTriVertexArray points = Ring({{0, 0, 1}, {10, 0, 2}, {10, 10, 3}, {0, 10, 4}, {5, 5, 6}});
  ASSERT_TRUE(surface.AddPoints(points, nullptr));
  EXPECT_FALSE(surface.SaveTinFile(marvek::PathToCString(path)));
  EXPECT_EQ(surface.GetError(), 0);
  ASSERT_TRUE(surface.ReadTriangulation(false));
  const int gone = surface.GetPointRecords()[4];
  ASSERT_EQ(GM_DeleteRecs(1, &gone), 0);
  EXPECT_FALSE(surface.SaveTinFile(marvek::PathToCString(path)));
  EXPECT_EQ(surface.GetError(), kVxSurfaceFileWrite);
  std::ifstream kept(path);
  std::string content((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "old") << "the old file stays";
}

// The site's surface points, break lines and boundary; the triangulation read inside the
// boundary record.
TEST_F(EngineSurface, SiteSurfaceLoadsInsideItsRegionAndReadsBackByBoundary) {
  FakeSiteSource site;
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j) site.points.emplace_back(i * 10.0, j * 10.0, 100 + i);
  // A line without elevations gives nothing and does not end the break lines after it; a line
  // with one elevation gives that vertex as a point.
  site.lines.push_back({kLinesBreaklines, {{1, 1, kNullValue}, {2, 2, kNullValue}}});
  site.lines.push_back({kLinesBreaklines, {{5, 5, 100}, {95, 95, 110}}});
  site.lines.push_back({kLinesBreaklines, {{33, 33, 104.5}, {34, 34, kNullValue}}});
  site.lines.push_back({kLinesBreaklines, {{5, 95, kNullValue}}});
  site.lines.push_back({kLinesBreaklines, {{15, 85, 101}, {25, 85, kNullValue}}});
  site.lines.push_back({kLinesSurvey, {{0, 0, 0}, {100, 100, 0}}});
  const CTriVertexArray boundary = Ring({{20, 20, 102}, {80, 20, 108}, {80, 80, 108}, {20, 80, 102}});
  ZtRefPtr<CVxSarnic> region = Region(boundary);
  CFSSurfaceVx surface(u"Measured Pile", 28, 17);
  ASSERT_TRUE(surface.SetBoundary(boundary, region.Get(), true));
  ScriptedProgress progress;
  ASSERT_TRUE(surface.LoadSiteSurface(kLinesInnerBoundary | kLinesBreaklines, &progress));
  // 7 x 7 grid points inside or on the boundary, the break line's two ends, the points of the
  // lines with one elevation (one outside the region, so left out) and nothing of the survey line.
  EXPECT_EQ(surface.GetPointRecords().size(), 49u + 2u + 1u);
  ASSERT_TRUE(surface.ReadTriangulation(true));
  EXPECT_EQ(surface.GetVertexCount(), 50);
  EXPECT_EQ(surface.GetTriangleCount(), 74);
  std::vector<CLocation> vertices;
  ASSERT_TRUE(surface.GetVertices(vertices));
  for (const CLocation& v : vertices) {
    EXPECT_GE(v.x, 0);
    EXPECT_LE(v.x, 100);
  }

  FakeSiteSource nothing;
  CFSSurfaceVx empty(u"Empty", 28, 17);
  EXPECT_FALSE(empty.LoadSiteSurface(kLinesBreaklines, nullptr));
  EXPECT_EQ(empty.GetError(), kVxSurfaceTooFewVertices);
}

// A pile merged into a design: inside the pile's boundary the pile, outside the design.
TEST_F(EngineSurface, PileMergedIntoADesignKeepsEachOnItsSide) {
  CFSSurfaceVx design(u"Design", 32, 38);
  CTriVertexArray grid;
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j) grid.Add(CTriVertex{i * 10.0, j * 10.0, 10.0});
  ASSERT_TRUE(design.AddPoints(grid, nullptr));
  const CTriVertexArray boundary = Ring({{40, 40, 12}, {60, 40, 12}, {60, 60, 12}, {40, 60, 12}});
  ZtRefPtr<CVxSarnic> region = Region(boundary);
  CFSSurfaceVx pile(u"Measured", 28, 17);
  ASSERT_TRUE(pile.SetBoundary(boundary, region.Get(), true));
  ASSERT_TRUE(pile.AddPoints(Ring({{50, 50, 15}, {45, 55, 14}, {5, 5, 30}}), nullptr));
  ASSERT_TRUE(pile.AddBoundary(boundary));
  int link = 0;
  CString merged;
  ASSERT_TRUE(pile.Merge(design.GetLayerIndex(), link, merged));
  EXPECT_EQ(merged, CString(u"MERGED"));
  int layer = -1, network = 0;
  ASSERT_EQ(GM_GetLayerIndex("MERGED", &layer), 0);
  ASSERT_EQ(GM_DtmLink(layer, &network), 0);
  const struct {
    double x, y, z;
  } probes[] = {{50, 50, 15}, {25, 25, 10}, {85, 15, 10}, {50, 40, 12}};
  for (const auto& p : probes) {
    int a = 0, b = 0, c = 0, found = 0, steps = 0;
    double z = 0;
    ASSERT_EQ(GM_GetDtmElevation(network, p.x, p.y, &a, &b, &c, &z, &found, &steps), 0);
    EXPECT_EQ(found, 1) << p.x << " " << p.y;
    EXPECT_NEAR(z, p.z, 0.5) << p.x << " " << p.y;
  }
  CFSSurfaceVx lone(u"Lone", 28, 17);
  EXPECT_FALSE(lone.Merge(design.GetLayerIndex(), link, merged)) << "no boundary, and MERGED is taken";
}

TEST_F(EngineSurface, FailedLayerFailsEveryOperation) {
  CFSSurfaceVx first(u"Twice", 28, 17);
  CFSSurfaceVx second(u"Twice", 28, 17);
  EXPECT_TRUE(second.HasFailed());
  EXPECT_EQ(second.GetError(), kVxSurfaceLayer);
  EXPECT_FALSE(second.AddPoints(Ring({{0, 0, 0}}), nullptr));
  EXPECT_FALSE(second.SetBoundary(Ring({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), nullptr, true));
  EXPECT_FALSE(second.ReadTriangulation(false));
  EXPECT_EQ(first.GetError(), 0);
  EXPECT_EQ(EngineSurfaceErrorText(kVxSurfaceBoundaryPoint), 7932);
  EXPECT_EQ(EngineSurfaceErrorText(kVxSurfaceVolumes), 7933);
}

}  // namespace
