/*
 * Gathers a boundary, break lines and points, turns them or a list of faces into a triangle
 * network, and hands that network to the file writer. Triangulate feeds the kept points and then
 * the break lines through the base class, while BuildFromFaces fills the same vertex and triangle
 * lists directly, without the base's insertion. A boundary limits only the points and break lines
 * added after it. WriteTinFile first derives the hull triangles and seeds from the finished
 * network and then passes everything on through NetworkSource, which reads it by index.
 */
#include "app/geometry/surface/Delaunay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/PlanPredicates.h"
#include "app/geometry/surface/LineClipper.h"
#include "app/geometry/surface/TinFile.h"
#include "platform/core/CString.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/Paths.h"

namespace {

constexpr double kShortestBreakSegment = 0.0001;  // 3-D
constexpr int kBoundaryGrowBy = 256;
constexpr int kPointsGrowBy = 512;

CLocation At(const CTriVertex& v) { return CLocation(v.x, v.y, v.z); }

bool SamePlan(const CTriVertex& a, const CTriVertex& b) { return a.x == b.x && a.y == b.y; }

bool PlanBefore(const CTriVertex& a, const CTriVertex& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

// The faces match corner for corner by x and y, in any order.
bool SameFace(const CTriangleFace& a, const CTriangleFace& b) {
  // One direction is not enough: a flat face with corners P, P, Q finds each of its corners in P,
  // Q, R, and only the second loop notices that R has no partner.
  for (const CTriVertex& c : a.corner) {
    if (!SamePlan(c, b.corner[0]) && !SamePlan(c, b.corner[1]) && !SamePlan(c, b.corner[2])) return false;
  }
  for (const CTriVertex& c : b.corner) {
    if (!SamePlan(c, a.corner[0]) && !SamePlan(c, a.corner[1]) && !SamePlan(c, a.corner[2])) return false;
  }
  return true;
}

// The smaller index goes into the low half, so both directions of an edge give one key: (3, 7) and
// (7, 3) both become 7 << 32 | 3.
std::uint64_t EdgeKey(int a, int b) {
  const auto low = static_cast<std::uint32_t>(std::min(a, b));
  const auto high = static_cast<std::uint32_t>(std::max(a, b));
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

// The network handed to the file writer, with the surface's hull triangles and seeds.
class NetworkSource final : public TinFileSource {
 public:
  explicit NetworkSource(const CFSDelaunay& tin) : m_tin(tin) {}
  int VertexCount() const override { return m_tin.GetVertexCount(); }
  CTriVertex Vertex(int i) const override { return m_tin.GetVertex(i); }
  int TriangleCount() const override { return m_tin.GetTriangleCount(); }
  TinFileTriangle Triangle(int i) const override {
    const CDelaunayTriangle& t = m_tin.GetTriangle(i);
    TinFileTriangle out;
    for (int k = 0; k < 3; ++k) {
      out.corner[k] = t.corner[k];
      out.neighbour[k] = t.neighbour[k];
    }
    return out;
  }
  int HullTriangleCount() const override { return static_cast<int>(m_tin.GetHullTriangles().size()); }
  int HullTriangle(int i) const override { return m_tin.GetHullTriangles()[static_cast<std::size_t>(i)]; }
  int SeedCount() const override { return static_cast<int>(m_tin.GetSeeds().size()); }
  TinFileSeed Seed(int i) const override {
    const CFSSeedPoint& s = m_tin.GetSeeds()[static_cast<std::size_t>(i)];
    return TinFileSeed{s.x, s.y, s.triangle};
  }

 private:
  const CFSDelaunay& m_tin;
};

// The vertex a point refused as a duplicate stands for: the lowest-numbered one that the
// triangulator's duplicate rule matches (x, y and z each within 0.0001), found through plan cells
// of 0.1 mm. A small network is searched whole: only there can the triangulator still renumber a
// vertex (a collinear start).
class VertexCells {
 public:
  explicit VertexCells(const CFSDelaunayBase& tin) : m_tin(tin) {}

  int Near(const CTriVertex& p) {
    const int count = m_tin.GetVertexCount();
    if (count <= kSearchedWhole) {
      for (int v = 0; v < count; ++v) {
        if (Coincide(m_tin.GetVertex(v), p)) return v;
      }
      return -1;
    }
    // Files only the vertices added since the previous call. This relies on numbers staying fixed
    // once there are more than three vertices, because an entry is not refreshed later.
    for (; m_indexed < count; ++m_indexed) {
      const CTriVertex& v = m_tin.GetVertex(m_indexed);
      m_cells.emplace(Key(Cell(v.x), Cell(v.y)), m_indexed);
    }
    int found = -1;
    // Cells are as wide as the tolerance, so a match can sit one cell away: 0.00019 falls in cell
    // 1 and 0.00021 in cell 2, although they differ by only 0.00002.
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        const auto [first, last] = m_cells.equal_range(Key(Cell(p.x) + dx, Cell(p.y) + dy));
        for (auto it = first; it != last; ++it) {
          // The key leaves out z, and two cells may share one key, so the coordinates are compared
          // here. Equal keys come in no useful order, hence the explicit choice of the lowest
          // number.
          if ((found < 0 || it->second < found) && Coincide(m_tin.GetVertex(it->second), p)) found = it->second;
        }
      }
    }
    return found;
  }

 private:
  static constexpr int kSearchedWhole = 3;
  static constexpr double kSame = 0.0001;
  static bool Same(double a, double b) { return a == b || std::fabs(a - b) < kSame; }
  static bool Coincide(const CTriVertex& a, const CTriVertex& b) { return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z); }
  static std::int64_t Cell(double value) { return static_cast<std::int64_t>(std::floor(value / kSame)); }
  // Unsigned arithmetic wraps, so negative cell numbers and large products are well defined; a
  // collision costs a comparison in Near, not a wrong answer.
  static std::uint64_t Key(std::int64_t cx, std::int64_t cy) {
    return static_cast<std::uint64_t>(cx) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(cy);
  }

  const CFSDelaunayBase& m_tin;
  std::unordered_multimap<std::uint64_t, int> m_cells;
  int m_indexed = 0;
};

}  // namespace

// The centroid must be filled in, because BuildFromFaces orders faces by it and finds repeated
// faces only where they end up side by side.
CTriangleFace MakeTriangleFace(const CTriVertex& a, const CTriVertex& b, const CTriVertex& c) {
  CTriangleFace face;
  face.corner[0] = a;
  face.corner[1] = b;
  face.corner[2] = c;
  face.centroidX = (a.x + b.x + c.x) / 3.0;
  face.centroidY = (a.y + b.y + c.y) / 3.0;
  return face;
}

CFSDelaunay::CFSDelaunay() { ResetCollections(); }

CFSDelaunay::~CFSDelaunay() { Reset(); }

void CFSDelaunay::ResetCollections() {
  m_hullTriangles.clear();
  m_seeds.clear();
  m_breakLinePool.RemoveAll();
  m_boundary.RemoveAll();
  m_boundary.SetSize(0, kBoundaryGrowBy);
  m_points.RemoveAll();
  m_points.SetSize(0, kPointsGrowBy);
}

void CFSDelaunay::Reset() {
  CFSDelaunayBase::Reset();
  ResetCollections();
}

// --- Collecting -------------------------------------------------------------------------------

bool CFSDelaunay::AddBoundary(const CTriVertexArray& polyline) {
  if (!m_boundary.IsEmpty()) {
    SetError(kTinErrorBoundarySet);
    return false;
  }
  for (INT_PTR i = 0; i < polyline.GetSize(); ++i) {
    const CTriVertex& p = polyline[i];
    if (!m_boundary.IsEmpty()) {
      const CTriVertex& last = m_boundary[m_boundary.GetSize() - 1];
      if (p.x == last.x && p.y == last.y && p.z == last.z) continue;
    }
    m_boundary.Add(p);
  }
  if (m_boundary.GetSize() > 1 && LocationsCoincide(At(m_boundary[0]), At(m_boundary[m_boundary.GetSize() - 1]))) {
    m_boundary.RemoveAt(m_boundary.GetSize() - 1);
  }
  // Checked after the repeats are gone, so three given points of which two successive ones are
  // equal are refused too. Emptying the array lets a later call set a boundary.
  if (m_boundary.GetSize() <= 2) {
    SetError(kTinErrorTooFewPoints);
    m_boundary.RemoveAll();
    return false;
  }
  return m_breakLinePool.GetUsedCount() == 0;
}

bool CFSDelaunay::AddBreakLine(const CTriVertexArray& polyline) {
  if (polyline.GetSize() < 2) {
    SetError(kTinErrorTooFewPoints);
    return false;
  }
  for (INT_PTR i = 1; i < polyline.GetSize(); ++i) {
    if (Distance3D(At(polyline[i - 1]), At(polyline[i])) < kShortestBreakSegment) {
      SetError(kTinErrorBreakLine);
      return false;
    }
  }
  if (m_boundary.IsEmpty()) {
    m_breakLinePool.Store(polyline);
    return true;
  }
  CFSLineClipper clipper(&m_boundary);
  if (!clipper.Clip(polyline)) {
    SetError(kTinErrorBreakLine);
    return false;
  }
  const CFSPolylinePool& pieces = clipper.Pieces();
  for (int slot = 0; slot < pieces.GetSlotCount(); ++slot) {
    // One line can come back as several pieces, each stored as a break line of its own; empty
    // slots of the pool are passed over.
    if (!pieces.GetAt(slot).IsEmpty()) m_breakLinePool.Store(pieces.GetAt(slot));
  }
  return true;
}

int CFSDelaunay::AddPoint(double x, double y, double z) {
  const CTriVertex p{x, y, z};
  if (m_boundary.GetSize() >= 4 && !PointInPolygon(p, m_boundary, true)) {
    SetError(kTinErrorOutsideHull);
    return -1;
  }
  // An index into the kept points, not a vertex number: a point refused in Triangulate gets no
  // vertex, and the later ones move up.
  return static_cast<int>(m_points.Add(p));
}

// --- Building from points and break lines -----------------------------------------------------

bool CFSDelaunay::Triangulate() {
  // Refusals do not stop the build, and later calls may set other codes, so the last one is
  // remembered here and set again at the end.
  int lastError = 0;
  VertexCells cells(*this);
  for (INT_PTR i = 0; i < m_points.GetSize(); ++i) {
    if (InsertPoint(m_points[i].x, m_points[i].y, m_points[i].z) < 0) lastError = GetError();
  }
  for (int slot = 0; slot < m_breakLinePool.GetSlotCount(); ++slot) {
    const CTriVertexArray& line = m_breakLinePool.GetAt(slot);
    int previous = -1;
    for (INT_PTR i = 0; i < line.GetSize(); ++i) {
      const CTriVertex& p = line[i];
      int v = InsertPoint(p.x, p.y, p.z);
      if (v < 0) {
        const int error = GetError();
        // A break line may pass through a point already in the network; that vertex then takes the
        // duplicate's place, and the refusal does not count as an error.
        v = error == kTinErrorDuplicate ? cells.Near(p) : -1;
        if (v < 0) lastError = error;
      }
      // Two successive points can stand for one vertex: steps of 0.00009 in x, y and z are
      // 0.000156 apart in 3-D, long enough for AddBreakLine, yet each lies within the duplicate
      // tolerance. InsertBreakLine would refuse such a segment.
      if (previous >= 0 && v >= 0 && previous != v && !InsertBreakLine(previous, v)) lastError = GetError();
      // Also set to -1 after a refusal, so that no segment is drawn across the missing vertex.
      previous = v;
    }
  }
  m_hullTriangles.clear();
  m_seeds.clear();
  if (lastError != 0) {
    SetError(lastError);
    return false;
  }
  return true;
}

// --- Building from faces ----------------------------------------------------------------------

bool CFSDelaunay::BuildFromFaces(const CTriangleFaceArray& faces) {
  Reset();
  if (faces.empty()) {
    SetError(kTinErrorNoHull);
    return false;
  }
  // `kept` points into this copy, which must not be resized or reordered afterwards.
  std::vector<CTriangleFace> sorted(faces);
  std::sort(sorted.begin(), sorted.end(), [](const CTriangleFace& a, const CTriangleFace& b) {
    return a.centroidX - a.centroidY > b.centroidX - b.centroidY;
  });

  std::vector<const CTriangleFace*> kept;
  kept.reserve(sorted.size());
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (i > 0 && SameFace(sorted[i], sorted[i - 1])) continue;
    kept.push_back(&sorted[i]);
  }

  m_vertices.clear();
  m_vertices.reserve(kept.size() * 3);
  for (const CTriangleFace* face : kept) {
    for (const CTriVertex& c : face->corner) m_vertices.push_back(c);
  }
  // Sorting brings corners with equal x and y together, and unique keeps the first of each group.
  // The order ignores z, so for (5, 5, 10) and (5, 5, 12) it is not determined which elevation
  // stays.
  std::sort(m_vertices.begin(), m_vertices.end(), PlanBefore);
  m_vertices.erase(std::unique(m_vertices.begin(), m_vertices.end(), SamePlan), m_vertices.end());

  const auto indexOf = [&](const CTriVertex& c) {
    const auto at = std::lower_bound(m_vertices.begin(), m_vertices.end(), c, PlanBefore);
    return at != m_vertices.end() && SamePlan(*at, c) ? static_cast<int>(at - m_vertices.begin()) : -1;
  };
  m_triangles.clear();
  m_triangles.reserve(kept.size());
  for (const CTriangleFace* face : kept) {
    CDelaunayTriangle t;
    InitTriangle(t, indexOf(face->corner[0]), indexOf(face->corner[1]), indexOf(face->corner[2]));
    t.minX = t.maxX = face->corner[0].x;
    t.minY = t.maxY = face->corner[0].y;
    for (const CTriVertex& c : face->corner) {
      t.minX = std::min(t.minX, c.x);
      t.maxX = std::max(t.maxX, c.x);
      t.minY = std::min(t.minY, c.y);
      t.maxY = std::max(t.maxY, c.y);
    }
    m_triangles.push_back(t);
  }
  PairNeighbours();

  m_vertexTriangle.assign(m_vertices.size(), -1);
  for (int t = 0; t < GetTriangleCount(); ++t) {
    for (int c : m_triangles[static_cast<std::size_t>(t)].corner) m_vertexTriangle[static_cast<std::size_t>(c)] = t;
  }
  m_hullDirty = true;
  return true;
}

// Pairs each open edge with an open edge of another triangle joining the same two vertices: of
// several such, the one first reached in the order i+1, i-1, i+2, i-2, ...
void CFSDelaunay::PairNeighbours() {
  struct Open {
    int triangle;
    int edge;
  };
  std::unordered_map<std::uint64_t, std::vector<Open>> edges;
  edges.reserve(m_triangles.size() * 2);
  for (int t = 0; t < GetTriangleCount(); ++t) {
    const CDelaunayTriangle& tri = m_triangles[static_cast<std::size_t>(t)];
    for (int k = 0; k < 3; ++k) edges[EdgeKey(tri.corner[k], tri.corner[(k + 1) % 3])].push_back({t, k});
  }
  const auto open = [&](const Open& o) { return m_triangles[static_cast<std::size_t>(o.triangle)].neighbour[o.edge] < 0; };
  for (int i = 0; i < GetTriangleCount(); ++i) {
    for (int k = 0; k < 3; ++k) {
      CDelaunayTriangle& tri = m_triangles[static_cast<std::size_t>(i)];
      if (tri.neighbour[k] >= 0) continue;
      const std::vector<Open>& sharing = edges[EdgeKey(tri.corner[k], tri.corner[(k + 1) % 3])];
      const Open* best = nullptr;
      int bestDistance = 0;
      for (const Open& o : sharing) {
        if (o.triangle == i || !open(o)) continue;
        // The first open edge of the candidate that joins these vertices.
        if (best && best->triangle == o.triangle) continue;
        // Ranks candidates in the documented order: i+1 gives 1, i-1 gives 2, i+2 gives 3 and i-2
        // gives 4, so two triangles cannot tie.
        const int distance = 2 * std::abs(o.triangle - i) - (o.triangle > i ? 1 : 0);
        if (!best || distance < bestDistance) {
          best = &o;
          bestDistance = distance;
        }
      }
      if (!best) continue;
      // Both sides are linked at once. With triangles 0, 1 and 2 on one edge, 0 and 1 pair up, and
      // 2 finds no open partner and keeps -1.
      tri.neighbour[k] = best->triangle;
      m_triangles[static_cast<std::size_t>(best->triangle)].neighbour[best->edge] = i;
    }
  }
}

// --- Writing ----------------------------------------------------------------------------------

bool CFSDelaunay::CollectHullTriangles() {
  m_hullTriangles.clear();
  for (int t = 0; t < GetTriangleCount(); ++t) {
    const int* n = m_triangles[static_cast<std::size_t>(t)].neighbour;
    if (n[0] < 0 || n[1] < 0 || n[2] < 0) m_hullTriangles.push_back(t);
  }
  if (m_hullTriangles.empty()) {
    SetError(kTinErrorNoHull);
    return false;
  }
  return true;
}

void CFSDelaunay::ComputeSeedPoints() {
  m_seeds.clear();
  const std::int64_t n = GetTriangleCount();
  if (n == 0) return;
  // Nearest integer to sqrt(n) / 2, halves rounding down.
  std::int64_t k = static_cast<std::int64_t>(std::ceil(std::sqrt(static_cast<double>(n)) * 0.5 - 0.5));
  // At least one seed, at most 50: 1000 triangles give 16, and 10000 already give 50.
  k = std::clamp<std::int64_t>(k, 1, kMaxSeeds);
  for (std::int64_t s = 0; s < k; ++s) {
    // Takes about the middle of each of k equal stretches of the list. For n = 1000 and k = 16
    // that is 31, 93, 156 and so on up to 968, which stays below n. The 64-bit product keeps s * n
    // from overflowing.
    const int t = static_cast<int>((n / k) / 2 + (s * n) / k);
    double x = 0.0, y = 0.0;
    for (int c : m_triangles[static_cast<std::size_t>(t)].corner) {
      x += GetVertex(c).x;
      y += GetVertex(c).y;
    }
    // The struct declares y before x, so the mean y comes first.
    m_seeds.push_back(CFSSeedPoint{y / 3.0, x / 3.0, t});
  }
}

bool CFSDelaunay::WriteTinFile(const CString& path, double coordinateTolerance, double elevationTolerance) {
  return WriteTinFile(path, coordinateTolerance, elevationTolerance, gSite.Units.IsXNorthing);
}

bool CFSDelaunay::WriteTinFile(const CString& path, double coordinateTolerance, double elevationTolerance,
                               bool isXNorthing) {
  if (path.IsEmpty()) return false;
  CString target = path;
  CString extension = target.Right(4);
  extension.MakeLower();
  // Compared in lower case: `a.GXR` stays as it is, `a.tin` becomes `a.tin.gxr`.
  if (extension != u".gxr") target += u".gxr";
  // Hull triangles and seeds are derived now, because NetworkSource only reads the stored lists
  // and the network may have changed since they were last made.
  if (!CollectHullTriangles()) return false;
  ComputeSeedPoints();
  int error = 0;
  // The leading :: selects the free function instead of this class's own overloads.
  if (::WriteTinFile(marvek::NativePath(target), NetworkSource(*this), TinStoredOrder(isXNorthing),
                     coordinateTolerance, elevationTolerance, &error)) {
    return true;
  }
  CString text;
  text.Format(IDS_TIN_CANNOT_WRITE, target);
  ShowMessage(text, MB_OK | MB_ICONEXCLAMATION);
  return false;
}

bool CFSDelaunay::WriteFacesAsTinFile(const CTriangleFaceArray& faces, CFSDelaunay& surface, const CString& path) {
  const bool written = surface.BuildFromFaces(faces) &&
                       surface.WriteTinFile(path, kTinDefaultTolerance, kTinDefaultTolerance);
  surface.Reset();
  return written;
}
