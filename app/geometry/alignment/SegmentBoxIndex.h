#pragma once
// A grid over the boxes of a line's horizontal segments, for finding the segments nearest a
// point without measuring every segment: each box holds its segment whole (a line's two ends, an
// arc's ends and tangent intersection or its circle, a spiral's ends and tangent intersection),
// so a segment's offset from a point and the distance to its ends are never smaller than the
// distance to its box.

#include <cstdint>
#include <functional>
#include <vector>

#include "app/foundation/values/Location.h"

class CPolyRecord;

class CSegmentBoxIndex {
 public:
  // Indexes the segments of `line` (by their index in the line). An empty line gives an empty
  // index.
  void Build(const CPolyRecord& line);
  void Clear();
  bool IsEmpty() const noexcept { return m_count == 0; }

  // Visits segments in rings of cells growing around `point`, each segment once, and stops when
  // the ring lies farther than the distance `visit` returns (the nearest answer found so far;
  // return a negative value for "none yet"). Every segment whose box lies within that distance
  // is visited.
  void Search(const CLocation& point, const std::function<double(int)>& visit) const;

 private:
  struct Box {
    double minX, minY, maxX, maxY;
  };
  int CellX(double x) const;
  int CellY(double y) const;

  int m_count = 0;
  double m_originX = 0.0;
  double m_originY = 0.0;
  double m_cell = 1.0;
  int m_columns = 0;
  int m_rows = 0;
  std::vector<std::vector<int>> m_cells;
  // Per-search marks of the segments visited (queries run on one thread at a time).
  mutable std::vector<std::uint32_t> m_marks;
  mutable std::uint32_t m_search = 0;
};
