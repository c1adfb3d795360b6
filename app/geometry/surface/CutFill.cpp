#include "app/geometry/surface/CutFill.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/geometry/planes/PlaneElevation.h"
#include "app/geometry/surface/TinFile.h"

namespace {

constexpr double kFootInMetres = 0.3048;

struct Point2 {
  double first, second;
};

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Whether [lo, hi) of the coordinate with the larger extent of segment p-q holds the point.
bool WithinSegmentRange(const Point2& p, const Point2& q, const Point2& point) {
  const bool byFirst = std::fabs(q.first - p.first) >= std::fabs(q.second - p.second);
  const double lo = byFirst ? std::min(p.first, q.first) : std::min(p.second, q.second);
  const double hi = byFirst ? std::max(p.first, q.first) : std::max(p.second, q.second);
  const double v = byFirst ? point.first : point.second;
  return lo <= v && v < hi;
}

// Whether segment a1-a2 crosses segment b1-b2; `t` is the crossing's parameter along a (null when
// the lines do not meet or the boxes do not overlap). Lower ends count, upper ends do not, so a
// crossing through a vertex is found on one of its two edges.
bool SegmentsCross(const Point2& a1, const Point2& a2, const Point2& b1, const Point2& b2, double& t) {
  t = kNullValue;
  if (std::max(a1.first, a2.first) < std::min(b1.first, b2.first) ||
      std::max(b1.first, b2.first) < std::min(a1.first, a2.first) ||
      std::max(a1.second, a2.second) < std::min(b1.second, b2.second) ||
      std::max(b1.second, b2.second) < std::min(a1.second, a2.second))
    return false;
  const double daf = a2.first - a1.first, das = a2.second - a1.second;
  const double dbf = b2.first - b1.first, dbs = b2.second - b1.second;
  const double d = Cross(daf, das, dbf, dbs);
  const double u = Cross(b1.first - a1.first, b1.second - a1.second, dbf, dbs);
  if (std::fabs(u) > std::fabs(d) * 1e8 || std::fabs(d) < 1e-8) return false;
  t = u / d;
  if (t > 1.0) return false;
  const Point2 at{a1.first + t * daf, a1.second + t * das};
  return WithinSegmentRange(a1, a2, at) && WithinSegmentRange(b1, b2, at);
}

Point2 Plan(const CLocation& p) { return Point2{p.x, p.y}; }

}  // namespace

struct CGXRCutFill::Crossing {
  double t = -1.0;
  int triangle = 0;
  int from = 0, to = 0;  // the hull edge's vertices
};

CGXRCutFill::~CGXRCutFill() { Reset(); }

void CGXRCutFill::Reset() {
  if (m_ownsReader) delete m_reader;
  m_reader = nullptr;
  m_ownsReader = false;
  m_ready = false;
  m_startFirst = m_startSecond = 0.0;
  m_startTriangle = m_triangle = 0;
  std::fill(std::begin(m_indices), std::end(m_indices), 0);
  std::fill(std::begin(m_corners), std::end(m_corners), CLocation());
  std::fill(std::begin(m_seeds), std::end(m_seeds), Seed());
  m_seedCount = m_hullEdgeCount = 0;
}

bool CGXRCutFill::Attach(CTinFile* reader, bool owns) {
  if (reader != m_reader) Reset();
  m_reader = reader;
  m_ownsReader = owns;
  if (!reader || !reader->IsLoaded() || m_ready) return m_ready;
  const TinFileHeader& h = reader->Header();
  m_seedCount = std::min(std::max(h.seeds.count, 0), kMaxSeeds);
  for (int i = 0; i < m_seedCount; ++i) {
    CLocation p;
    if (!reader->GetSeed(i + 1, p, m_seeds[i].triangle)) return Reset(), false;
    m_seeds[i].first = p.x;
    m_seeds[i].second = p.y;
  }
  for (int i = 1; i <= h.hullTriangles.count; ++i) {
    int triangle = 0, t[6];
    if (!reader->GetBoundaryTriangle(i, triangle) || !reader->GetTriangle(triangle, t)) return Reset(), false;
    m_hullEdgeCount += static_cast<int>(std::count(t + 3, t + 6, -1));
  }
  if (m_seedCount > 0) {
    if (!LoadTriangle(m_seeds[0].triangle)) return Reset(), false;
    m_startFirst = m_seeds[0].first;
    m_startSecond = m_seeds[0].second;
    m_startTriangle = m_triangle;
  } else {
    // A model without seeds starts from its first triangle.
    if (!LoadTriangle(1)) return Reset(), false;
    StartAtCurrentTriangle();
  }
  m_ready = true;
  return true;
}

bool CGXRCutFill::LoadTriangle(int triangle) {
  int t[6];
  CLocation corners[3];
  if (!m_reader->GetTriangle(triangle, t)) return false;
  for (int k = 0; k < 3; ++k)
    if (!m_reader->GetVertex(t[k], corners[k])) return false;
  m_triangle = triangle;
  std::copy(t, t + 6, m_indices);
  std::copy(corners, corners + 3, m_corners);
  return true;
}

void CGXRCutFill::StartAtCurrentTriangle() {
  m_startFirst = (m_corners[0].x + m_corners[1].x + m_corners[2].x) / 3.0;
  m_startSecond = (m_corners[0].y + m_corners[1].y + m_corners[2].y) / 3.0;
  m_startTriangle = m_triangle;
}

bool CGXRCutFill::FailAtCurrentTriangle() {
  StartAtCurrentTriangle();
  return false;
}

bool CGXRCutFill::Contains(double first, double second) const {
  const CLocation* c = m_corners;
  if (first < std::min({c[0].x, c[1].x, c[2].x}) || first > std::max({c[0].x, c[1].x, c[2].x}) ||
      second < std::min({c[0].y, c[1].y, c[2].y}) || second > std::max({c[0].y, c[1].y, c[2].y}))
    return false;
  bool negative = false, positive = false;
  for (int k = 0; k < 3; ++k) {
    const CLocation& a = c[k];
    const CLocation& b = c[(k + 1) % 3];
    const double side = Cross(b.x - a.x, b.y - a.y, first - a.x, second - a.y);
    negative = negative || side < 0.0;
    positive = positive || side > 0.0;
  }
  return !(negative && positive);
}

bool CGXRCutFill::CrossHull(double first, double second, Crossing& farthest, int& count) const {
  const Point2 start{m_startFirst, m_startSecond}, end{first, second};
  count = 0;
  const int entries = m_reader->Header().hullTriangles.count;
  for (int i = 1; i <= entries; ++i) {
    int triangle = 0, t[6];
    if (!m_reader->GetBoundaryTriangle(i, triangle) || !m_reader->GetTriangle(triangle, t)) return false;
    for (int k = 0; k < 3; ++k) {
      if (t[3 + k] != -1) continue;
      CLocation a, b;
      if (!m_reader->GetVertex(t[k], a) || !m_reader->GetVertex(t[(k + 1) % 3], b)) return false;
      double along = 0.0;
      if (!SegmentsCross(start, end, Plan(a), Plan(b), along)) continue;
      ++count;
      if (along > farthest.t) farthest = Crossing{along, triangle, t[k], t[(k + 1) % 3]};
    }
  }
  return true;
}

bool CGXRCutFill::LocateTriangle(double first, double second) {
  // Start from the nearest of the start point (kept on a tie) and the seeds.
  double best = (m_startFirst - first) * (m_startFirst - first) + (m_startSecond - second) * (m_startSecond - second);
  const Seed* nearest = nullptr;
  for (int i = 0; i < m_seedCount; ++i) {
    const Seed& s = m_seeds[i];
    const double d = (s.first - first) * (s.first - first) + (s.second - second) * (s.second - second);
    if (d < best) best = d, nearest = &s;
  }
  if (nearest) {
    m_startFirst = nearest->first;
    m_startSecond = nearest->second;
    m_startTriangle = nearest->triangle;
  }
  if (m_startTriangle != m_triangle && !LoadTriangle(m_startTriangle)) return FailAtCurrentTriangle();
  if (Contains(first, second)) return true;

  const Point2 start{m_startFirst, m_startSecond}, end{first, second};
  // The edge just crossed, by its vertices (none at the start).
  int crossedFrom = 0, crossedTo = 0;
  // Every step enters another triangle or re-enters the model at a hull crossing: a walk longer
  // than that meets a triangle twice, which only a damaged file makes it do.
  const long maxSteps = static_cast<long>(m_reader->Header().triangles.count) + m_hullEdgeCount;
  for (long step = 0; step <= maxSteps; ++step) {
    int edge = -1;
    for (int k = 0; k < 3 && edge < 0; ++k) {
      const int from = m_indices[k], to = m_indices[(k + 1) % 3];
      if ((from == crossedFrom && to == crossedTo) || (from == crossedTo && to == crossedFrom)) continue;
      double t = 0.0;
      if (SegmentsCross(start, end, Plan(m_corners[k]), Plan(m_corners[(k + 1) % 3]), t) || t == 0.0) edge = k;
    }
    if (edge < 0) return FailAtCurrentTriangle();
    crossedFrom = m_indices[edge];
    crossedTo = m_indices[(edge + 1) % 3];
    const int neighbour = m_indices[3 + edge];
    if (neighbour == -1) {
      // The segment leaves the model: an odd number of hull crossings leaves the position outside;
      // otherwise it enters again at the farthest crossing.
      Crossing farthest;
      int count = 0;
      if (!CrossHull(first, second, farthest, count)) return FailAtCurrentTriangle();
      if (count == 0 || count % 2 == 1) return FailAtCurrentTriangle();
      if (!LoadTriangle(farthest.triangle)) return FailAtCurrentTriangle();
      crossedFrom = farthest.from;
      crossedTo = farthest.to;
    } else if (!LoadTriangle(neighbour)) {
      return FailAtCurrentTriangle();
    }
    if (Contains(first, second)) {
      StartAtCurrentTriangle();
      return true;
    }
  }
  return FailAtCurrentTriangle();
}

bool CGXRCutFill::Evaluate(const CLocation& position, int mode, double offset, bool squareToSurface, double& value) {
  value = kNoAnswer;
  if (!m_ready || !m_reader || m_reader->Header().triangles.count <= 0) return false;
  const TinFileHeader& h = m_reader->Header();
  // Written so that a position that is not a number lies outside.
  if (!(h.minFirst <= position.x && position.x <= h.maxFirst && h.minSecond <= position.y &&
        position.y <= h.maxSecond))
    return false;
  const double first = position.x - h.centreFirst;
  const double second = position.y - h.centreSecond;
  if (!Contains(first, second) && !LocateTriangle(first, second)) return false;

  const CLocation& a = m_corners[0];
  CLocation normal(0.0, 0.0, 0.0);
  {
    const double ux = m_corners[1].x - a.x, uy = m_corners[1].y - a.y, uz = m_corners[1].z - a.z;
    const double vx = m_corners[2].x - a.x, vy = m_corners[2].y - a.y, vz = m_corners[2].z - a.z;
    normal = CLocation(uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx);
    if (normal.z < 0.0) normal = CLocation(-normal.x, -normal.y, -normal.z);
    const double length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    if (length > 0.0) normal = CLocation(normal.x / length, normal.y / length, normal.z / length);
  }
  const double surface = marvek::geometry::PlaneElevationFromPoints(CLocation(first, second, position.z), m_corners[0],
                                                                    m_corners[1], m_corners[2], mode, offset);
  if (!IsValidValue(surface) || !IsValidValue(position.z)) return false;
  const double difference = position.z - surface;
  value = squareToSurface && mode == 1 ? difference * normal.z : difference;
  return true;
}

bool CGXRCutFill::ElevationDifference(const CLocation& position, int mode, double offset, double& value) {
  return Evaluate(position, mode, offset, false, value);
}

bool CGXRCutFill::CutFillAt(const CLocation& position, int mode, double offset, double& value) {
  return Evaluate(position, mode, offset, true, value);
}

bool CGXRCutFill::GetOutline(CTriVertexArray& points) const {
  points.RemoveAll();
  if (!m_reader || !m_reader->IsLoaded()) return false;
  // The hull edges of each hull triangle, in the triangle's own order: the edge at a vertex that
  // touches no neighbour comes first from that vertex, then the one into it.
  std::vector<std::pair<int, int>> pairs;
  const int entries = m_reader->Header().hullTriangles.count;
  for (int i = 1; i <= entries; ++i) {
    int triangle = 0, t[6];
    if (!m_reader->GetBoundaryTriangle(i, triangle) || !m_reader->GetTriangle(triangle, t)) return false;
    const bool open[3] = {t[3] == -1, t[4] == -1, t[5] == -1};
    const int count = open[0] + open[1] + open[2];
    if (count == 2) {
      // Both hull edges meet at the vertex between them: the one leaving it, then the one arriving.
      const int vertex = !open[0] ? 2 : !open[1] ? 0 : 1;
      pairs.emplace_back(t[vertex], t[(vertex + 1) % 3]);
      pairs.emplace_back(t[(vertex + 2) % 3], t[vertex]);
      continue;
    }
    for (int k = 0; k < 3; ++k)
      if (open[k]) pairs.emplace_back(t[k], t[(k + 1) % 3]);
  }
  if (pairs.empty()) return false;
  // Chain: bring the pair that continues the current one next; stop at the first that none does.
  for (std::size_t i = 0; i + 1 < pairs.size(); ++i) {
    auto next = std::find_if(pairs.begin() + static_cast<std::ptrdiff_t>(i) + 1, pairs.end(),
                             [&](const std::pair<int, int>& p) { return p.first == pairs[i].second; });
    if (next == pairs.end()) break;
    std::rotate(pairs.begin() + static_cast<std::ptrdiff_t>(i) + 1, next, next + 1);
  }
  const TinFileHeader& h = m_reader->Header();
  const double scale = h.linearUnit == 2 ? kFootInMetres : 1.0;
  const auto emit = [&](int vertex) {
    CLocation p;
    if (!m_reader->GetVertex(vertex, p)) return false;
    points.Add(CTriVertex{(p.y + h.centreSecond) * scale, (p.x + h.centreFirst) * scale, p.z * scale});
    return true;
  };
  if (!emit(pairs.front().first)) return points.RemoveAll(), false;
  for (const auto& p : pairs)
    if (!emit(p.second)) return points.RemoveAll(), false;
  return true;
}
