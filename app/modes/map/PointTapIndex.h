#pragma once
// A grid over a list of points, for the map's tap search: the points of the list within a
// tolerance of a position, in list order, exactly as a plain scan of the list finds them.
//
// The index keeps the list as it was given and each point's cell; it is valid while no point of
// the list moves or goes away, which its owner tells by the version of the lists (CFSMap). Cells
// are square, sized for about two points each over the box of the points with set coordinates;
// points with a null or far-off coordinate are kept aside and tested on every query, so the
// answer never depends on the grid.

#include <cstdint>
#include <vector>

#include "app/foundation/values/Location.h"

class CPointRecord;

class CPointTapIndex {
 public:
  CPointTapIndex() = default;
  // Indexes `points` (their positions now) in that order.
  explicit CPointTapIndex(std::vector<CPointRecord*> points);

  // Appends to `out` the points closer than `tolerance` (metres, plan) to `position`: those whose
  // distance in x and in y is under the tolerance and whose plan distance is, in list order.
  void CollectNear(const CLocation& position, double tolerance, std::vector<CPointRecord*>& out) const;

  // The same answer from a plain scan of `points`.
  static void Scan(const std::vector<CPointRecord*>& points, const CLocation& position, double tolerance,
                   std::vector<CPointRecord*>& out);

  std::size_t size() const { return m_points.size(); }

 private:
  // Whether a coordinate lies where the grid can hold it (set, finite, within 1e9 m).
  static bool OnGrid(double value);

  std::vector<CPointRecord*> m_points;
  // Points off the grid (by their index in m_points, increasing).
  std::vector<std::uint32_t> m_aside;
  // The grid: cell (i, j) holds m_entries[m_cellStart[j * m_columns + i] ... m_cellStart[... + 1]),
  // indexes into m_points, increasing.
  std::vector<std::uint32_t> m_cellStart;
  std::vector<std::uint32_t> m_entries;
  double m_x0 = 0.0, m_y0 = 0.0, m_cell = 1.0;
  std::int64_t m_columns = 0, m_rows = 0;
};
