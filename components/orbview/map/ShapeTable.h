#pragma once
// The reader of the globe's shape tables: flat lists of signed 16-bit values, the shape count
// first, then per shape its vertex count n and n vertices as x, y, z of the unit vector times
// 30000 (components/orbview/data/MapTables.h holds the tables themselves).
//
// A table with a count of 0 or less holds nothing. Malformed tables end early rather than read
// past their values: a negative vertex count, or a record running past the table's end, ends the
// table. In a polyline table a record of one vertex is skipped by four values and a record of
// none by one; neither draws.

#include <cstddef>
#include <cstdint>

#include "components/orbview/projection/Projection.h"

namespace marvek::orbview {

// The double nearest 1/30000, by which every stored component is multiplied.
inline constexpr double kVertexScale = 1.0 / 30000.0;

// One shape: its vertex count and where its vertices start.
struct ShapeRecord {
  const std::int16_t* vertices = nullptr;
  int count = 0;

  UnitVector Vertex(int k) const {
    const std::int16_t* v = vertices + 3 * k;
    return {v[0] * kVertexScale, v[1] * kVertexScale, v[2] * kVertexScale};
  }
};

class ShapeTable {
 public:
  ShapeTable(const std::int16_t* values, std::size_t count) : values_(values), count_(count) {}

  // Calls visit(ShapeRecord) for each ring of a polygon table, in stored order.
  template <class Visit>
  void ForEachPolygon(Visit&& visit) const {
    Walk(false, visit);
  }
  // Calls visit(ShapeRecord) for each line of at least two vertices of a polyline table.
  template <class Visit>
  void ForEachPolyline(Visit&& visit) const {
    Walk(true, visit);
  }

 private:
  template <class Visit>
  void Walk(bool polylines, Visit& visit) const {
    if (count_ == 0) return;
    const long long shapes = values_[0];
    std::size_t at = 1;
    for (long long i = 0; i < shapes && at < count_; ++i) {
      const int n = values_[at];
      if (n < 0) return;
      if (polylines && n <= 1) {
        at += n == 0 ? 1 : 4;
        continue;
      }
      const std::size_t length = 1 + 3 * static_cast<std::size_t>(n);
      if (length > count_ - at) return;
      visit(ShapeRecord{values_ + at + 1, n});
      at += length;
    }
  }

  const std::int16_t* values_;
  std::size_t count_;
};

}  // namespace marvek::orbview
