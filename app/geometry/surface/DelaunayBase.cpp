/*
 * Builds a triangle network over plan positions one vertex at a time and flips edges towards a
 * Delaunay network. InsertPoint finds the place with Locate, then splits a triangle or joins the
 * vertex to the hull; both put the affected triangle pairs on m_checks, which LegaliseAll works
 * off. Break lines are forced in by flips and recorded by vertex pair, which keeps later flips off
 * them. RemoveVertex refills the hole it leaves. All this relies on clockwise triangles, links
 * held on both sides, and m_vertexTriangle naming a triangle at each vertex in use; the hull list
 * is rebuilt only when asked for.
 */
#include "app/geometry/surface/DelaunayBase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <numeric>

#include "app/foundation/values/PlanPredicates.h"

// The small steps every insertion takes many times, kept in line with their callers.
#define MARVEK_HOT __attribute__((always_inline)) inline

namespace {

constexpr double kDuplicateTolerance = 0.0001;
// Reach of the duplicate search: a point within 0.0001 in x and in y lies within this.
constexpr double kDuplicateReach = 0.00015;
constexpr int kFlipBoundFactor = 100;

// Edge e of a triangle runs from corner[e] to corner[Next(e)], neighbour[e] lies across it, and
// corner[Prev(e)] is opposite. The code below indexes by this rule.
inline int Next(int e) { return e == 2 ? 0 : e + 1; }
inline int Prev(int e) { return e == 0 ? 2 : e - 1; }

inline CLocation At(const CTriVertex& v) { return CLocation(v.x, v.y, v.z); }

inline int IndexOf(const CDelaunayTriangle& t, int v) {
  return t.corner[0] == v ? 0 : t.corner[1] == v ? 1 : t.corner[2] == v ? 2 : -1;
}

inline std::uint64_t EdgeKey(int a, int b) {
  const auto lo = static_cast<std::uint32_t>(std::min(a, b));
  const auto hi = static_cast<std::uint32_t>(std::max(a, b));
  return (std::uint64_t{lo} << 32) | hi;
}

inline bool SameValue(double a, double b) { return a == b || std::fabs(a - b) < kDuplicateTolerance; }

// The position of (x, y) along a Hilbert curve over a 65536 x 65536 grid.
std::uint64_t HilbertKey(std::uint32_t x, std::uint32_t y) {
  // Each of the 16 rounds adds two bits, the quadrant the cell lies in, from the coarsest down.
  // The sum therefore stays below 2^32, as InsertPoints needs; (65535, 0) gives the largest value,
  // 4294967295.
  std::uint64_t d = 0;
  for (std::uint32_t s = 1u << 15; s > 0; s >>= 1) {
    const std::uint32_t rx = (x & s) ? 1 : 0;
    const std::uint32_t ry = (y & s) ? 1 : 0;
    d += std::uint64_t{s} * s * ((3 * rx) ^ ry);
    if (ry == 0) {
      if (rx == 1) {
        // Turns the quadrant so that the curve joins up. x is larger than s - 1 here and wraps,
        // which does no harm: later rounds look only at bits below s, and those come out right.
        x = s - 1 - x;
        y = s - 1 - y;
      }
      std::swap(x, y);
    }
  }
  return d;
}

}  // namespace

// Leaves the box as it was, so whoever fills a triangle must set it as well; -1 as a neighbour
// means that nothing lies across the edge.
void InitTriangle(CDelaunayTriangle& triangle, int first, int second, int third) {
  triangle.corner[0] = first;
  triangle.corner[1] = second;
  triangle.corner[2] = third;
  std::fill(std::begin(triangle.neighbour), std::end(triangle.neighbour), -1);
  triangle.removed = false;
  triangle.outside = false;
}

void ResetTriangle(CDelaunayTriangle& triangle) {
  InitTriangle(triangle, -1, -1, -1);
}

CFSDelaunayBase::CFSDelaunayBase() { Reset(); }

CFSDelaunayBase::~CFSDelaunayBase() { Reset(); }

void CFSDelaunayBase::Reset() {
  m_vertices.clear();
  m_triangles.clear();
  m_hull.clear();
  m_checks.clear();
  m_breakLines.clear();
  m_breakLineKeys.clear();
  m_vertexTriangle.clear();
  m_walkStart = 0;
  m_hullStart = 0;
  m_bounded = false;
  m_hullDirty = false;
  m_vertices.reserve(512);
  m_triangles.reserve(256);
  m_checks.reserve(256);
  m_breakLines.reserve(32);
}

// --- Predicates -------------------------------------------------------------------------------

MARVEK_HOT double CFSDelaunayBase::OrientPoints(const CTriVertex& i, const CTriVertex& j, const CTriVertex& k) const {
  // Triangles made by this class are stored so that this is negative for their corners in order; 0
  // means that the three points are taken to be in line.
  return m_orientationSign * TurnValue(At(j), At(k), At(i));
}

double CFSDelaunayBase::Orient(int i, int j, int k) const {
  return OrientPoints(GetVertex(i), GetVertex(j), GetVertex(k));
}

// Positive when p is on the inner side of edge e, 0 on its line, negative beyond it. The corners
// are passed in reverse to get that sign.
MARVEK_HOT double CFSDelaunayBase::EdgeSide(const CDelaunayTriangle& t, int e, const CTriVertex& p) const {
  return OrientPoints(p, GetVertex(t.corner[Next(e)]), GetVertex(t.corner[e]));
}

bool CFSDelaunayBase::IsInTriangle(int t, int v) const {
  const CDelaunayTriangle& tri = GetTriangle(t);
  const CTriVertex& p = GetVertex(v);
  if (p.x < tri.minX || p.x > tri.maxX || p.y < tri.minY || p.y > tri.maxY) return false;
  for (int e = 0; e < 3; ++e) {
    if (EdgeSide(tri, e, p) < 0) return false;
  }
  return true;
}

// The largest cosine belongs to the smallest angle, so a smaller result means a better shaped
// triangle: an equilateral one gives 0.5, a right-angled one with equal legs about 0.707. Two
// corners at one plan position give 1, the worst value.
double CFSDelaunayBase::LargestCosine(int a, int b, int c) const {
  const CTriVertex &A = GetVertex(a), &B = GetVertex(b), &C = GetVertex(c);
  const double abx = B.x - A.x, aby = B.y - A.y, acx = C.x - A.x, acy = C.y - A.y, bcx = C.x - B.x, bcy = C.y - B.y;
  const double ab = abx * abx + aby * aby, ac = acx * acx + acy * acy, bc = bcx * bcx + bcy * bcy;
  if (ab == 0 || ac == 0 || bc == 0) return 1.0;
  const double atA = (abx * acx + aby * acy) / std::sqrt(ab * ac);
  const double atB = (-abx * bcx - aby * bcy) / std::sqrt(ab * bc);
  const double atC = (acx * bcx + acy * bcy) / std::sqrt(ac * bc);
  return std::clamp(std::max({atA, atB, atC}), -1.0, 1.0);
}

// Which side of the circle through a, b and c (counter-clockwise) d lies on: -1 outside, 1
// inside, 0 when the rounding of the determinant could account for its sign.
int CFSDelaunayBase::CircleSide(const CTriVertex& a, const CTriVertex& b, const CTriVertex& c, const CTriVertex& d) {
  // Taking d as the origin keeps the products small where coordinates are large. With a (1, 0), b
  // (0, 1), c (-1, 0) and d (0, 0) the determinant is 2, so d is inside.
  const double adx = a.x - d.x, ady = a.y - d.y, bdx = b.x - d.x, bdy = b.y - d.y, cdx = c.x - d.x, cdy = c.y - d.y;
  const double alift = adx * adx + ady * ady, blift = bdx * bdx + bdy * bdy, clift = cdx * cdx + cdy * cdy;
  const double bc = bdx * cdy - bdy * cdx, ca = cdx * ady - cdy * adx, ab = adx * bdy - ady * bdx;
  const double det = alift * bc + blift * ca + clift * ab;
  const double permanent = alift * (std::fabs(bdx * cdy) + std::fabs(bdy * cdx)) +
                           blift * (std::fabs(cdx * ady) + std::fabs(cdy * adx)) +
                           clift * (std::fabs(adx * bdy) + std::fabs(ady * bdx));
  // The margin grows with the size of the terms summed, so the same test serves small and large
  // triangles; LegaliseEdge lets LargestCosine decide a result within it.
  const double margin = 1e-12 * permanent;
  return det < -margin ? -1 : det > margin ? 1 : 0;
}

// --- Triangle records -------------------------------------------------------------------------

MARVEK_HOT void CFSDelaunayBase::UpdateBox(CDelaunayTriangle& t) {
  const CTriVertex &a = GetVertex(t.corner[0]), &b = GetVertex(t.corner[1]), &c = GetVertex(t.corner[2]);
  t.minX = std::min({a.x, b.x, c.x});
  t.maxX = std::max({a.x, b.x, c.x});
  t.minY = std::min({a.y, b.y, c.y});
  t.maxY = std::max({a.y, b.y, c.y});
}

// Overwrites the slot, clearing links and flags, so callers read what they still need beforehand
// and link it again afterwards. Each corner must already have its entry in m_vertexTriangle.
MARVEK_HOT void CFSDelaunayBase::SetTriangle(int t, int a, int b, int c) {
  CDelaunayTriangle& tri = m_triangles[static_cast<std::size_t>(t)];
  InitTriangle(tri, a, b, c);
  UpdateBox(tri);
  for (int v : {a, b, c}) m_vertexTriangle[static_cast<std::size_t>(v)] = t;
  m_hullDirty = true;  // the hull list names triangles by slot
}

// Adding may move the whole list in memory, so references into it are not valid afterwards;
// callers work on copies or plain numbers.
int CFSDelaunayBase::AppendTriangle(int a, int b, int c) {
  m_triangles.emplace_back();
  const int t = GetTriangleCount() - 1;
  SetTriangle(t, a, b, c);
  return t;
}

// Chooses the corner order that makes the triangle clockwise, whichever way a and b were given.
// Three points in line make no triangle and give -1.
int CFSDelaunayBase::MakeTriangle(int p, int a, int b) {
  const double turn = Orient(a, b, p);
  if (turn == 0) return -1;
  return turn > 0 ? AppendTriangle(p, b, a) : AppendTriangle(p, a, b);
}

MARVEK_HOT void CFSDelaunayBase::Link(int t, int e, int other) { m_triangles[static_cast<std::size_t>(t)].neighbour[e] = other; }

MARVEK_HOT void CFSDelaunayBase::Relink(int neighbour, int from, int to) {
  if (neighbour < 0) return;
  for (int& n : m_triangles[static_cast<std::size_t>(neighbour)].neighbour) {
    if (n == from) n = to;
  }
}

// A triangle flagged as outside counts like no triangle at all, so walks and the hull stop in
// front of it.
MARVEK_HOT bool CFSDelaunayBase::IsHullSide(int neighbour) const { return neighbour < 0 || GetTriangle(neighbour).outside; }

void CFSDelaunayBase::SetTriangleOutside(int t, bool outside) {
  m_triangles[static_cast<std::size_t>(t)].outside = outside;
  m_hullDirty = true;
}

// --- Duplicates -------------------------------------------------------------------------------

bool CFSDelaunayBase::IsDuplicateOf(const CTriVertex& p, int v) const {
  // The elevation counts as well. A point over an existing vertex with another elevation passes
  // this test and is refused later by SplitTriangle, which finds it on two edges.
  const CTriVertex& q = GetVertex(v);
  return SameValue(q.x, p.x) && SameValue(q.y, p.y) && SameValue(q.z, p.z);
}

// Looks for a vertex within 0.0001 of p in x, y and z among the triangles that come within
// reach of p, starting from one that holds p or whose hull edge p lies beyond. A vertex that
// near p is a corner of such a triangle: the network covers its hull, and a point outside it
// that near a vertex sees a hull edge at that vertex.
bool CFSDelaunayBase::FindDuplicateNear(const CTriVertex& p, int start) const {
  // Each triangle is put on both arrays once, so the stack cannot hold more than `visited` does,
  // and the one check on `seen` covers both.
  int stack[64];
  int visited[64];
  int depth = 0, seen = 0;
  stack[depth++] = start;
  visited[seen++] = start;
  const double reach = kDuplicateReach * kDuplicateReach;
  while (depth > 0) {
    const CDelaunayTriangle& tri = GetTriangle(stack[--depth]);
    for (int e = 0; e < 3; ++e) {
      if (IsDuplicateOf(p, tri.corner[e])) return true;
      const int n = tri.neighbour[e];
      if (n < 0 || std::find(visited, visited + seen, n) != visited + seen) continue;
      const CTriVertex &a = GetVertex(tri.corner[e]), &b = GetVertex(tri.corner[Next(e)]);
      const double dx = b.x - a.x, dy = b.y - a.y;
      const double length = dx * dx + dy * dy;
      const double t = length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0.0;
      const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
      // Only neighbours across an edge that comes within reach are followed. Two offsets just
      // under 0.0001 make a distance of about 0.000141, which the reach of 0.00015 covers.
      if (ex * ex + ey * ey > reach) continue;
      if (seen == 64) {  // points packed closer than the reach: look at every vertex
        for (int v = 0; v < GetVertexCount(); ++v) {
          if (IsDuplicateOf(p, v)) return true;
        }
        return false;
      }
      visited[seen++] = n;
      stack[depth++] = n;
    }
  }
  return false;
}

// Takes back the vertex just appended (a refused insertion).
void CFSDelaunayBase::DropLastVertex() {
  m_vertices.pop_back();
  m_vertexTriangle.pop_back();
}

// --- Insertion --------------------------------------------------------------------------------

int CFSDelaunayBase::InsertPoint(double x, double y, double z) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
    SetError(kTinErrorOutsideHull);
    return -1;
  }
  const CTriVertex p{x, y, z};
  const int n = GetVertexCount();
  if (n < 2 || (n == 2 && m_triangles.empty())) {
    for (int v = 0; v < n; ++v) {
      if (IsDuplicateOf(p, v)) {
        SetError(kTinErrorDuplicate);
        return -1;
      }
    }
    if (n == 2 && OrientPoints(GetVertex(0), GetVertex(1), p) == 0) {
      // A third point in line makes no triangle, so it takes the place of vertex 1: after (0, 0)
      // and (1, 0), the point (2, 0) becomes vertex 1 and the count stays 2. InsertPoints has to
      // allow for this. The second call sees one vertex and cannot come back here.
      if (!RemoveVertex(1)) return -1;
      return InsertPoint(x, y, z);
    }
    m_vertices.push_back(p);
    m_vertexTriangle.push_back(-1);
    if (n == 2) {
      MakeTriangle(0, 2, 1);
      m_hullStart = 0;
      m_hullDirty = true;
    }
    return n;
  }

  // The vertex goes in before its place is known, because the search and the split refer to it by
  // number. Every refusal from here on has to take it back with DropLastVertex.
  m_vertices.push_back(p);
  m_vertexTriangle.push_back(-1);
  int exitTriangle = -1, exitEdge = -1;
  const int t = Locate(p, exitTriangle, exitEdge);
  // A vertex that near a point outside the hull ends a hull edge the point sees.
  std::vector<std::pair<int, int>>& run = m_run;
  run.clear();
  if (t < 0 && exitTriangle >= 0) VisibleHullRun(p, exitTriangle, exitEdge, run);
  // Checked before the network is touched, so a refusal only has to drop the vertex.
  bool duplicate = FindDuplicateNear(p, t >= 0 ? t : exitTriangle >= 0 ? exitTriangle : 0);
  for (std::size_t r = 0; r < run.size() && !duplicate; ++r) duplicate = FindDuplicateNear(p, run[r].first);
  if (duplicate) {
    SetError(kTinErrorDuplicate);
    DropLastVertex();
    return -1;
  }
  bool inserted = false;
  if (t >= 0) {
    const CDelaunayTriangle& tri = GetTriangle(t);
    for (int e = 0; e < 3; ++e) {
      const int a = tri.corner[e], b = tri.corner[Next(e)];
      // Lying on the line of the edge is not enough; the point must be on the edge itself.
      // Splitting here would leave the break line's recorded vertex pair without an edge.
      if (EdgeSide(tri, e, p) == 0 && IsBreakLineEdge(a, b) && PointOnSegment(At(GetVertex(a)), At(GetVertex(b)), At(p))) {
        SetError(kTinErrorOnBreakLine);
        DropLastVertex();
        return -1;
      }
    }
    inserted = SplitTriangle(t, n);
    if (inserted) m_walkStart = t;
  } else if (m_bounded || (exitTriangle >= 0 && GetTriangle(exitTriangle).neighbour[exitEdge] >= 0)) {
    // Growth is not allowed, or the point lies beyond a triangle flagged as outside: the network
    // cannot be grown across that.
    SetError(kTinErrorOutsideHull);
  } else if (exitTriangle < 0) {
    SetError(kTinErrorNoHull);
  } else {
    inserted = ExtendHull(n, run);
  }
  if (!inserted) {
    m_checks.clear();
    DropLastVertex();
    return -1;
  }
  // Tells LegaliseEdge which vertex is new; it must be back at -1 before flips made for other
  // reasons.
  m_placing = n;
  LegaliseAll();
  m_placing = -1;
  return n;
}

// Inserts in the order of a Hilbert curve, so successive points tend to be close together and the
// walks in Locate stay short. `indices` is given in the caller's order, with -1 for refused
// points; the result is the number of vertices gained.
int CFSDelaunayBase::InsertPoints(const std::vector<CTriVertex>& points, std::vector<int>* indices) {
  std::vector<std::size_t> order(points.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (const CTriVertex& p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  // One span for both axes keeps the grid square, and the lower limit avoids dividing by zero when
  // all points coincide or none is finite.
  const double span = std::max({maxX - minX, maxY - minY, 1e-9});
  // Curve position in the high 32 bits, the point's index in the low ones.
  std::vector<std::uint64_t> keyed(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const CTriVertex& p = points[i];
    std::uint64_t key = 0;
    if (std::isfinite(p.x) && std::isfinite(p.y)) {
      const auto gx = static_cast<std::uint32_t>(std::clamp((p.x - minX) / span * 65535.0, 0.0, 65535.0));
      const auto gy = static_cast<std::uint32_t>(std::clamp((p.y - minY) / span * 65535.0, 0.0, 65535.0));
      key = HilbertKey(gx, gy);
    }
    // Sorting these numbers orders by curve position and, where that is equal, by input order: key
    // 5 and index 3 give 5 << 32 | 3. The index is read back from the low half.
    keyed[i] = (key << 32) | static_cast<std::uint32_t>(i);
  }
  std::sort(keyed.begin(), keyed.end());
  for (std::size_t i = 0; i < keyed.size(); ++i) order[i] = static_cast<std::size_t>(keyed[i] & 0xFFFFFFFFu);

  if (indices) indices->assign(points.size(), -1);
  std::vector<std::size_t> inputOf(static_cast<std::size_t>(GetVertexCount()), points.size());
  m_vertices.reserve(m_vertices.size() + points.size());
  m_vertexTriangle.reserve(m_vertexTriangle.size() + points.size());
  m_triangles.reserve(m_triangles.size() + 2 * points.size());
  // Gathered in their new order first: one pass that the memory can overlap, instead of one
  // scattered read in the middle of every insertion.
  std::vector<CTriVertex> sorted(points.size());
  for (std::size_t k = 0; k < order.size(); ++k) sorted[k] = points[order[k]];
  int inserted = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::size_t i = order[k];
    const int before = GetVertexCount();
    const int v = InsertPoint(sorted[k].x, sorted[k].y, sorted[k].z);
    if (v < 0) continue;
    // The input that owned this vertex number loses it: (0, 0), (1, 0), (2, 0) inserted in this
    // order into an empty network end with indices 0, -1, 1 and two vertices gained.
    if (GetVertexCount() == before) {  // took the place of the second of two collinear vertices
      if (indices && inputOf[static_cast<std::size_t>(v)] < points.size()) (*indices)[inputOf[static_cast<std::size_t>(v)]] = -1;
      inputOf[static_cast<std::size_t>(v)] = i;
    } else {
      inputOf.push_back(i);
      ++inserted;
    }
    if (indices) (*indices)[i] = v;
  }
  return inserted;
}

// The triangle holding p (inside or on an edge), walking from the last one; -1 when the walk
// leaves the network, with the hull edge it left by.
int CFSDelaunayBase::Locate(const CTriVertex& p, int& exitTriangle, int& exitEdge) {
  exitTriangle = -1;
  exitEdge = -1;
  const int count = GetTriangleCount();
  int t = m_walkStart >= 0 && m_walkStart < count ? m_walkStart : 0;
  if (GetTriangle(t).outside) {
    const int found = LocateByScan(GetVertexCount() - 1);
    if (found >= 0) return found;
  }
  const int limit = count + 16;
  for (int step = 0; step < limit && !GetTriangle(t).outside; ++step) {
    const CDelaunayTriangle& tri = GetTriangle(t);
    // A varying first edge keeps the walk from running round the same triangles for ever; the step
    // limit catches what is left.
    m_walkRandom = m_walkRandom * 1103515245u + 12345u;
    const int start = static_cast<int>((m_walkRandom >> 16) % 3);
    int next = -1;
    for (int k = 0; k < 3; ++k) {
      const int e = (start + k) % 3;
      // Strictly beyond: a point exactly on an edge stays in this triangle instead of moving to
      // and fro across it.
      if (EdgeSide(tri, e, p) < 0) {
        next = e;
        break;
      }
    }
    if (next < 0) return t;
    const int n = tri.neighbour[next];
    if (IsHullSide(n)) {
      exitTriangle = t;
      exitEdge = next;
      return -1;
    }
    t = n;
  }
  // Only where flagged triangles break the walk, or the snapping of the predicates lets it go
  // round: the plain search.
  const int found = LocateByScan(GetVertexCount() - 1);
  if (found < 0 && exitTriangle < 0) {
    // Leave by any hull edge the point sees.
    for (int s = 0; s < count && exitTriangle < 0; ++s) {
      const CDelaunayTriangle& tri = GetTriangle(s);
      if (tri.outside) continue;
      for (int e = 0; e < 3; ++e) {
        if (tri.neighbour[e] < 0 && EdgeSide(tri, e, p) < 0) {
          exitTriangle = s;
          exitEdge = e;
          break;
        }
      }
    }
  }
  return found;
}

// Goes through the list from m_walkStart on, wrapping at the end: with 5 triangles and a start at
// 3 the order is 3, 4, 0, 1, 2. It takes a vertex number, so the point must already be in the
// list.
int CFSDelaunayBase::LocateByScan(int v) const {
  const int count = GetTriangleCount();
  for (int k = 0; k < count; ++k) {
    const int t = (m_walkStart + k) % count;
    if (!GetTriangle(t).outside && IsInTriangle(t, v)) return t;
  }
  return -1;
}

bool CFSDelaunayBase::SplitTriangle(int t, int v) {
  // A copy, because the slot is overwritten and the list may move while the parts are made. Every
  // refusal in this function comes before the first change.
  const CDelaunayTriangle tri = GetTriangle(t);
  const CTriVertex& p = GetVertex(v);
  int onEdge = -1, zeros = 0;
  for (int e = 0; e < 3; ++e) {
    if (EdgeSide(tri, e, p) == 0) {
      onEdge = e;
      ++zeros;
    }
  }
  // On the lines of two edges means at the corner they share; a split there would give triangles
  // without area.
  if (zeros >= 2) {  // on a vertex
    SetError(kTinErrorDuplicate);
    return false;
  }
  const auto push = [this](int a, int b) {
    if (a >= 0 && b >= 0) m_checks.push_back({a, b});
  };
  if (zeros == 0) {
    const int a = tri.corner[0], b = tri.corner[1], c = tri.corner[2];
    const int n0 = tri.neighbour[0], n1 = tri.neighbour[1], n2 = tri.neighbour[2];
    // The new vertex is corner 0 of all three parts, so their slot 1 is the old outer edge. Slot t
    // keeps a-b and with it the neighbour n0, whose link stays right; only n1 and n2 must be
    // pointed at new slots.
    const int t1 = AppendTriangle(v, b, c);
    const int t2 = AppendTriangle(v, c, a);
    SetTriangle(t, v, a, b);
    Link(t, 0, t2), Link(t, 1, n0), Link(t, 2, t1);
    Link(t1, 0, t), Link(t1, 1, n1), Link(t1, 2, t2);
    Link(t2, 0, t1), Link(t2, 1, n2), Link(t2, 2, t);
    Relink(n1, t, t1);
    Relink(n2, t, t2);
    push(t, n0), push(t1, n1), push(t2, n2);
    return true;
  }
  const int e = onEdge;
  const int a = tri.corner[e], b = tri.corner[Next(e)], c = tri.corner[Prev(e)];
  const int u = tri.neighbour[e], nb = tri.neighbour[Next(e)], nc = tri.neighbour[Prev(e)];
  if (u >= 0 && GetTriangle(u).outside) {
    SetError(kTinErrorOutsideHull);
    return false;
  }
  if (u < 0) {
    if (m_bounded) {
      SetError(kTinErrorOutsideHull);
      return false;
    }
    // The triangle is cut in two from v to c, and both halves of the old hull edge stay open with
    // -1.
    const int t2 = AppendTriangle(v, b, c);
    SetTriangle(t, v, c, a);
    Link(t, 0, t2), Link(t, 1, nc), Link(t, 2, -1);
    Link(t2, 0, -1), Link(t2, 1, nb), Link(t2, 2, t);
    Relink(nb, t, t2);
    push(t, nc), push(t2, nb);
    m_hullStart = t;
    m_hullDirty = true;
    return true;
  }
  const CDelaunayTriangle other = GetTriangle(u);
  const int f = IndexOf(other, b);
  const int d = other.corner[Prev(f)];
  const int nd1 = other.neighbour[Next(f)], nd2 = other.neighbour[Prev(f)];
  // Four triangles now meet at v: (v, c, a) and (v, b, c) on this side, (v, d, b) and (v, a, d) on
  // the other. Slots t and u keep the neighbours across c-a and d-b, so only nb and nd1 need
  // relinking.
  const int t2 = AppendTriangle(v, b, c);
  const int u2 = AppendTriangle(v, a, d);
  SetTriangle(t, v, c, a);
  SetTriangle(u, v, d, b);
  Link(t, 0, t2), Link(t, 1, nc), Link(t, 2, u2);
  Link(t2, 0, u), Link(t2, 1, nb), Link(t2, 2, t);
  Link(u, 0, u2), Link(u, 1, nd2), Link(u, 2, t2);
  Link(u2, 0, t), Link(u2, 1, nd1), Link(u2, 2, u);
  Relink(nb, t, t2);
  Relink(nd1, u, u2);
  push(t, nc), push(t2, nb), push(u, nd2), push(u2, nd1);
  return true;
}

void CFSDelaunayBase::NextHullEdge(int& t, int& e) const {
  // Turns about the end vertex w from triangle to triangle until an edge starting at w has nothing
  // across it. The guard ends a turn that never meets such an edge, and t and e then stay
  // unchanged.
  const int w = GetTriangle(t).corner[Next(e)];
  int current = t, i = Next(e);
  for (int guard = 0; guard <= GetTriangleCount(); ++guard) {
    const int n = GetTriangle(current).neighbour[i];
    if (IsHullSide(n)) {
      t = current;
      e = i;
      return;
    }
    current = n;
    i = IndexOf(GetTriangle(current), w);
  }
}

void CFSDelaunayBase::PreviousHullEdge(int& t, int& e) const {
  const int u = GetTriangle(t).corner[e];
  int current = t, i = e;
  for (int guard = 0; guard <= GetTriangleCount(); ++guard) {
    const int n = GetTriangle(current).neighbour[Prev(i)];
    if (IsHullSide(n)) {
      t = current;
      e = Prev(i);
      return;
    }
    current = n;
    i = IndexOf(GetTriangle(current), u);
  }
}

// The run of hull edges p sees, in hull order, around the edge (t, e) that it sees.
void CFSDelaunayBase::VisibleHullRun(const CTriVertex& p, int t, int e, std::vector<std::pair<int, int>>& run) const {
  run.clear();
  // An edge in line with p is not seen, since joining p to it would make a triangle without area.
  const auto sees = [&](int s, int k) {
    return GetTriangle(s).neighbour[k] < 0 && EdgeSide(GetTriangle(s), k, p) < 0;
  };
  if (!sees(t, e)) return;
  // Goes back to the first edge seen, then forward from it, so the run comes out in hull order
  // whichever of its edges was given. Both loops also stop when they return to where they began.
  int firstT = t, firstE = e;
  for (int guard = 0; guard <= GetTriangleCount(); ++guard) {
    int pt = firstT, pe = firstE;
    PreviousHullEdge(pt, pe);
    if ((pt == t && pe == e) || !sees(pt, pe)) break;
    firstT = pt;
    firstE = pe;
  }
  run.emplace_back(firstT, firstE);
  for (int guard = 0; guard <= GetTriangleCount(); ++guard) {
    int nt = run.back().first, ne = run.back().second;
    NextHullEdge(nt, ne);
    if ((nt == firstT && ne == firstE) || !sees(nt, ne)) break;
    run.emplace_back(nt, ne);
  }
}

// Joins the vertex to the run of hull edges it sees.
bool CFSDelaunayBase::ExtendHull(int v, const std::vector<std::pair<int, int>>& run) {
  if (run.empty()) {
    SetError(kTinErrorNoHull);
    return false;
  }
  int previous = -1;
  for (const auto& [s, k] : run) {
    // The hull edge runs u to w in its own triangle, so the new one takes it as w to u: slot 1
    // borders the old triangle, slots 0 and 2 are the sides v-w and u-v.
    const int u = GetTriangle(s).corner[k], w = GetTriangle(s).corner[Next(k)];
    const int fan = AppendTriangle(v, w, u);
    Link(fan, 1, s);
    Link(s, k, fan);
    if (previous >= 0) {
      // This edge begins where the previous one ended, so side v-w of the last triangle and side
      // u-v of this one coincide. The two outermost sides of the fan keep -1 and become hull.
      Link(previous, 0, fan);
      Link(fan, 2, previous);
    }
    m_checks.push_back({fan, s});
    previous = fan;
  }
  m_hullStart = previous;
  m_hullDirty = true;
  return true;
}

// --- Flips ------------------------------------------------------------------------------------

void CFSDelaunayBase::LegaliseAll() {
  // The bound is worked out afresh for every insertion, so larger networks keep their flips.
  const std::size_t limit = static_cast<std::size_t>(kFlipBoundFactor) * (m_triangles.size() + 1);
  while (!m_checks.empty()) {
    const CTriCheckType entry = m_checks.back();
    m_checks.pop_back();
    // At the bound or above, pairs are dropped untested until the stack is shorter, so it cannot
    // grow without end. With 10 triangles the bound is 1100 entries.
    if (m_checks.size() >= limit) continue;
    LegaliseEdge(entry, false);
  }
}

bool CFSDelaunayBase::LegaliseEdge(const CTriCheckType& entry, bool skipConvexity) {
  const int t = entry.triangle, n = entry.neighbour;
  // An entry names two slots as they were when pushed; flips since then may have given them other
  // triangles, so everything is verified again and a stale pair is simply ignored.
  if (t < 0 || n < 0 || t >= GetTriangleCount() || n >= GetTriangleCount() || t == n) return false;
  const CDelaunayTriangle &T = GetTriangle(t), &N = GetTriangle(n);
  if (T.outside || N.outside || T.removed || N.removed) return false;
  int e = -1;
  for (int k = 0; k < 3; ++k) {
    if (T.neighbour[k] == n) e = k;
  }
  if (e < 0) return false;
  const int a = T.corner[e], b = T.corner[Next(e)], p = T.corner[Prev(e)];
  const int f = IndexOf(N, b);
  // The neighbour must hold the same edge the other way round and link back, otherwise flipping
  // would damage the links.
  if (f < 0 || N.corner[Next(f)] != a || N.neighbour[f] != t) return false;
  const int q = N.corner[Prev(f)];
  if (IsBreakLineEdge(a, b)) return false;
  // For a convex pair the smaller largest cosine and the circle through a, b and p choose the
  // same diagonal; the cosines decide only where q lies too near that circle to tell.
  const int circle = skipConvexity ? 0 : CircleSide(GetVertex(b), GetVertex(a), GetVertex(p), GetVertex(q));
  if (circle < 0) return false;
  // q inside that circle and across a-b from p: p-q stays in the disc, so it crosses the chord
  // a-b and the pair is convex.
  if (!skipConvexity && circle == 0 &&
      !SegmentsIntersect(At(GetVertex(p)), At(GetVertex(q)), At(GetVertex(a)), At(GetVertex(b)), false)) {
    return false;
  }
  if (circle == 0) {
    const double before = std::max(LargestCosine(a, b, p), LargestCosine(b, a, q));
    const double after = std::max(LargestCosine(p, a, q), LargestCosine(q, b, p));
    // Strictly better only: in a square both diagonals give 0.707, and accepting ties would let
    // the two flip back and forth without end.
    if (!(after < before)) return false;
  }
  FlipEdge(t, e);
  const auto push = [this](int x, int y) {
    if (x >= 0 && y >= 0) m_checks.push_back({x, y});
  };
  // The outer edges of both new triangles: (p, a), (a, q) and (q, b), (b, p). While a point is
  // being placed (p), the edges at it are already settled (the pair across them was made or
  // checked with it), so only the two edges across from it are looked at again.
  const CDelaunayTriangle &T2 = GetTriangle(t), &N2 = GetTriangle(n);
  if (p != m_placing) push(t, T2.neighbour[0]);
  push(t, T2.neighbour[1]), push(n, N2.neighbour[0]);
  if (p != m_placing) push(n, N2.neighbour[1]);
  return true;
}

// Replaces the diagonal across edge e of t by the other diagonal of the two triangles.
void CFSDelaunayBase::FlipEdge(int t, int e) {
  // Copies, as both slots are rewritten below. The caller must have made sure that there is a
  // triangle across e and that the pair is convex.
  const CDelaunayTriangle T = GetTriangle(t);
  const int n = T.neighbour[e];
  const CDelaunayTriangle N = GetTriangle(n);
  const int a = T.corner[e], b = T.corner[Next(e)], p = T.corner[Prev(e)];
  const int f = IndexOf(N, b);
  const int q = N.corner[Prev(f)];
  const int x1 = T.neighbour[Next(e)], x2 = T.neighbour[Prev(e)];
  const int y1 = N.neighbour[Next(f)], y2 = N.neighbour[Prev(f)];
  const bool tOutside = T.outside, nOutside = N.outside;
  SetTriangle(t, p, a, q);
  SetTriangle(n, q, b, p);
  m_triangles[static_cast<std::size_t>(t)].outside = tOutside;
  m_triangles[static_cast<std::size_t>(n)].outside = nOutside;
  // Slot t keeps the neighbour across p-a and slot n the one across q-b. The neighbours across b-p
  // and a-q change sides, so those two are relinked.
  Link(t, 0, x2), Link(t, 1, y1), Link(t, 2, n);
  Link(n, 0, y2), Link(n, 1, x1), Link(n, 2, t);
  Relink(x1, t, n);
  Relink(y1, n, t);
}

// --- Hull -------------------------------------------------------------------------------------

void CFSDelaunayBase::RebuildHull() {
  m_hull.clear();
  m_hullDirty = false;
  const int count = GetTriangleCount();
  if (count == 0) return;
  int startT = -1, startE = -1;
  for (int k = 0; k < count && startT < 0; ++k) {
    const int t = ((m_hullStart >= 0 ? m_hullStart : 0) + k) % count;
    const CDelaunayTriangle& tri = GetTriangle(t);
    if (tri.outside) continue;
    for (int e = 0; e < 3; ++e) {
      if (IsHullSide(tri.neighbour[e])) {
        startT = t;
        startE = e;
        break;
      }
    }
  }
  if (startT < 0) return;
  m_hullStart = startT;
  int t = startT, e = startE;
  do {
    // Each entry is the start vertex of an edge with its slot and triangle. Only the loop that
    // holds the starting edge is followed, and the size limit of about three edges per triangle
    // ends a walk that does not close.
    m_hull.push_back({GetTriangle(t).corner[e], e, t});
    NextHullEdge(t, e);
  } while ((t != startT || e != startE) && m_hull.size() <= static_cast<std::size_t>(3 * count));
}

const std::vector<CHullVertex>& CFSDelaunayBase::GetHull() {
  // Changes only raise m_hullDirty, so a long series of insertions costs one rebuild when the hull
  // is next asked for.
  if (m_hullDirty) RebuildHull();
  return m_hull;
}

void CFSDelaunayBase::GetExtents(double& minX, double& maxX, double& minY, double& maxY, double& minZ, double& maxZ) {
  if (m_vertices.empty()) {
    minX = maxX = minY = maxY = minZ = maxZ = 0;
    return;
  }
  m_firstVertex = m_vertices.front();
  minX = maxX = m_firstVertex.x;
  minY = maxY = m_firstVertex.y;
  minZ = maxZ = m_firstVertex.z;
  for (const CTriVertex& v : m_vertices) {
    minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    minZ = std::min(minZ, v.z), maxZ = std::max(maxZ, v.z);
  }
  m_minX = minX, m_maxX = maxX, m_minY = minY, m_maxY = maxY, m_minZ = minZ, m_maxZ = maxZ;
  // The largest distance along one axis from the first vertex: for (0, 0, 0) and (10, 4, -3) it is
  // 10.
  m_scale = 0;
  for (double d : {minX, maxX}) m_scale = std::max(m_scale, std::fabs(d - m_firstVertex.x));
  for (double d : {minY, maxY}) m_scale = std::max(m_scale, std::fabs(d - m_firstVertex.y));
  for (double d : {minZ, maxZ}) m_scale = std::max(m_scale, std::fabs(d - m_firstVertex.z));
}

// --- Break lines ------------------------------------------------------------------------------

bool CFSDelaunayBase::IsBreakLineEdge(int a, int b) const {
  return !m_breakLineKeys.empty() && m_breakLineKeys.count(EdgeKey(a, b)) != 0;
}

// The triangle that has the edge between a and b (either way round), with its slot; -1 when none.
int CFSDelaunayBase::FindEdge(int a, int b, int& e) const {
  if (a < 0 || a >= GetVertexCount()) return -1;
  const int start = m_vertexTriangle[static_cast<std::size_t>(a)];
  if (start < 0) return -1;
  // Around a hull vertex the turn stops at an open edge, so the other direction is tried as well;
  // around an inner vertex the first full turn already sees every triangle.
  for (int direction = 0; direction < 2; ++direction) {
    int t = start;
    for (int guard = 0; guard <= GetTriangleCount(); ++guard) {
      const CDelaunayTriangle& tri = GetTriangle(t);
      const int i = IndexOf(tri, a);
      if (tri.corner[Next(i)] == b) {
        e = i;
        return t;
      }
      if (tri.corner[Prev(i)] == b) {
        e = Prev(i);
        return t;
      }
      const int n = tri.neighbour[direction == 0 ? Prev(i) : i];
      if (n < 0 || n == start) break;
      t = n;
    }
  }
  return -1;
}

bool CFSDelaunayBase::InsertBreakLine(int a, int b) {
  if (a == b || a < 0 || b < 0 || a >= GetVertexCount() || b >= GetVertexCount() ||
      m_vertexTriangle[static_cast<std::size_t>(a)] < 0 || m_vertexTriangle[static_cast<std::size_t>(b)] < 0) {
    SetError(kTinErrorBreakLine);
    return false;
  }
  return ForceSegment(a, b);
}

// Forces a-b into the network: the edges it crosses are collected walking from a (a crossed break
// line refuses the segment before anything changes); a vertex on the segment splits it; then the
// crossed edges are flipped away one by one where their pair is convex, and the new edges are
// made locally Delaunay again.
bool CFSDelaunayBase::ForceSegment(int a, int b) {
  struct Piece {
    int from, to;
    std::vector<std::pair<int, int>> crossed;
  };
  std::vector<Piece> pieces;
  const CLocation B = At(GetVertex(b));
  int from = a;
  while (from != b) {
    Piece piece{from, -1, {}};
    const CLocation S = At(GetVertex(from));
    // In line with the rest of the segment, ahead of its start and not beyond b. The dot product
    // rules out vertices behind `from`, such as the ones already passed.
    const auto onSegment = [&](int v) {
      const CLocation V = At(GetVertex(v));
      return TurnValue(B, S, V) == 0 && (V.x - S.x) * (B.x - S.x) + (V.y - S.y) * (B.y - S.y) > 0 &&
             Distance2D(S, V) <= Distance2D(S, B);
    };
    // The triangle around `from` through which the segment leaves it.
    int t = -1, crossEdge = -1;
    {
      const int start = m_vertexTriangle[static_cast<std::size_t>(from)];
      int current = start;
      // Go back to the hull (or once round) first, so that the walk forward sees every triangle.
      for (int guard = 0; guard <= GetTriangleCount(); ++guard) {
        const int n = GetTriangle(current).neighbour[IndexOf(GetTriangle(current), from)];
        if (n < 0 || n == start) break;
        current = n;
      }
      const int first = current;
      for (int guard = 0; guard <= GetTriangleCount() && t < 0 && piece.to < 0; ++guard) {
        const CDelaunayTriangle& tri = GetTriangle(current);
        const int i = IndexOf(tri, from);
        const int x = tri.corner[Next(i)], y = tri.corner[Prev(i)];
        if (x == b || onSegment(x)) {
          piece.to = x;
          break;
        }
        if (y == b || onSegment(y)) {
          piece.to = y;
          break;
        }
        if (SegmentsIntersect(S, B, At(GetVertex(x)), At(GetVertex(y)), false)) {
          t = current;
          crossEdge = Next(i);
          break;
        }
        const int n = tri.neighbour[Prev(i)];
        if (n < 0 || n == first) break;
        current = n;
      }
    }
    // Walk across the crossed edges.
    while (t >= 0) {
      const CDelaunayTriangle& tri = GetTriangle(t);
      const int x = tri.corner[crossEdge], y = tri.corner[Next(crossEdge)];
      if (IsBreakLineEdge(x, y) || IsHullSide(tri.neighbour[crossEdge])) {
        SetError(kTinErrorBreakLine);
        return false;
      }
      // Kept as vertex numbers rather than slots, because the flips below move edges from slot to
      // slot.
      piece.crossed.emplace_back(x, y);
      const int n = tri.neighbour[crossEdge];
      const CDelaunayTriangle& other = GetTriangle(n);
      const int f = IndexOf(other, x);
      const int z = other.corner[Next(f)];
      if (z == b || onSegment(z)) {
        piece.to = z;
        break;
      }
      // Leave by the edge whose ends lie on either side of the segment.
      const double sideX = TurnValue(B, S, At(GetVertex(x)));
      const double sideZ = TurnValue(B, S, At(GetVertex(z)));
      t = n;
      crossEdge = (sideX > 0) == (sideZ > 0) ? Next(f) : f;  // z-y when z lies with x, else x-z
    }
    if (piece.to < 0) {
      SetError(kTinErrorBreakLine);
      return false;
    }
    // With a at (0, 0), b at (10, 0) and a vertex at (4, 0) this gives two pieces, 0 to 4 and 4 to
    // 10, each recorded as a break line of its own.
    pieces.push_back(std::move(piece));
    from = pieces.back().to;
  }

  for (Piece& piece : pieces) {
    const CLocation S = At(GetVertex(piece.from)), T = At(GetVertex(piece.to));
    std::deque<std::pair<int, int>> crossed(piece.crossed.begin(), piece.crossed.end());
    std::vector<std::pair<int, int>> made;
    std::size_t stalled = 0;
    while (!crossed.empty()) {
      const auto [u, w] = crossed.front();
      crossed.pop_front();
      int e = -1;
      const int t = FindEdge(u, w, e);
      if (t < 0) continue;
      const CDelaunayTriangle& tri = GetTriangle(t);
      const int n = tri.neighbour[e];
      const int p = tri.corner[Prev(e)];
      const CDelaunayTriangle& other = GetTriangle(n);
      const int q = other.corner[Prev(IndexOf(other, tri.corner[Next(e)]))];
      const CLocation P = At(GetVertex(p)), Q = At(GetVertex(q));
      // The pair is not convex, so its diagonal cannot be exchanged yet; it goes to the back,
      // since flips of the other edges may change that.
      if (!SegmentsIntersect(P, Q, At(GetVertex(u)), At(GetVertex(w)), false)) {
        crossed.emplace_back(u, w);
        // Counts postponements since the last flip. With three edges waiting the limit is 28,
        // enough for each to have come round several times in vain.
        if (++stalled > 4 * crossed.size() + 16) {
          SetError(kTinErrorBreakLine);
          return false;
        }
        continue;
      }
      stalled = 0;
      FlipEdge(t, e);
      // The new edge may still cross the segment and then queues again; one that touches an end of
      // the piece cannot cross it.
      if (p != piece.from && q != piece.from && p != piece.to && q != piece.to &&
          SegmentsIntersect(S, T, P, Q, false)) {
        crossed.emplace_back(p, q);
      } else {
        made.emplace_back(p, q);
      }
    }
    // Recorded before LegaliseAll runs, because IsBreakLineEdge is what keeps that from flipping
    // the new edge away.
    m_breakLines.push_back({piece.from, piece.to});
    m_breakLineKeys.insert(EdgeKey(piece.from, piece.to));
    for (const auto& [p, q] : made) {
      int e = -1;
      const int t = FindEdge(p, q, e);
      // The break line itself and edges on the hull may be among these; LegaliseEdge passes over
      // both.
      if (t >= 0) m_checks.push_back({t, GetTriangle(t).neighbour[e]});
    }
    LegaliseAll();
  }
  return true;
}

// --- Removal ----------------------------------------------------------------------------------

bool CFSDelaunayBase::RemoveVertex(int v) {
  if (v < 0 || v >= GetVertexCount()) {
    SetError(kTinErrorCannotClose);
    return false;
  }
  for (const CBreakLine& line : m_breakLines) {
    if (line.a == v || line.b == v) {
      SetError(kTinErrorUsedByBreakLine);
      return false;
    }
  }
  const int start = m_vertexTriangle[static_cast<std::size_t>(v)];
  if (GetTriangleCount() < 2 || start < 0) {
    if (start >= 0 || GetTriangleCount() < 2) {
      // With a single triangle, losing a corner leaves no triangle at all, so the network falls
      // back to bare vertices; InsertPoint uses this path for points in line.
      m_triangles.clear();
      m_hull.clear();
      m_breakLines.clear();
      m_breakLineKeys.clear();
      m_checks.clear();
      m_walkStart = m_hullStart = 0;
      std::fill(m_vertexTriangle.begin(), m_vertexTriangle.end(), -1);
    }
    RemoveVertexNumber(v);
    return true;
  }
  if (GetTriangle(start).outside) {
    SetError(kTinErrorOutsideFlagged);
    return false;
  }

  // The star of v in order: triangle k is (v, w[k], w[k+1]) clockwise.
  int first = start;
  bool closed = false;
  for (int guard = 0; guard <= GetTriangleCount(); ++guard) {
    const CDelaunayTriangle& tri = GetTriangle(first);
    const int n = tri.neighbour[IndexOf(tri, v)];
    if (n < 0) break;
    if (n == start) {
      closed = true;
      break;
    }
    first = n;
  }
  if (closed) first = start;
  std::vector<int> star, ring, outer;
  for (int t = first, guard = 0; guard <= GetTriangleCount(); ++guard) {
    const CDelaunayTriangle& tri = GetTriangle(t);
    if (tri.outside) {
      SetError(kTinErrorOutsideFlagged);
      return false;
    }
    const int i = IndexOf(tri, v);
    star.push_back(t);
    ring.push_back(tri.corner[Next(i)]);
    // outer[k] is the triangle across ring edge k, from ring[k] to ring[k + 1]. On the hull the
    // ring is open and has one vertex more than the star has triangles.
    outer.push_back(tri.neighbour[Next(i)]);
    const int n = tri.neighbour[Prev(i)];
    if (n < 0) {
      ring.push_back(tri.corner[Prev(i)]);
      break;
    }
    if (n == first) break;
    t = n;
  }

  // Clip ears off the hole: clockwise corners with no other ring vertex in or on them.
  std::vector<int> left(ring.size());
  std::iota(left.begin(), left.end(), 0);
  std::vector<std::array<int, 3>> made;
  const auto isEar = [&](std::size_t k) {
    const int a = ring[static_cast<std::size_t>(left[(k + left.size() - 1) % left.size()])];
    const int b = ring[static_cast<std::size_t>(left[k])];
    const int c = ring[static_cast<std::size_t>(left[(k + 1) % left.size()])];
    if (Orient(a, b, c) >= 0) return false;
    for (int index : left) {
      const int r = ring[static_cast<std::size_t>(index)];
      if (r == a || r == b || r == c) continue;
      if (Orient(r, b, a) >= 0 && Orient(r, c, b) >= 0 && Orient(r, a, c) >= 0) return false;
    }
    return true;
  };
  while (left.size() >= 3) {
    std::size_t found = left.size();
    // The two ends of an open ring lie on the hull and cannot be the tip of an ear.
    const std::size_t from = closed ? 0 : 1, to = closed ? left.size() : left.size() - 1;
    for (std::size_t k = from; k < to && found == left.size(); ++k) {
      if (isEar(k)) found = k;
    }
    if (found == left.size()) break;
    const std::size_t k = found;
    made.push_back({ring[static_cast<std::size_t>(left[(k + left.size() - 1) % left.size()])],
                    ring[static_cast<std::size_t>(left[k])],
                    ring[static_cast<std::size_t>(left[(k + 1) % left.size()])]});
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(k));
    if (closed && left.size() == 2) break;
  }
  // Up to here nothing has been changed, so the refusal leaves the network whole. An open ring may
  // stop early, because its leftover edges become hull.
  if (closed && left.size() > 2) {
    SetError(kTinErrorCannotClose);
    return false;
  }

  // Write the new triangles into the star's slots and link them.
  std::vector<int> slots(star.begin(), star.end());
  const auto linkOuter = [&](int o, int x, int y, int to) {
    if (o < 0) return;
    CDelaunayTriangle& tri = m_triangles[static_cast<std::size_t>(o)];
    for (int k = 0; k < 3; ++k) {
      if (tri.corner[k] == y && tri.corner[Next(k)] == x) tri.neighbour[k] = to;
    }
  };
  std::vector<int> placed;
  for (std::size_t k = 0; k < made.size(); ++k) {
    SetTriangle(slots[k], made[k][0], made[k][1], made[k][2]);
    placed.push_back(slots[k]);
  }
  const std::size_t ringEdges = closed ? ring.size() : ring.size() - 1;
  std::vector<std::pair<int, int>> diagonals;
  for (int t : placed) {
    CDelaunayTriangle& tri = m_triangles[static_cast<std::size_t>(t)];
    for (int k = 0; k < 3; ++k) {
      const int x = tri.corner[k], y = tri.corner[Next(k)];
      int neighbour = -1;
      bool ringEdge = false;
      for (std::size_t j = 0; j < ringEdges; ++j) {
        if (ring[j] == x && ring[(j + 1) % ring.size()] == y) {
          neighbour = outer[j];
          ringEdge = true;
        }
      }
      if (!ringEdge) {
        for (int s : placed) {
          if (s == t) continue;
          const CDelaunayTriangle& o = GetTriangle(s);
          for (int m = 0; m < 3; ++m) {
            if (o.corner[m] == y && o.corner[Next(m)] == x) neighbour = s;
          }
        }
        // Each diagonal turns up in both of its triangles, once as x to y and once as y to x; the
        // test keeps one.
        if (x < y) diagonals.emplace_back(x, y);
      }
      tri.neighbour[k] = neighbour;
      if (ringEdge) linkOuter(neighbour, x, y, t);
    }
  }
  // Ring edges no new triangle took are hull edges now.
  for (std::size_t j = 0; j < ringEdges; ++j) {
    const int x = ring[j], y = ring[(j + 1) % ring.size()];
    bool taken = false;
    for (int t : placed) taken = taken || (IndexOf(GetTriangle(t), x) >= 0 && GetTriangle(t).corner[Next(IndexOf(GetTriangle(t), x))] == y);
    if (!taken) linkOuter(outer[j], x, y, -1);
  }
  for (std::size_t k = made.size(); k < slots.size(); ++k) m_triangles[static_cast<std::size_t>(slots[k])].removed = true;
  std::vector<int> spare(slots.begin() + static_cast<std::ptrdiff_t>(made.size()), slots.end());
  // Highest slot first, because PurgeTriangle moves the last triangle into the freed slot. With
  // spares 3 and 8 of slots 0 to 8, purging 3 first would move spare 8 into it, and slot 8 would
  // no longer exist.
  std::sort(spare.rbegin(), spare.rend());
  for (int s : spare) PurgeTriangle(s);
  // Every ring vertex keeps a triangle of its own.
  m_vertexTriangle[static_cast<std::size_t>(v)] = -1;
  for (int r : ring) {
    int& known = m_vertexTriangle[static_cast<std::size_t>(r)];
    // The recorded triangle may have been purged or have received other corners; then the list is
    // searched for one that holds r, and -1 stays when there is none.
    if (known >= 0 && known < GetTriangleCount() && IndexOf(GetTriangle(known), r) >= 0) continue;
    known = -1;
    for (int t = 0; t < GetTriangleCount() && known < 0; ++t) {
      if (IndexOf(GetTriangle(t), r) >= 0) known = t;
    }
  }
  for (const auto& [x, y] : diagonals) {
    int e = -1;
    // Found by vertex number, since purging may have moved slots, and before RemoveVertexNumber
    // shifts those numbers.
    const int t = FindEdge(x, y, e);
    if (t >= 0) m_checks.push_back({t, GetTriangle(t).neighbour[e]});
  }
  LegaliseAll();
  m_walkStart = 0;
  m_hullStart = 0;
  m_hullDirty = true;
  RemoveVertexNumber(v);
  return true;
}

// Moves the last triangle into slot t and drops the last slot.
void CFSDelaunayBase::PurgeTriangle(int t) {
  const int last = GetTriangleCount() - 1;
  if (t != last) {
    m_triangles[static_cast<std::size_t>(t)] = m_triangles[static_cast<std::size_t>(last)];
    const CDelaunayTriangle& moved = GetTriangle(t);
    for (int n : moved.neighbour) Relink(n, last, t);
    for (int c : moved.corner) {
      if (c >= 0 && m_vertexTriangle[static_cast<std::size_t>(c)] == last) m_vertexTriangle[static_cast<std::size_t>(c)] = t;
    }
  }
  m_triangles.pop_back();
  if (m_walkStart >= GetTriangleCount()) m_walkStart = 0;
  if (m_hullStart >= GetTriangleCount()) m_hullStart = 0;
}

// Takes the vertex out of the list; every index above it moves down by one.
void CFSDelaunayBase::RemoveVertexNumber(int v) {
  m_vertices.erase(m_vertices.begin() + v);
  m_vertexTriangle.erase(m_vertexTriangle.begin() + v);
  // Removing vertex 4 turns 5 into 4 and leaves 3 alone. No triangle may name v itself any more at
  // this point.
  const auto shift = [v](int& index) {
    if (index > v) --index;
  };
  for (CDelaunayTriangle& t : m_triangles) {
    for (int& c : t.corner) shift(c);
  }
  for (CHullVertex& h : m_hull) shift(h.vertex);
  // The keys contain vertex numbers, so they are built again from the shifted pairs.
  m_breakLineKeys.clear();
  for (CBreakLine& line : m_breakLines) {
    shift(line.a);
    shift(line.b);
    m_breakLineKeys.insert(EdgeKey(line.a, line.b));
  }
  m_hullDirty = true;
}
