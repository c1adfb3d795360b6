// The own surface: the network built from faces (kept faces, shared vertices, neighbours across
// shared edges), its file with hull triangles and seeds, the collection of boundary, break lines
// and points, and the build from points and break lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/Location.h"
#include "app/formats/dxf/DxfModel.h"
#include "app/formats/dxf/DxfReader.h"
#include "app/geometry/surface/ContourSet.h"
#include "app/geometry/surface/Delaunay.h"
#include "app/geometry/surface/TinFile.h"
#include "app/geometry/surface/tests/DelaunayTestSupport.h"
#include "platform/core/CString.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/LanguageTexts.h"
#include "platform/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr char kTexts[] = "5781\t5781\n5783\t5783\n5784\t5784 %s\n";

CTriangleFace Face(CTriVertex a, CTriVertex b, CTriVertex c) { return MakeTriangleFace(a, b, c); }

// The faces of a grid of `columns` x `rows` cells, two triangles a cell.
CTriangleFaceArray GridFaces(int columns, int rows) {
  CTriangleFaceArray faces;
  const auto at = [](int i, int j) { return CTriVertex{10.0 * i, 10.0 * j, 100.0 + i + 0.5 * j * j}; };
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < columns; ++i) {
      faces.push_back(Face(at(i, j), at(i, j + 1), at(i + 1, j)));
      faces.push_back(Face(at(i + 1, j + 1), at(i + 1, j), at(i, j + 1)));
    }
  }
  return faces;
}

// The triangle whose corners include the given plan position, -1 when none or several.
int TriangleWith(const CFSDelaunay& tin, double x, double y) {
  int found = -1;
  for (int t = 0; t < tin.GetTriangleCount(); ++t) {
    for (int c : tin.GetTriangle(t).corner) {
      if (tin.GetVertex(c).x == x && tin.GetVertex(c).y == y) {
        if (found >= 0) return -1;
        found = t;
      }
    }
  }
  return found;
}

// The neighbour of t across its edge between the two positions.
int NeighbourAcross(const CFSDelaunay& tin, int t, CTriVertex a, CTriVertex b) {
  const CDelaunayTriangle& tri = tin.GetTriangle(t);
  for (int k = 0; k < 3; ++k) {
    const CTriVertex& p = tin.GetVertex(tri.corner[k]);
    const CTriVertex& q = tin.GetVertex(tri.corner[(k + 1) % 3]);
    if ((p.x == a.x && p.y == a.y && q.x == b.x && q.y == b.y) || (p.x == b.x && p.y == b.y && q.x == a.x && q.y == a.y))
      return tri.neighbour[k];
  }
  ADD_FAILURE() << "no such edge";
  return -2;
}

// Every neighbour link is returned across the same two vertices.
void ExpectLinksSymmetric(const CFSDelaunayBase& tin) {
  for (int t = 0; t < tin.GetTriangleCount(); ++t) {
    const CDelaunayTriangle& tri = tin.GetTriangle(t);
    for (int k = 0; k < 3; ++k) {
      const int n = tri.neighbour[k];
      if (n < 0) continue;
      const CDelaunayTriangle& other = tin.GetTriangle(n);
      int back = 0;
      for (int m = 0; m < 3; ++m) {
        const bool sameEdge = (other.corner[m] == tri.corner[k] && other.corner[(m + 1) % 3] == tri.corner[(k + 1) % 3]) ||
                              (other.corner[m] == tri.corner[(k + 1) % 3] && other.corner[(m + 1) % 3] == tri.corner[k]);
        if (sameEdge && other.neighbour[m] == t) ++back;
      }
      EXPECT_EQ(back, 1) << "link " << t << " -> " << n;
    }
  }
}

class SurfaceFromFacesTest : public ::testing::Test {
 protected:
  void SetUp() override { folder = marvek::testing::MakeTempSubdir("faces"); }
  void TearDown() override { gSite.Units.IsXNorthing = savedXNorthing; }

  marvek::testing::ScopedLanguageFile texts{kTexts};
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices use{app};
  bool savedXNorthing = gSite.Units.IsXNorthing;
  fs::path folder;
};

TEST_F(SurfaceFromFacesTest, FacesBecomeTrianglesOnSharedVertices) {
  const CTriVertex a{0, 0, 10}, b{10, 0, 11}, c{10, 10, 12}, d{0, 10, 13};
  const struct {
    const char* name;
    CTriangleFaceArray faces;
    int vertices;
    int triangles;
  } cases[] = {
      {"one face", {Face(a, b, c)}, 3, 1},
      {"identical faces in a row", {Face(a, b, c), Face(a, b, c), Face(c, a, b)}, 3, 1},
      {"two faces of a square", {Face(a, b, c), Face(a, c, d)}, 4, 2},
      {"corners with the same plan position", {Face(a, b, c), Face(CTriVertex{0, 0, 99}, c, d)}, 4, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CFSDelaunay tin;
    ASSERT_TRUE(tin.BuildFromFaces(c.faces));
    EXPECT_EQ(tin.GetVertexCount(), c.vertices);
    EXPECT_EQ(tin.GetTriangleCount(), c.triangles);
    ExpectLinksSymmetric(tin);
  }
  CFSDelaunay square;
  ASSERT_TRUE(square.BuildFromFaces({Face(a, b, c), Face(a, c, d)}));
  const int first = TriangleWith(square, b.x, b.y), second = TriangleWith(square, d.x, d.y);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  EXPECT_EQ(NeighbourAcross(square, first, a, c), second);
  EXPECT_EQ(NeighbourAcross(square, second, a, c), first);
  EXPECT_EQ(NeighbourAcross(square, first, a, b), -1);

  CFSDelaunay none;
  EXPECT_FALSE(none.BuildFromFaces({}));
  EXPECT_EQ(none.GetError(), kTinErrorNoHull);
}

// Faces sharing one edge pair up as the search from each open edge outwards finds them:
// i+1 first, then i-1, i+2, i-2, ...; a face left over keeps its edge open.
TEST_F(SurfaceFromFacesTest, FacesOnOneEdgePairInSearchOrder) {
  const CTriVertex a{0, 0, 0}, b{10, 0, 0};
  // Sorted by centroid x - y, largest first: the face below the edge, then the faces above it
  // nearer to farther; `far` lies apart and shares nothing.
  const CTriVertex below{5, -5, 1}, near{5, 5, 2}, mid{5, 10, 3}, top{5, 20, 4};
  const CTriangleFace far = Face({100, 0, 0}, {110, 0, 0}, {105, 2, 0});
  const struct {
    const char* name;
    CTriangleFaceArray faces;
    std::vector<std::pair<CTriVertex, CTriVertex>> pairs;  // third corners of paired faces
    std::vector<CTriVertex> open;                          // third corners left open on the edge
  } cases[] = {
      {"three faces", {Face(a, b, mid), Face(a, b, below), Face(a, b, near)}, {{below, near}}, {mid}},
      {"four faces", {Face(a, b, top), Face(a, b, near), Face(a, b, below), Face(a, b, mid)},
       {{below, near}, {mid, top}}, {}},
      {"a face between", {Face(a, b, below), far, Face(a, b, near), Face(a, b, mid)}, {{below, near}}, {mid}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CFSDelaunay tin;
    ASSERT_TRUE(tin.BuildFromFaces(c.faces));
    ExpectLinksSymmetric(tin);
    for (const auto& [p, q] : c.pairs) {
      const int tp = TriangleWith(tin, p.x, p.y), tq = TriangleWith(tin, q.x, q.y);
      ASSERT_GE(tp, 0);
      ASSERT_GE(tq, 0);
      EXPECT_EQ(NeighbourAcross(tin, tp, a, b), tq);
    }
    for (const CTriVertex& p : c.open) EXPECT_EQ(NeighbourAcross(tin, TriangleWith(tin, p.x, p.y), a, b), -1);
  }
}

TEST_F(SurfaceFromFacesTest, SeedsSpreadOverTheTriangles) {
  const struct {
    int columns, rows;
    std::size_t seeds;
  } cases[] = {{2, 1, 1}, {3, 3, 2}, {50, 100, 50}, {200, 200, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.columns * c.rows * 2);
    CFSDelaunay tin;
    ASSERT_TRUE(tin.BuildFromFaces(GridFaces(c.columns, c.rows)));
    tin.ComputeSeedPoints();
    ASSERT_EQ(tin.GetSeeds().size(), c.seeds);
    const int n = tin.GetTriangleCount();
    const int k = static_cast<int>(c.seeds);
    for (int s = 0; s < k; ++s) {
      const CFSSeedPoint& seed = tin.GetSeeds()[static_cast<std::size_t>(s)];
      EXPECT_EQ(seed.triangle, (n / k) / 2 + (s * n) / k);
      double x = 0, y = 0;
      for (int v : tin.GetTriangle(seed.triangle).corner) {
        x += tin.GetVertex(v).x / 3;
        y += tin.GetVertex(v).y / 3;
      }
      EXPECT_DOUBLE_EQ(seed.x, x);
      EXPECT_DOUBLE_EQ(seed.y, y);
    }
  }
  CFSDelaunay four;
  ASSERT_TRUE(four.BuildFromFaces(GridFaces(2, 1)));
  four.ComputeSeedPoints();
  EXPECT_EQ(four.GetSeeds().at(0).triangle, 2);
}

TEST_F(SurfaceFromFacesTest, WrittenFileReadsBackWithHullAndSeeds) {
  const struct {
    const char* given;
    const char* written;
  } names[] = {
      {"ground.gxr", "ground.gxr"},
      {"upper.GXR", "upper.GXR"},
      {"plain", "plain.gxr"},
      {"design.surface.dxf", "design.surface.dxf.gxr"},
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n.given);
    CFSDelaunay tin;
    ASSERT_TRUE(tin.BuildFromFaces(GridFaces(3, 2)));
    ASSERT_TRUE(tin.WriteTinFile(marvek::PathToCString(folder / n.given), kTinDefaultTolerance, kTinDefaultTolerance));
    ASSERT_TRUE(fs::exists(folder / n.written));
    CTinFile file;
    ASSERT_TRUE(file.Load(folder / n.written, false));
    EXPECT_EQ(file.Header().vertices.count, 12);
    EXPECT_EQ(file.Header().triangles.count, 12);
    // Every cell of a 3 x 2 grid lies on the hull; four of its twelve triangles do not.
    EXPECT_EQ(file.Header().hullTriangles.count, 8);
    EXPECT_EQ(file.Header().seeds.count, 2);
    for (int i = 1; i <= file.Header().hullTriangles.count; ++i) {
      int t = 0, record[6];
      ASSERT_TRUE(file.GetBoundaryTriangle(i, t));
      ASSERT_TRUE(file.GetTriangle(t, record));
      EXPECT_TRUE(record[3] == -1 || record[4] == -1 || record[5] == -1);
    }
  }
  EXPECT_TRUE(app.messages().empty());

  // Nothing to write, and a folder that does not exist.
  CFSDelaunay empty;
  EXPECT_FALSE(empty.WriteTinFile(marvek::PathToCString(folder / "empty.gxr"), kTinDefaultTolerance, kTinDefaultTolerance));
  EXPECT_EQ(empty.GetError(), kTinErrorNoHull);
  EXPECT_FALSE(empty.WriteTinFile(CString(), kTinDefaultTolerance, kTinDefaultTolerance));
  CFSDelaunay tin;
  ASSERT_TRUE(tin.BuildFromFaces(GridFaces(1, 1)));
  const fs::path missing = folder / "no-such-folder" / "m.gxr";
  EXPECT_FALSE(tin.WriteTinFile(marvek::PathToCString(missing), kTinDefaultTolerance, kTinDefaultTolerance));
  ASSERT_EQ(app.messages().size(), 1u);
  EXPECT_EQ(app.messages()[0].text, CString(u"5784 ") + marvek::PathToCString(missing));
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(SurfaceFromFacesTest, WriteFacesAsTinFileResetsTheSurface) {
  CFSDelaunay tin;
  const CString path = marvek::PathToCString(folder / "faces");
  EXPECT_TRUE(CFSDelaunay::WriteFacesAsTinFile(GridFaces(2, 2), tin, path));
  EXPECT_EQ(tin.GetTriangleCount(), 0);
  EXPECT_TRUE(fs::exists(folder / "faces.gxr"));
  EXPECT_FALSE(CFSDelaunay::WriteFacesAsTinFile({}, tin, path));
  EXPECT_EQ(tin.GetVertexCount(), 0);
}

TEST_F(SurfaceFromFacesTest, BoundaryBreakLinesAndPointsAreCollected) {
  CTriVertexArray ring;
  for (CTriVertex p : {CTriVertex{0, 0, 1}, CTriVertex{0, 0, 1}, CTriVertex{100, 0, 2}, CTriVertex{100, 100, 3},
                       CTriVertex{0, 100, 4}, CTriVertex{0.0005, 0, 1}}) {
    ring.Add(p);
  }
  CFSDelaunay tin;
  ASSERT_TRUE(tin.AddBoundary(ring));
  ASSERT_EQ(tin.GetBoundary().GetSize(), 4);  // the repeat and the closing point dropped
  EXPECT_EQ(tin.GetBoundary()[3].z, 4);
  EXPECT_FALSE(tin.AddBoundary(ring));
  EXPECT_EQ(tin.GetError(), kTinErrorBoundarySet);

  const struct {
    const char* name;
    std::vector<CTriVertex> line;
    bool stored;
    int error;
    int pieces;
  } lines[] = {
      {"one point", {{10, 10, 0}}, false, kTinErrorTooFewPoints, 0},
      {"a zero-length segment", {{10, 10, 0}, {10, 10, 0.00005}, {20, 20, 0}}, false, kTinErrorBreakLine, 0},
      {"inside", {{10, 10, 0}, {20, 20, 0}}, true, 0, 1},
      {"leaving and coming back", {{10, 50, 0}, {150, 50, 0}, {150, 60, 0}, {50, 60, 0}}, true, 0, 3},
      {"outside", {{200, 10, 0}, {300, 20, 0}}, true, 0, 3},
  };
  for (const auto& l : lines) {
    SCOPED_TRACE(l.name);
    CTriVertexArray line;
    for (CTriVertex p : l.line) line.Add(p);
    tin.SetError(0);
    EXPECT_EQ(tin.AddBreakLine(line), l.stored);
    EXPECT_EQ(tin.GetError(), l.error);
    EXPECT_EQ(tin.GetBreakLinePool().GetUsedCount(), l.pieces);
  }
  // The piece that left ends inside the boundary.
  const CTriVertexArray& cut = tin.GetBreakLinePool().GetAt(1);
  EXPECT_LT(cut[cut.GetSize() - 1].x, 100);
  EXPECT_GT(cut[cut.GetSize() - 1].x, 99.99);

  EXPECT_EQ(tin.AddPoint(50, 50, 7), 0);
  EXPECT_EQ(tin.AddPoint(150, 50, 7), -1);
  EXPECT_EQ(tin.GetError(), kTinErrorOutsideHull);
  EXPECT_EQ(tin.AddPoint(0.0005, 99.9995, 7), -1);  // at a boundary vertex
  EXPECT_EQ(tin.AddPoint(1, 1, 7), 1);
  EXPECT_EQ(tin.GetPendingPoints().GetSize(), 2);

  // A boundary after break lines is kept but says they were not cut; too short a boundary.
  CFSDelaunay late;
  CTriVertexArray line;
  line.Add({-50, 0, 0});
  line.Add({50, 0, 0});
  ASSERT_TRUE(late.AddBreakLine(line));
  EXPECT_FALSE(late.AddBoundary(ring));
  EXPECT_EQ(late.GetBoundary().GetSize(), 4);
  CFSDelaunay shortRing;
  CTriVertexArray two;
  two.Add({0, 0, 0});
  two.Add({10, 0, 0});
  two.Add({0, 0, 0});
  EXPECT_FALSE(shortRing.AddBoundary(two));
  EXPECT_EQ(shortRing.GetError(), kTinErrorTooFewPoints);
  EXPECT_TRUE(shortRing.GetBoundary().IsEmpty());

  tin.Reset();
  EXPECT_TRUE(tin.GetBoundary().IsEmpty());
  EXPECT_EQ(tin.GetBreakLinePool().GetUsedCount(), 0);
  EXPECT_EQ(tin.GetBreakLinePool().GetSlotCount(), 32);
  EXPECT_TRUE(tin.GetPendingPoints().IsEmpty());
}

// The vertex within 0.0001 of a position in x, y and z (the triangulator's duplicate), -1 when none.
int VertexNear(const CFSDelaunayBase& tin, const CTriVertex& p) {
  for (int v = 0; v < tin.GetVertexCount(); ++v) {
    const CTriVertex& w = tin.GetVertex(v);
    if (std::fabs(w.x - p.x) < 0.0001 && std::fabs(w.y - p.y) < 0.0001 && std::fabs(w.z - p.z) < 0.0001) return v;
  }
  return -1;
}

// The build from points and break lines is the triangulator's network of the same input; a
// break-line vertex at a point already in (within 0.001) joins the line to that point.
TEST_F(SurfaceFromFacesTest, TriangulateGivesTheTriangulatorsNetwork) {
  std::vector<CTriVertex> points = delaunay_test::RandomPoints(400, 11, 100.0);
  points.push_back({40.00004, 11.99993, 96.00005});
  const std::vector<std::vector<CTriVertex>> breaks = {
      {{10, 10, 95}, {40, 12, 96}, {70, 30, 97}},
      {{20, 80, 99}, {80, 75, 100}},
      {{70, 30, 97}, {90, 60, 98}},  // starts where the first ends
  };
  CFSDelaunay tin;
  for (const CTriVertex& p : points) tin.AddPoint(p.x, p.y, p.z);
  for (const auto& b : breaks) {
    CTriVertexArray line;
    for (const CTriVertex& p : b) line.Add(p);
    ASSERT_TRUE(tin.AddBreakLine(line));
  }
  ASSERT_TRUE(tin.Triangulate()) << tin.GetError();
  delaunay_test::ExpectSound(tin);

  CFSDelaunayBase base;
  for (const CTriVertex& p : points) base.InsertPoint(p.x, p.y, p.z);
  for (const auto& b : breaks) {
    int previous = -1;
    for (const CTriVertex& p : b) {
      int v = base.InsertPoint(p.x, p.y, p.z);
      if (v < 0) v = VertexNear(base, p);
      ASSERT_GE(v, 0);
      if (previous >= 0) {
        ASSERT_TRUE(base.InsertBreakLine(previous, v));
      }
      previous = v;
    }
  }
  EXPECT_EQ(delaunay_test::Triangles(tin), delaunay_test::Triangles(base));
  EXPECT_EQ(tin.GetBreakLines().size(), 4u);
  for (const auto& b : breaks) {
    for (std::size_t i = 1; i < b.size(); ++i) EXPECT_TRUE(tin.IsBreakLineEdge(VertexNear(tin, b[i - 1]), VertexNear(tin, b[i]))) << i;
  }
  EXPECT_EQ(tin.GetVertex(VertexNear(tin, {40, 12, 96})).z, 96.00005);
  EXPECT_EQ(tin.GetVertexCount(), 401 + 5);  // six break-line vertices, one of them a point already in
}

// A break line crossing one already in the network is left out there; the rest goes in and the
// build answers false with error 12.
TEST_F(SurfaceFromFacesTest, CrossingBreakLinesLeaveTheLaterSegmentOut) {
  CFSDelaunay tin;
  for (CTriVertex p : {CTriVertex{0, 0, 1}, CTriVertex{100, 0, 2}, CTriVertex{100, 100, 3}, CTriVertex{0, 100, 4}}) {
    tin.AddPoint(p.x, p.y, p.z);
  }
  const std::vector<std::vector<CTriVertex>> breaks = {
      {{10, 50, 5}, {90, 50, 5}},
      {{50, 10, 6}, {50, 30, 6}, {50, 70, 6}, {50, 90, 6}},  // its middle segment crosses the first
  };
  for (const auto& b : breaks) {
    CTriVertexArray line;
    for (const CTriVertex& p : b) line.Add(p);
    ASSERT_TRUE(tin.AddBreakLine(line));
  }
  EXPECT_FALSE(tin.Triangulate());
  EXPECT_EQ(tin.GetError(), kTinErrorBreakLine);
  delaunay_test::ExpectSound(tin);
  const auto vertex = [&](double x, double y) {
    for (int v = 0; v < tin.GetVertexCount(); ++v) {
      if (tin.GetVertex(v).x == x && tin.GetVertex(v).y == y) return v;
    }
    return -1;
  };
  EXPECT_TRUE(tin.IsBreakLineEdge(vertex(10, 50), vertex(90, 50)));
  EXPECT_TRUE(tin.IsBreakLineEdge(vertex(50, 10), vertex(50, 30)));
  EXPECT_FALSE(tin.IsBreakLineEdge(vertex(50, 30), vertex(50, 70)));
  EXPECT_TRUE(tin.IsBreakLineEdge(vertex(50, 70), vertex(50, 90)));
}

// The triangles of a drawing's 3-D faces, as the site's drawing reader gives them.
CTriangleFaceArray DrawingFaces(const fs::path& path, bool swap) {
  CDxfFile drawing;
  CDxfReader reader(swap);
  EXPECT_EQ(reader.Read(drawing, marvek::PathToCString(path)), 0);
  CTriangleFaceArray faces;
  CDxfEntityIterator it(drawing.ModelSpace(), kDxf3dFace);
  CDxfEntity* entity = nullptr;
  while (it.Next(entity)) {
    const CLocation* c = static_cast<CDxf3dFace*>(entity)->m_corners;
    faces.push_back(MakeTriangleFace({c[0].x, c[0].y, c[0].z}, {c[1].x, c[1].y, c[1].z}, {c[2].x, c[2].y, c[2].z}));
  }
  return faces;
}

using PlanPoint = std::pair<double, double>;
using PlanFace = std::array<PlanPoint, 3>;

PlanFace Sorted(PlanFace f) {
  std::sort(f.begin(), f.end());
  return f;
}

// Parses "t x1 y1 x2 y2 x3 y3" lines (and "v x y z" lines into `vertices`), x and y exchanged when
// asked, rounded to 0.1 mm.
std::multiset<PlanFace> ParseFaces(const std::string& text, bool exchange, std::map<PlanPoint, double>* vertices = nullptr) {
  const auto round = [](double v) { return std::round(v * 1e4) / 1e4; };
  const auto point = [&](double x, double y) { return exchange ? PlanPoint{round(y), round(x)} : PlanPoint{round(x), round(y)}; };
  std::multiset<PlanFace> faces;
  std::istringstream in(text);
  std::string kind;
  while (in >> kind) {
    if (kind == "v") {
      double x, y, z;
      in >> x >> y >> z;
      if (vertices) (*vertices)[point(x, y)] = z;
    } else {
      PlanFace f;
      for (PlanPoint& p : f) {
        double x, y;
        in >> x >> y;
        p = point(x, y);
      }
      faces.insert(Sorted(f));
    }
  }
  return faces;
}

std::multiset<PlanFace> NetworkFaces(const CFSDelaunay& tin) {
  const auto round = [](double v) { return std::round(v * 1e4) / 1e4; };
  std::multiset<PlanFace> faces;
  for (int t = 0; t < tin.GetTriangleCount(); ++t) {
    PlanFace f;
    for (int k = 0; k < 3; ++k) {
      const CTriVertex& v = tin.GetVertex(tin.GetTriangle(t).corner[k]);
      f[static_cast<std::size_t>(k)] = {round(v.x), round(v.y)};
    }
    faces.insert(Sorted(f));
  }
  return faces;
}

// A surface drawn as three-corner 3DFACEs by ezdxf, read by the site's drawing reader, built and
// written: it keeps its vertices and triangles, its links are symmetric, the file passes the
// reader's hull check and reads back with the positions the drawing reader gave, under either
// setting of "x is northing".
TEST_F(SurfaceFromFacesTest, DrawingOfFacesBecomesATerrainModel) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is absent");
  const fs::path dxf = folder / "ground.surface.dxf", expected = folder / "ground.txt";
  int status = 0;
  const std::string output = marvek::testing::RunCommand(
      "/usr/bin/python3 '" + (marvek::testing::SourceDir() / "scripts" / "make_3dface_surface.py").string() + "' '" +
          dxf.string() + "' '" + expected.string() + "'",
      status);
  ASSERT_EQ(status, 0) << output;
  const std::string listing = marvek::testing::ReadFile(expected);

  for (bool isXNorthing : {false, true}) {
    SCOPED_TRACE(isXNorthing ? "x is northing" : "y is northing");
    gSite.Units.IsXNorthing = isXNorthing;
    std::map<PlanPoint, double> vertices;
    const std::multiset<PlanFace> faces = ParseFaces(listing, isXNorthing, &vertices);
    ASSERT_EQ(faces.size(), 40u);
    ASSERT_EQ(vertices.size(), 30u);

    CFSDelaunay tin;
    ASSERT_TRUE(tin.BuildFromFaces(DrawingFaces(dxf, isXNorthing)));
    EXPECT_EQ(NetworkFaces(tin), faces);
    ASSERT_EQ(tin.GetVertexCount(), 30);
    for (int v = 0; v < tin.GetVertexCount(); ++v) {
      const CTriVertex& p = tin.GetVertex(v);
      const auto at = vertices.find({std::round(p.x * 1e4) / 1e4, std::round(p.y * 1e4) / 1e4});
      ASSERT_NE(at, vertices.end()) << p.x << " " << p.y;
      EXPECT_NEAR(p.z, at->second, 1e-9);
    }
    ExpectLinksSymmetric(tin);
    int open = 0;
    for (int t = 0; t < tin.GetTriangleCount(); ++t) {
      for (int n : tin.GetTriangle(t).neighbour) open += n < 0 ? 1 : 0;
    }
    EXPECT_EQ(open, 18);  // the sides of a grid of 5 x 4 cells

    const CString path = marvek::PathToCString(folder / "ground.surface.gxr");
    ASSERT_TRUE(tin.WriteTinFile(path, kTinDefaultTolerance, kTinDefaultTolerance));
    CTinFile file;
    ASSERT_TRUE(file.Load(path, isXNorthing));
    ASSERT_EQ(file.Header().vertices.count, 30);
    for (int i = 1; i <= 30; ++i) {
      CLocation p;
      ASSERT_TRUE(file.GetVertex(i, p));
      // The readers' own exchange after the file reader.
      const CTriVertex& v = tin.GetVertex(i - 1);
      // Within the writer's tolerance: a model this small is stored in 4-byte reals.
      EXPECT_NEAR(p.y + file.Header().centreSecond, v.x, kTinDefaultTolerance);
      EXPECT_NEAR(p.x + file.Header().centreFirst, v.y, kTinDefaultTolerance);
      EXPECT_NEAR(p.z, v.z, kTinDefaultTolerance);
    }
    CContourSet contours;
    ASSERT_TRUE(contours.LoadTinFile(path));
    EXPECT_EQ(contours.GetTriangles().size(), 40u);
    EXPECT_EQ(contours.GetHullEdges().size(), 18u);
  }
  EXPECT_TRUE(app.messages().empty());
}

// The public drawing of 3-D faces, most with four different corners: the faces built are those
// whose fourth corner repeats another, as ezdxf finds them.
TEST_F(SurfaceFromFacesTest, PublicDrawingKeepsTheTriangularFaces) {
  MARVEK_REQUIRE_TESTDATA();
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is absent");
  const fs::path dxf = marvek::testing::TestDataDir() / "dxf" / "3dface.dxf";
  int status = 0;
  const std::string listing = marvek::testing::RunCommand(
      "/usr/bin/python3 -c \"import ezdxf, sys\n"
      "for e in ezdxf.readfile(sys.argv[1]).modelspace().query('3DFACE'):\n"
      "  c = [e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx2, e.dxf.vtx3]\n"
      "  if c[3] in c[:3]: print('t', *['%.17g %.17g' % (p.x, p.y) for p in c[:3]])\" '" +
          dxf.string() + "'",
      status);
  ASSERT_EQ(status, 0) << listing;
  const std::multiset<PlanFace> expected = ParseFaces(listing, false);
  ASSERT_FALSE(expected.empty());

  const CTriangleFaceArray faces = DrawingFaces(dxf, false);
  CFSDelaunay tin;
  ASSERT_TRUE(tin.BuildFromFaces(faces));
  EXPECT_EQ(NetworkFaces(tin), expected);
  ExpectLinksSymmetric(tin);
}

}  // namespace
