#include "app/modes/map/DxfDrawIndex.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// About this many entities a cell, and at most this many cells an entity before it is wide.
constexpr double kEntitiesPerCell = 4.0;
constexpr long kMaxCellsPerEntity = 16;
constexpr int kMaxCellsPerAxis = 2048;

bool IsFiniteBox(const Extents2D& box) {
  return std::isfinite(box.left) && std::isfinite(box.right) && std::isfinite(box.top) && std::isfinite(box.bottom);
}

// Cells along an axis of `extent` out of `cells` in all for a box of `extent` by `other`.
int CellsAlong(double extent, double other, double cells) {
  if (extent <= 0.0) return 1;
  const double n = other > 0.0 ? std::sqrt(cells * extent / other) : cells;
  return static_cast<int>(std::clamp(std::round(n), 1.0, static_cast<double>(kMaxCellsPerAxis)));
}

}  // namespace

CDxfDrawIndex::CDxfDrawIndex(const CDxfBlock& block) : m_size(block.m_entities.size()) {
  const auto& entities = block.m_entities;
  // Boxes are held only for entities that cannot give theirs cheaply, and a place for each
  // entity only when some are.
  if (std::any_of(entities.begin(), entities.end(), [](const DxfEntityPtr& e) { return !Asked(*e); }))
    m_slots.resize(entities.size(), kAsked);
  std::size_t boxed = 0;
  for (std::size_t i = 0; i < entities.size(); ++i) {
    const CDxfEntity& entity = *entities[i];
    const Extents2D box = BoxOf(entity);
    if (!Asked(entity)) {
      m_slots[i] = static_cast<std::uint32_t>(m_boxes.size());
      m_boxes.push_back(box);
    }
    if (box.IsEmpty()) continue;
    if (!IsFiniteBox(box)) continue;
    m_total.AddPoint(box.left, box.top);
    m_total.AddPoint(box.right, box.bottom);
    ++boxed;
  }
  if (boxed == 0) return;

  const double width = m_total.right - m_total.left, height = m_total.top - m_total.bottom;
  const double cells = std::max(1.0, static_cast<double>(boxed) / kEntitiesPerCell);
  m_columns = CellsAlong(width, height, cells);
  m_rows = height > 0.0 ? std::clamp(static_cast<int>(std::round(cells / m_columns)), 1, kMaxCellsPerAxis) : 1;
  m_x0 = m_total.left;
  m_y0 = m_total.bottom;
  m_cellWidth = width > 0.0 ? width / m_columns : 1.0;
  m_cellHeight = height > 0.0 ? height / m_rows : 1.0;

  // The cells of entity i; false when it lies in none (no box, or wide).
  struct Span {
    int c0, c1, r0, r1;
  };
  const auto spanOf = [&](std::size_t i, Span& span, bool& wide) {
    wide = false;
    const Extents2D box = Box(i, *entities[i]);
    if (box.IsEmpty()) return false;
    if (!IsFiniteBox(box)) {
      wide = true;
      return false;
    }
    span = {Column(box.left), Column(box.right), Row(box.bottom), Row(box.top)};
    wide = static_cast<long>(span.c1 - span.c0 + 1) * (span.r1 - span.r0 + 1) > kMaxCellsPerEntity;
    return !wide;
  };
  // Two passes over the same spans: count the entries of every cell, then fill them in entity
  // order.
  const std::size_t cellCount = static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows);
  m_cellStart.assign(cellCount + 1, 0);
  Span span{};
  bool wide = false;
  for (std::size_t i = 0; i < entities.size(); ++i) {
    if (!spanOf(i, span, wide)) {
      if (wide) m_wide.push_back(static_cast<std::uint32_t>(i));
      continue;
    }
    for (int r = span.r0; r <= span.r1; ++r)
      for (int c = span.c0; c <= span.c1; ++c) ++m_cellStart[static_cast<std::size_t>(r) * m_columns + c + 1];
  }
  for (std::size_t k = 0; k < cellCount; ++k) m_cellStart[k + 1] += m_cellStart[k];
  m_cellEntities.resize(m_cellStart[cellCount]);
  std::vector<std::uint32_t> next(m_cellStart.begin(), m_cellStart.end() - 1);
  for (std::size_t i = 0; i < entities.size(); ++i) {
    if (!spanOf(i, span, wide)) continue;
    for (int r = span.r0; r <= span.r1; ++r)
      for (int c = span.c0; c <= span.c1; ++c)
        m_cellEntities[next[static_cast<std::size_t>(r) * m_columns + c]++] = static_cast<std::uint32_t>(i);
  }
}

const CDxfDrawIndex& CDxfDrawIndex::Of(const CDxfBlock& block) {
  auto* index = dynamic_cast<const CDxfDrawIndex*>(block.GetCache());
  if (index != nullptr && index->Size() == block.m_entities.size()) return *index;
  auto built = std::make_unique<CDxfDrawIndex>(block);
  index = built.get();
  block.SetCache(std::move(built));
  return *index;
}

bool CDxfDrawIndex::Query(const Extents2D& view, std::vector<std::uint32_t>& out) const {
  if (m_columns == 0) {  // no finite box: only the wide entities can show
    out = m_wide;
    return true;
  }
  if (view.left <= m_total.left && view.right >= m_total.right && view.bottom <= m_total.bottom &&
      view.top >= m_total.top && m_wide.empty())
    return false;
  out.clear();
  const bool meets = !view.IsEmpty() && view.left <= m_total.right && view.right >= m_total.left &&
                     view.bottom <= m_total.top && view.top >= m_total.bottom;
  if (meets) {
    const int c0 = Column(view.left), c1 = Column(view.right), r0 = Row(view.bottom), r1 = Row(view.top);
    for (int r = r0; r <= r1; ++r) {
      const std::size_t first = static_cast<std::size_t>(r) * m_columns;
      out.insert(out.end(), m_cellEntities.begin() + m_cellStart[first + c0],
                 m_cellEntities.begin() + m_cellStart[first + c1 + 1]);
    }
  }
  out.insert(out.end(), m_wide.begin(), m_wide.end());
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return true;
}
