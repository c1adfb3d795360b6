/*
 * Copies a terrain model's triangles into storage of its own and cuts them into separate straight
 * contour pieces, which are not joined into lines. LoadTinFile reads a file and passes it to
 * BuildFromTin, which fills the triangles, hull edges and elevation range. Generate works from
 * these alone, so it can run again with another interval after the reader is gone. A build that
 * fails part-way ends in Clear, leaving the set empty rather than half filled.
 */
#include "app/geometry/surface/ContourSet.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <new>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/values/Location.h"
#include "app/geometry/surface/TinFile.h"
#include "app/sitedata/heap/SharedHeap.h"
#include "platform/core/CString.h"

namespace {

constexpr std::size_t kTriangleGrowth = 5000;
constexpr std::size_t kContourGrowth = 2048;

bool AtLevel(double value, double h) { return std::fabs(value - h) < CContourSet::kLevelTolerance; }

}  // namespace

bool ContourSegmentAt(const CContourTriangle& t, double h, CONTOUR& out) {
  if (h < t.lowZ || h > t.highZ) return false;
  int found = 0;
  double px[2] = {0, 0}, py[2] = {0, 0};
  for (int k = 0; k < 3 && found < 2; ++k) {
    const int a = k, b = (k + 1) % 3;
    // A level edge either is the segment or has no single crossing; skipping it also keeps the
    // division below away from a near-zero height.
    if (AtLevel(t.z[a], t.z[b])) {
      if (AtLevel(t.z[a], h)) {
        out = CONTOUR{t.x[a], t.y[a], t.x[b], t.y[b], false};
        return true;
      }
      continue;
    }
    // Interpolating from the lower vertex, whichever way the edge is walked, gives two triangles
    // that share the edge the same crossing point.
    const int low = t.z[a] < t.z[b] ? a : b;
    const int high = low == a ? b : a;
    double x, y;
    // Near a vertex its stored coordinates are taken as they are, so both its edges yield equal
    // numbers and the exact comparison below can spot the repeat.
    if (AtLevel(t.z[low], h)) {
      x = t.x[low];
      y = t.y[low];
    } else if (AtLevel(t.z[high], h)) {
      x = t.x[high];
      y = t.y[high];
    } else if (t.z[low] < h && h < t.z[high]) {
      // With corner elevations 0, 10 and 20 and h = 5, the first edge is cut at f = 0.5, the
      // second not at all and the third at f = 0.25.
      const double f = (h - t.z[low]) / (t.z[high] - t.z[low]);
      x = t.x[low] + f * (t.x[high] - t.x[low]);
      y = t.y[low] + f * (t.y[high] - t.y[low]);
    } else {
      continue;
    }
    // A vertex at the level is the crossing of both its edges: it counts once, so that a level
    // through a vertex still crosses the opposite edge, and a vertex alone gives no segment.
    if (found == 1 && x == px[0] && y == py[0]) continue;
    px[found] = x;
    py[found] = y;
    ++found;
  }
  if (found < 2) return false;
  out = CONTOUR{px[0], py[0], px[1], py[1], false};
  return true;
}

CContourSet::CContourSet() { Clear(); }

CContourSet::~CContourSet() { Clear(); }

CContourTriangle* CContourSet::NewTriangle() {
  void* block = m_heap ? m_heap->Alloc(sizeof(CContourTriangle)) : std::malloc(sizeof(CContourTriangle));
  return static_cast<CContourTriangle*>(block);
}

// Blocks must go back to the heap they came from, so m_heap may change only while no triangles are
// held.
void CContourSet::FreeTriangles() {
  for (CContourTriangle* t : m_triangles) {
    if (m_heap) {
      m_heap->Free(t);
    } else {
      std::free(t);
    }
  }
  m_triangles.clear();
  m_triangles.shrink_to_fit();
}

void CContourSet::Clear() {
  FreeTriangles();
  m_contours.clear();
  m_contours.shrink_to_fit();
  m_hullEdges.clear();
  m_levels.clear();
  // The range starts inside out so that the first triangle sets both ends.
  m_maxZ = -DBL_MAX;
  m_minZ = DBL_MAX;
}

bool CContourSet::LoadTinFile(const CString& path) {
  if (path.IsEmpty()) return false;
  CTinFile reader;
  // A file that fails to load leaves the previous model in place, since clearing starts only in
  // BuildFromTin.
  if (!reader.Load(path, gSite.Units.IsXNorthing)) return false;
  return BuildFromTin(reader);
}

bool CContourSet::BuildFromTin(const CTinFile& reader) {
  // Clear comes first: it frees the old triangles through the old m_heap.
  Clear();
  m_heap = marvek::SmallObjectHeap();
  const TinFileHeader& header = reader.Header();
  const int count = header.triangles.count;
  try {
    m_contours.reserve(kContourGrowth);
    // Rounds up to whole steps: 12,001 triangles reserve 15,000 places. The push_back below
    // therefore never reallocates, so it cannot throw outside a try block.
    m_triangles.reserve(((static_cast<std::size_t>(std::max(count, 0)) + kTriangleGrowth - 1) / kTriangleGrowth) *
                        kTriangleGrowth);
  } catch (const std::bad_alloc&) {
    Clear();
    return false;
  }
  for (int i = 1; i <= count; ++i) {
    // Three vertex numbers, then the neighbour across each edge k to k + 1; -1 means none, which
    // makes it a hull edge.
    int indices[6];
    if (!reader.GetTriangle(i, indices)) {
      Clear();
      return false;
    }
    CContourTriangle* t = NewTriangle();
    if (!t) {
      Clear();
      return false;
    }
    for (int k = 0; k < 3; ++k) {
      CLocation p;
      // This triangle is not in m_triangles yet, so Clear would miss it.
      if (!reader.GetVertex(indices[k], p)) {
        (m_heap ? m_heap->Free(t) : std::free(t));
        Clear();
        return false;
      }
      // The reader's own exchange: the first stored coordinate comes back in x.
      t->x[k] = p.y + header.centreSecond;
      t->y[k] = p.x + header.centreFirst;
      t->z[k] = p.z;
    }
    t->lowZ = std::min({t->z[0], t->z[1], t->z[2]});
    t->highZ = std::max({t->z[0], t->z[1], t->z[2]});
    m_triangles.push_back(t);
    m_minZ = std::min(m_minZ, t->lowZ);
    m_maxZ = std::max(m_maxZ, t->highZ);
    try {
      for (int k = 0; k < 3; ++k) {
        if (indices[3 + k] != -1) continue;
        const int b = (k + 1) % 3;
        m_hullEdges.push_back(CONTOUR{t->x[k], t->y[k], t->x[b], t->y[b], false});
      }
    } catch (const std::bad_alloc&) {
      Clear();
      return false;
    }
  }
  return true;
}

bool CContourSet::Generate(double interval) {
  m_contours.clear();
  m_levels.clear();
  if (m_triangles.empty()) return true;
  const double span = m_maxZ - m_minZ;
  if (std::fabs(span) < kFlatSpan) return true;
  // Kept as a double until it is known to fit an int: an interval of 0 gives infinity and takes
  // the 20-level branch.
  const double levels = std::ceil(span / interval);
  int n;
  if (levels > kMaxLevels) {
    n = kMaxLevels;
    interval = span / kMaxLevels;
  } else if (levels >= 2) {
    n = static_cast<int>(levels);
  } else {  // below 2, not a number, or a step that is not positive
    n = 2;
    interval = span / 3.0;
  }
  // A span of 10 with interval 3 gives 4 levels, at 0, 3, 6 and 9 above the lowest point.
  for (int j = 0; j < n; ++j) m_levels.push_back(m_minZ + j * interval);
  try {
    m_contours.reserve(kContourGrowth);
    for (const CContourTriangle* t : m_triangles) {
      // In a flat triangle every edge is level, so one of them would pass for a contour.
      if (t->highZ - t->lowZ < kLevelTolerance) continue;
      // Levels rise, so the first one above the triangle ends the loop; those below it are turned
      // down by ContourSegmentAt.
      for (int j = 0; j < n && m_levels[static_cast<std::size_t>(j)] <= t->highZ; ++j) {
        CONTOUR segment;
        if (!ContourSegmentAt(*t, m_levels[static_cast<std::size_t>(j)], segment)) continue;
        segment.major = j % 3 == 0;
        m_contours.push_back(segment);
      }
    }
  } catch (const std::bad_alloc&) {
    m_contours.clear();
    return false;
  }
  return true;
}
