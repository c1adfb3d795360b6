/*
 * Sorts the segments of a line into a grid of square cells and finds those near a point by walking
 * outward from the point's cell. Build boxes the segments, sizes the grid from their common box
 * and enters each index in the cells its box touches; Search hands the indexes to the caller's
 * function ring by ring until the distance it returns rules out the rest. The grid keeps indexes
 * and no geometry, so a changed line needs a new Build.
 */
#include "app/geometry/alignment/SegmentBoxIndex.h"

#include <algorithm>
#include <cmath>

#include "app/foundation/values/Angles.h"
#include "app/segments/ArcSegment.h"
#include "app/segments/SpiralSegment.h"
#include "app/sitedata/records/PolyRecord.h"

namespace {

// Starts inside out, so the first point added sets all four limits.
struct Bounds {
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  void Add(const CLocation& p) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
};

Bounds SegmentBounds(const CSegment& segment) {
  Bounds b;
  b.Add(segment.GetStartPoint());
  b.Add(segment.GetEndPoint());
  if (segment.GetKind() == kSegmentArc) {
    const auto& arc = static_cast<const CArcSegment&>(segment);
    const double sweep = arc.GetSweepAngle();
    const CLocation& c = arc.GetCenter();
    const double r = arc.GetRadius();
    // Towards a half circle the tangents' intersection runs off to infinity; at 0.9 pi it is
    // already 6.4 radii from the centre, so wider arcs take the circle's box.
    if (sweep < 0.9 * kPi) {
      // The arc lies in the triangle of its ends and the tangents' intersection.
      CLocation mid = arc.GetStartPoint();
      // Half the sweep from the start is the arc's middle; pushed out to radius / cos(sweep / 2)
      // it becomes the intersection, 7.07 from the centre for a quarter turn of radius 5.
      RotateLocation(c, arc.IsCounterClockwise() ? sweep / 2.0 : -sweep / 2.0, mid);
      const double scale = 1.0 / std::cos(sweep / 2.0);
      b.Add(CLocation(c.x + (mid.x - c.x) * scale, c.y + (mid.y - c.y) * scale));
    } else {
      b.Add(CLocation(c.x - r, c.y - r));
      b.Add(CLocation(c.x + r, c.y + r));
    }
  } else if (segment.GetKind() == kSegmentSpiral) {
    b.Add(static_cast<const CSpiralSegment&>(segment).GetTangentIntersection());
  }
  return b;
}

}  // namespace

void CSegmentBoxIndex::Clear() {
  m_count = 0;
  m_cells.clear();
  m_marks.clear();
}

int CSegmentBoxIndex::CellX(double x) const {
  // Positions outside the grid fall into the border cells. Needs at least one column.
  return std::clamp(static_cast<int>(std::floor((x - m_originX) / m_cell)), 0, m_columns - 1);
}

int CSegmentBoxIndex::CellY(double y) const {
  return std::clamp(static_cast<int>(std::floor((y - m_originY) / m_cell)), 0, m_rows - 1);
}

void CSegmentBoxIndex::Build(const CPolyRecord& line) {
  Clear();
  const int count = line.GetSegmentCount();
  if (count == 0) return;
  std::vector<Bounds> boxes(static_cast<std::size_t>(count));
  Bounds all;
  for (int i = 0; i < count; ++i) {
    boxes[i] = SegmentBounds(*line.GetSegment(i));
    all.Add(CLocation(boxes[i].minX, boxes[i].minY));
    all.Add(CLocation(boxes[i].maxX, boxes[i].maxY));
  }
  if (!(all.maxX >= all.minX) || !(all.maxY >= all.minY) || !std::isfinite(all.maxX - all.minX) ||
      !std::isfinite(all.maxY - all.minY))
    return;  // unset coordinates: no index, callers measure every segment
  const double extent = std::max({all.maxX - all.minX, all.maxY - all.minY, 1.0});
  // For 10 segments over 100 by 30 the longer side gets 4 cells of 25, and the grid 5 by 2: the
  // extra column and row hold boxes ending exactly on the upper limit.
  m_cell = std::max(extent / std::ceil(std::sqrt(static_cast<double>(count))), 0.5);
  m_originX = all.minX;
  m_originY = all.minY;
  m_columns = static_cast<int>((all.maxX - all.minX) / m_cell) + 1;
  m_rows = static_cast<int>((all.maxY - all.minY) / m_cell) + 1;
  m_cells.assign(static_cast<std::size_t>(m_columns) * m_rows, {});
  for (int i = 0; i < count; ++i) {
    for (int y = CellY(boxes[i].minY); y <= CellY(boxes[i].maxY); ++y)
      for (int x = CellX(boxes[i].minX); x <= CellX(boxes[i].maxX); ++x)
        m_cells[static_cast<std::size_t>(y) * m_columns + x].push_back(i);
  }
  m_marks.assign(static_cast<std::size_t>(count), 0);
  // Set last, so an early return above leaves the index empty and Search visits nothing.
  m_count = count;
}

void CSegmentBoxIndex::Search(const CLocation& point, const std::function<double(int)>& visit) const {
  if (m_count == 0) return;
  // A new number makes old marks stale without clearing them. When it wraps to 0, the value of a
  // fresh mark, the marks are cleared.
  if (++m_search == 0) {
    std::fill(m_marks.begin(), m_marks.end(), 0);
    m_search = 1;
  }
  const int cx = CellX(point.x);
  const int cy = CellY(point.y);
  // How far the point lies outside the grid.
  const double outsideX = std::max({m_originX - point.x, point.x - (m_originX + m_columns * m_cell), 0.0});
  const double outsideY = std::max({m_originY - point.y, point.y - (m_originY + m_rows * m_cell), 0.0});
  const double outside = std::hypot(outsideX, outsideY);
  double nearest = -1.0;
  const int rings = std::max(m_columns, m_rows);
  for (int ring = 0; ring <= rings; ++ring) {
    // Cells of this ring lie at least this far from the point.
    const double bound = std::max(outside, (ring - 1) * m_cell);
    // The point may sit on its cell's edge, so ring n is at least n - 1 cells away. With cells of
    // 25 and a nearest of 40, ring 2 (25) is searched and ring 3 (50) ends the search.
    if (nearest >= 0.0 && bound > nearest) return;
    for (int y = cy - ring; y <= cy + ring; ++y) {
      if (y < 0 || y >= m_rows) continue;
      const bool edgeRow = y == cy - ring || y == cy + ring;
      // Rows between the top and bottom of the ring are visited at their two end columns; smaller
      // rings covered the inside.
      for (int x = cx - ring; x <= cx + ring; x += edgeRow ? 1 : 2 * ring) {
        if (x >= 0 && x < m_columns) {
          for (int segment : m_cells[static_cast<std::size_t>(y) * m_columns + x]) {
            if (m_marks[segment] == m_search) continue;
            m_marks[segment] = m_search;
            // Replaces the earlier answer, so `visit` must return the best distance so far, not
            // this segment's own.
            nearest = visit(segment);
          }
        }
        if (ring == 0) break;
      }
    }
  }
}
