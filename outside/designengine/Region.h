#pragma once
// Closed outlines in the plane (no triangulation library here): the point-in-region answers the
// networks, isopachs and merges share.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

namespace marvek::designengine {

class Context;

// A closed outline with its edges bucketed by rows of y, for quick point-in-region answers by the
// non-zero winding rule; a point within `near` of an edge is on it (and counts as inside).
class Outline {
 public:
  explicit Outline(const std::vector<std::array<double, 2>>& ring) {
    double magnitude = 1;
    for (const auto& p : ring) magnitude = std::max({magnitude, std::fabs(p[0]), std::fabs(p[1])});
    m_near = 1e-9 * magnitude;
    for (std::size_t i = 1; i < ring.size(); ++i) m_edges.push_back({ring[i - 1][0], ring[i - 1][1], ring[i][0], ring[i][1]});
    m_minY = m_maxY = ring[0][1];
    for (const auto& p : ring) m_minY = std::min(m_minY, p[1]), m_maxY = std::max(m_maxY, p[1]);
    const std::size_t rows = std::max<std::size_t>(1, m_edges.size());
    m_rowHeight = (m_maxY - m_minY) / rows;
    m_rows.resize(rows);
    for (std::size_t e = 0; e < m_edges.size(); ++e) {
      const auto& edge = m_edges[e];
      const std::size_t first = Row(std::min(edge[1], edge[3]) - m_near), last = Row(std::max(edge[1], edge[3]) + m_near);
      for (std::size_t r = first; r <= last; ++r) m_rows[r].push_back(static_cast<int>(e));
    }
  }

  // 1 inside, 0 on the outline, -1 outside.
  int Locate(double x, double y) const {
    if (y < m_minY - m_near || y > m_maxY + m_near) return -1;
    int winding = 0;
    for (int e : m_rows[Row(y)]) {
      const auto& edge = m_edges[e];
      const double ax = edge[0], ay = edge[1], bx = edge[2], by = edge[3];
      const double ex = bx - ax, ey = by - ay, squared = ex * ex + ey * ey;
      const double t = squared > 0 ? std::clamp(((x - ax) * ex + (y - ay) * ey) / squared, 0.0, 1.0) : 0;
      if (std::hypot(x - ax - t * ex, y - ay - t * ey) <= m_near) return 0;
      const double side = ex * (y - ay) - ey * (x - ax);
      if (ay <= y) {
        if (by > y && side > 0) ++winding;
      } else if (by <= y && side < 0) {
        --winding;
      }
    }
    return winding != 0 ? 1 : -1;
  }

 const std::vector<std::array<double, 4>>& Edges() const { return m_edges; }
  double Near() const { return m_near; }

 private:
  std::size_t Row(double y) const {
    if (!(m_rowHeight > 0)) return 0;
    const double r = std::floor((y - m_minY) / m_rowHeight);
    return static_cast<std::size_t>(std::clamp(r, 0.0, static_cast<double>(m_rows.size() - 1)));
  }
  std::vector<std::array<double, 4>> m_edges;  // from x, from y, to x, to y
  std::vector<std::vector<int>> m_rows;
  double m_minY = 0, m_maxY = 0, m_rowHeight = 0, m_near = 0;
};

// The layer's boundary: its first closed kind 0 polyline that is no engine polyline's record.
std::optional<Outline> BoundaryOf(const Context& context, int layer);
// A kind 0 polyline record as an outline, closed when its last vertex is not its first; nothing
// for another record or one of fewer than three distinct vertices.
std::optional<Outline> OutlineOfRecord(const Context& context, int record);

}  // namespace marvek::designengine
