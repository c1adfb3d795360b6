#pragma once
// The map's index of a drawing's top-level entities by their boxes: which entities a view may
// meet, in list order, without asking every entity for its extents on every redraw. Built on
// first use and kept with the drawing's model space (CDxfBlock::SetCache); adding an entity
// drops it, and an index whose entity count no longer matches is built again.
//
// The boxes are the entities' own extents (GetExtents without a block transform, taken into an
// empty box), so a view that tests the box decides exactly as one that asks the entity. Those of
// polylines (which keep their box) and points are asked of the entity when wanted; the others are
// held.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/formats/dxf/DxfModel.h"
#include "app/foundation/values/Extents2D.h"

class CDxfDrawIndex : public CDxfBlockCache {
 public:
  explicit CDxfDrawIndex(const CDxfBlock& block);

  // The index kept with `block`, built now when it has none or its entity count changed.
  static const CDxfDrawIndex& Of(const CDxfBlock& block);

  std::size_t Size() const { return m_size; }
  // The box of entity `i` of the block, `entity`; empty when the entity has no extents.
  Extents2D Box(std::size_t i, const CDxfEntity& entity) const {
    return m_slots.empty() || m_slots[i] == kAsked ? BoxOf(entity) : m_boxes[m_slots[i]];
  }
  // Fills `out` with the indexes, ascending, of every entity whose box may meet `view` (more
  // may come, none that meets it is left out). False, `out` untouched, when the view takes in
  // the boxes of all of them: the caller walks the whole list then.
  bool Query(const Extents2D& view, std::vector<std::uint32_t>& out) const;

 private:
  // A box coordinate's cell: monotonic in the coordinate, so boxes that meet have cell ranges
  // that meet.
  int Column(double x) const {
    const double t = std::floor((x - m_x0) / m_cellWidth);
    return static_cast<int>(std::clamp(t, 0.0, static_cast<double>(m_columns - 1)));
  }
  int Row(double y) const {
    const double t = std::floor((y - m_y0) / m_cellHeight);
    return static_cast<int>(std::clamp(t, 0.0, static_cast<double>(m_rows - 1)));
  }

  static constexpr std::uint32_t kAsked = 0xFFFFFFFF;
  // Whether an entity's box is asked of it (cheap to give) rather than held.
  static bool Asked(const CDxfEntity& entity) {
    const int type = entity.GetType();
    return type == kDxfPolyline || type == kDxfPoint;
  }
  static Extents2D BoxOf(const CDxfEntity& entity) {
    Extents2D box;
    if (!entity.GetExtents(box, nullptr)) box.SetEmpty();
    return box;
  }

  std::size_t m_size = 0;               // the block's entities
  std::vector<std::uint32_t> m_slots;  // each entity's box in m_boxes, or kAsked; empty when all are asked
  std::vector<Extents2D> m_boxes;
  Extents2D m_total;  // of the boxes that lie in the grid
  double m_x0 = 0.0, m_y0 = 0.0, m_cellWidth = 1.0, m_cellHeight = 1.0;
  int m_columns = 0, m_rows = 0;
  // Cell (column, row) lists the entities m_cellStart[k] .. m_cellStart[k + 1] - 1 of
  // m_cellEntities, k = row * m_columns + column, ascending.
  std::vector<std::uint32_t> m_cellStart;
  std::vector<std::uint32_t> m_cellEntities;
  // Entities whose boxes would cover many cells, or have no finite box, ascending: every query
  // returns them.
  std::vector<std::uint32_t> m_wide;
};
