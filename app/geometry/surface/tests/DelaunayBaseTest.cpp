// The incremental triangulator: the start with collinear points, duplicates, points on edges and
// outside the hull, break lines (kept, crossing, through a vertex), removal of vertices, the
// bounded and outside flags, and the invariants after every insertion.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/geometry/surface/DelaunayBase.h"
#include "app/geometry/surface/tests/DelaunayTestSupport.h"

namespace {

using delaunay_test::ExpectSound;
using delaunay_test::Triangles;

int Insert(CFSDelaunayBase& tin, const std::vector<CTriVertex>& points) {
  int last = -1;
  for (const CTriVertex& p : points) last = tin.InsertPoint(p.x, p.y, p.z);
  return last;
}

// Triangles having the vertex as a corner.
int TrianglesAround(const CFSDelaunayBase& tin, int v) {
  int count = 0;
  for (int t = 0; t < tin.GetTriangleCount(); ++t) {
    const auto& c = tin.GetTriangle(t).corner;
    count += std::count(c, c + 3, v) > 0 ? 1 : 0;
  }
  return count;
}

TEST(DelaunayBase, CollinearStartKeepsTheOuterPoints) {
  CFSDelaunayBase tin;
  EXPECT_EQ(tin.InsertPoint(0, 0, 0), 0);
  EXPECT_EQ(tin.InsertPoint(10, 0, 0), 1);
  EXPECT_EQ(tin.InsertPoint(20, 0, 0), 1);  // vertex 1 gives way to the new point
  ASSERT_EQ(tin.GetVertexCount(), 2);
  EXPECT_EQ(tin.GetVertex(0).x, 0);
  EXPECT_EQ(tin.GetVertex(1).x, 20);
  EXPECT_EQ(tin.GetTriangleCount(), 0);
  EXPECT_EQ(tin.InsertPoint(10, 5, 0), 2);
  EXPECT_EQ(tin.GetTriangleCount(), 1);
  ExpectSound(tin);
  EXPECT_EQ(tin.GetHull().size(), 3u);
}

TEST(DelaunayBase, DuplicatesAreRefused) {
  const struct {
    const char* what;
    std::vector<CTriVertex> before;
    CTriVertex point;
    int result;  // -1: refused with 7
  } cases[] = {
      {"same position, one vertex", {{0, 0, 0}}, {0, 0, 0}, -1},
      {"within 0.0001 in x, y and z", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {10.00009, -0.00009, 0.00009}, -1},
      {"same x, y with z + 0.5 passes the duplicate test", {{0, 0, 0}}, {0, 0, 0.5}, 1},
      {"same x, y with z + 0.5 in a network: cannot hold two heights", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {10, 0, 0.5}, -1},
      {"0.0002 apart in y is no duplicate", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {10, 0.0002, 0}, 3},
      {"0.002 apart", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {9.99, 0.002, 0}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CFSDelaunayBase tin;
    Insert(tin, c.before);
    const int triangles = tin.GetTriangleCount();
    EXPECT_EQ(tin.InsertPoint(c.point.x, c.point.y, c.point.z), c.result);
    if (c.result < 0) {
      EXPECT_EQ(tin.GetError(), kTinErrorDuplicate);
      EXPECT_EQ(tin.GetVertexCount(), static_cast<int>(c.before.size()));
      EXPECT_EQ(tin.GetTriangleCount(), triangles);
    }
    ExpectSound(tin);
  }
}

TEST(DelaunayBase, PointsOnEdgesAndOutsideTheHull) {
  // A square of two triangles; its diagonal runs from (0, 0) to (10, 10) or the other way.
  CFSDelaunayBase tin;
  Insert(tin, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  ASSERT_EQ(tin.GetTriangleCount(), 2);
  // On the interior edge: four triangles around it.
  const int centre = tin.InsertPoint(5, 5, 1);
  ASSERT_EQ(centre, 4);
  EXPECT_EQ(tin.GetTriangleCount(), 4);
  EXPECT_EQ(TrianglesAround(tin, centre), 4);
  ExpectSound(tin);
  // On a hull edge: two triangles in place of one.
  const int side = tin.InsertPoint(5, 0, 1);
  ASSERT_EQ(side, 5);
  EXPECT_EQ(tin.GetTriangleCount(), 5);
  EXPECT_EQ(TrianglesAround(tin, side), 2);
  ExpectSound(tin);
  // Far outside: joined to every hull edge it sees; the hull runs through it.
  const int far = tin.InsertPoint(40, 5, 0);
  ASSERT_EQ(far, 6);
  ExpectSound(tin);
  EXPECT_EQ(TrianglesAround(tin, far), 1);  // it sees only the right side (one edge)
  const int further = tin.InsertPoint(-30, -30, 0);
  ExpectSound(tin);
  const auto& hull = tin.GetHull();
  EXPECT_TRUE(std::any_of(hull.begin(), hull.end(), [&](const CHullVertex& h) { return h.vertex == further; }));
  EXPECT_TRUE(std::none_of(hull.begin(), hull.end(), [&](const CHullVertex& h) { return h.vertex == 0; }));
  EXPECT_GE(TrianglesAround(tin, further), 2);
}

TEST(DelaunayBase, EveryInsertionLeavesASoundNetwork) {
  CFSDelaunayBase tin;
  int refused = 0;
  // Random points, some on a grid (collinear runs and points on edges), some repeated.
  std::vector<CTriVertex> points = delaunay_test::RandomPoints(150, 7, 100);
  for (int i = 0; i < 60; ++i) points.push_back({static_cast<double>(i % 8) * 12.5, static_cast<double>(i / 8) * 12.5, 5});
  points.push_back(points[3]);
  for (const CTriVertex& p : points) {
    if (tin.InsertPoint(p.x, p.y, p.z) < 0) ++refused;
    ExpectSound(tin);
    if (HasFatalFailure()) return;
  }
  EXPECT_GE(refused, 1);
  EXPECT_EQ(tin.GetVertexCount() + refused, static_cast<int>(points.size()));
  // Euler: triangles = 2n - 2 - hull vertices.
  EXPECT_EQ(tin.GetTriangleCount(), 2 * tin.GetVertexCount() - 2 - static_cast<int>(tin.GetHull().size()));
}

TEST(DelaunayBase, BulkInsertionMatchesOneByOne) {
  const auto points = delaunay_test::RandomPoints(400, 11);
  CFSDelaunayBase one, bulk;
  Insert(one, points);
  std::vector<int> indices;
  EXPECT_EQ(bulk.InsertPoints(points, &indices), 400);
  ExpectSound(bulk);
  EXPECT_EQ(Triangles(one), Triangles(bulk));
  for (std::size_t i = 0; i < points.size(); ++i) {
    ASSERT_GE(indices[i], 0);
    EXPECT_EQ(bulk.GetVertex(indices[i]).x, points[i].x);
  }
}

TEST(DelaunayBase, BreakLinesAreKept) {
  // A thin quadrilateral: the short diagonal (10, -1)-(10, 1) has the larger angles.
  CFSDelaunayBase tin;
  Insert(tin, {{0, 0, 0}, {10, -1, 0}, {20, 0, 0}, {10, 1, 0}});
  ASSERT_TRUE(tin.InsertBreakLine(0, 2));
  EXPECT_TRUE(tin.IsBreakLineEdge(2, 0));
  ExpectSound(tin);
  const auto hasEdge = [&](int a, int b) {
    for (int t = 0; t < tin.GetTriangleCount(); ++t) {
      const auto& c = tin.GetTriangle(t).corner;
      for (int k = 0; k < 3; ++k) {
        if ((c[k] == a && c[(k + 1) % 3] == b) || (c[k] == b && c[(k + 1) % 3] == a)) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(hasEdge(0, 2));
  EXPECT_FALSE(hasEdge(1, 3));
  // Points beside it leave it in place; a point on it is refused.
  tin.InsertPoint(10, 3, 0);
  tin.InsertPoint(10, -3, 0);
  EXPECT_TRUE(hasEdge(0, 2));
  ExpectSound(tin);
  EXPECT_EQ(tin.InsertPoint(5, 0, 0), -1);
  EXPECT_EQ(tin.GetError(), kTinErrorOnBreakLine);
  // A break line crossing it is refused and changes nothing.
  const auto before = Triangles(tin);
  EXPECT_FALSE(tin.InsertBreakLine(4, 5));
  EXPECT_EQ(tin.GetError(), kTinErrorBreakLine);
  EXPECT_EQ(Triangles(tin), before);
}

TEST(DelaunayBase, ABreakLineThroughAVertexBecomesTwo) {
  CFSDelaunayBase tin;
  Insert(tin, {{0, 0, 0}, {10, 0, 0}, {20, 0.5, 0}, {0, 10, 0}, {20, 10, 0}, {10, 5, 0}, {5, 6, 0}, {15, 4, 0}});
  // From (0, 0) to (20, 10) through (10, 5).
  ASSERT_TRUE(tin.InsertBreakLine(0, 4));
  EXPECT_TRUE(tin.IsBreakLineEdge(0, 5));
  EXPECT_TRUE(tin.IsBreakLineEdge(5, 4));
  EXPECT_EQ(tin.GetBreakLines().size(), 2u);
  ExpectSound(tin);
}

TEST(DelaunayBase, RemovingVertices) {
  CFSDelaunayBase tin;
  Insert(tin, delaunay_test::RandomPoints(60, 5, 100));
  ASSERT_TRUE(tin.InsertBreakLine(0, 1));
  EXPECT_FALSE(tin.RemoveVertex(1));
  EXPECT_EQ(tin.GetError(), kTinErrorUsedByBreakLine);
  // An interior vertex and every hull vertex in turn.
  const CTriVertex last = tin.GetVertex(59);
  ASSERT_TRUE(tin.RemoveVertex(30));
  EXPECT_EQ(tin.GetVertexCount(), 59);
  EXPECT_EQ(tin.GetVertex(58).x, last.x);  // indices above it moved down
  ExpectSound(tin);
  for (int round = 0; round < 3; ++round) {
    const int v = tin.GetHull().front().vertex;
    if (v <= 1) continue;
    ASSERT_TRUE(tin.RemoveVertex(v));
    ExpectSound(tin);
    if (HasFatalFailure()) return;
  }
  EXPECT_TRUE(tin.IsBreakLineEdge(0, 1));
  // The result is the triangulation of what is left.
  CFSDelaunayBase again;
  for (int v = 0; v < tin.GetVertexCount(); ++v) again.InsertPoint(tin.GetVertex(v).x, tin.GetVertex(v).y, 0);
  again.InsertBreakLine(0, 1);
  EXPECT_EQ(Triangles(tin), Triangles(again));
}

TEST(DelaunayBase, BoundedAndOutsideFlags) {
  CFSDelaunayBase tin;
  Insert(tin, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  tin.SetBounded(true);
  const struct {
    const char* what;
    CTriVertex point;
  } refused[] = {{"outside", {20, 5, 0}}, {"on a hull edge", {5, 0, 0}}};
  for (const auto& c : refused) {
    EXPECT_EQ(tin.InsertPoint(c.point.x, c.point.y, 0), -1) << c.what;
    EXPECT_EQ(tin.GetError(), kTinErrorOutsideHull) << c.what;
  }
  EXPECT_EQ(tin.InsertPoint(3, 4, 0), 4);
  ExpectSound(tin);
  tin.Reset();
  EXPECT_FALSE(tin.IsBounded());
  EXPECT_EQ(tin.GetVertexCount(), 0);

  // A flagged triangle is never flipped and no point is placed in it.
  Insert(tin, {{0, 0, 0}, {10, -1, 0}, {20, 0, 0}, {10, 1, 0}});
  for (int t = 0; t < tin.GetTriangleCount(); ++t) tin.SetTriangleOutside(t, true);
  const auto before = Triangles(tin);
  EXPECT_EQ(tin.InsertPoint(10, 0.5, 0), -1);
  EXPECT_EQ(tin.GetError(), kTinErrorNoHull);  // no triangle and no hull left to grow from
  tin.LegaliseAll();
  EXPECT_EQ(Triangles(tin), before);
}

TEST(DelaunayBase, ExtentsAndTriangleRecords) {
  CFSDelaunayBase tin;
  Insert(tin, {{3, 4, 10}, {-1, 8, 2}, {7, -2, 5}});
  double x0, x1, y0, y1, z0, z1;
  tin.GetExtents(x0, x1, y0, y1, z0, z1);
  EXPECT_EQ(std::vector<double>({x0, x1, y0, y1, z0, z1}), std::vector<double>({-1, 7, -2, 8, 2, 10}));
  EXPECT_EQ(tin.GetScale(), 8);  // z: 10 - 2
  CDelaunayTriangle record;
  InitTriangle(record, 4, 5, 6);
  record.outside = true;
  EXPECT_EQ(record.corner[2], 6);
  ResetTriangle(record);
  EXPECT_EQ(record.corner[0], -1);
  EXPECT_EQ(record.neighbour[1], -1);
  EXPECT_FALSE(record.outside);
  EXPECT_EQ(tin.MakeTriangle(0, 0, 0), -1);
}

}  // namespace
