#include "app/modes/map/PointTapIndex.h"

#include <algorithm>
#include <cmath>

#include "app/sitedata/records/PointRecord.h"

namespace {

// The tap test of a plain scan: a point a tolerance away along one axis is no nearer in plan.
bool IsNear(const CLocation& p, const CLocation& position, double tolerance) {
  if (std::fabs(p.x - position.x) >= tolerance || std::fabs(p.y - position.y) >= tolerance) return false;
  return Distance2D(p, position) < tolerance;
}

constexpr double kGridLimit = 1e9;  // metres from the origin; beyond it, coordinates stay off the grid

}  // namespace

void CPointTapIndex::Scan(const std::vector<CPointRecord*>& points, const CLocation& position, double tolerance,
                          std::vector<CPointRecord*>& out) {
  for (CPointRecord* point : points)
    if (IsNear(point->GetPosition(), position, tolerance)) out.push_back(point);
}

bool CPointTapIndex::OnGrid(double value) { return std::isfinite(value) && std::fabs(value) <= kGridLimit; }

CPointTapIndex::CPointTapIndex(std::vector<CPointRecord*> points) : m_points(std::move(points)) {
  double left = 0.0, right = 0.0, bottom = 0.0, top = 0.0;
  std::size_t onGrid = 0;
  for (const CPointRecord* point : m_points) {
    const CLocation& p = point->GetPosition();
    if (!OnGrid(p.x) || !OnGrid(p.y)) continue;
    if (onGrid++ == 0) {
      left = right = p.x;
      bottom = top = p.y;
    }
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    bottom = std::min(bottom, p.y);
    top = std::max(top, p.y);
  }
  if (onGrid > 0) {
    // About two points a cell over the box, and no more cells than twice the points along its
    // longer side, so a flat box stays small.
    const double width = right - left, height = top - bottom;
    const double longer = std::max(width, height);
    m_cell = std::max({std::sqrt(width * height * 2.0 / static_cast<double>(onGrid)),
                       longer / static_cast<double>(2 * onGrid), 1e-3});
    m_x0 = left;
    m_y0 = bottom;
    m_columns = static_cast<std::int64_t>(width / m_cell) + 1;
    m_rows = static_cast<std::int64_t>(height / m_cell) + 1;
  }
  // Counting sort of the points into their cells, keeping list order within each.
  std::vector<std::int64_t> cellOf(m_points.size(), -1);
  m_cellStart.assign(static_cast<std::size_t>(m_columns * m_rows) + 1, 0);
  for (std::size_t k = 0; k < m_points.size(); ++k) {
    const CLocation& p = m_points[k]->GetPosition();
    if (!OnGrid(p.x) || !OnGrid(p.y)) {
      m_aside.push_back(static_cast<std::uint32_t>(k));
      continue;
    }
    const std::int64_t i = std::clamp<std::int64_t>(static_cast<std::int64_t>((p.x - m_x0) / m_cell), 0, m_columns - 1);
    const std::int64_t j = std::clamp<std::int64_t>(static_cast<std::int64_t>((p.y - m_y0) / m_cell), 0, m_rows - 1);
    cellOf[k] = j * m_columns + i;
    ++m_cellStart[static_cast<std::size_t>(cellOf[k]) + 1];
  }
  for (std::size_t c = 1; c < m_cellStart.size(); ++c) m_cellStart[c] += m_cellStart[c - 1];
  m_entries.resize(m_cellStart.back());
  std::vector<std::uint32_t> next(m_cellStart.begin(), m_cellStart.end() - 1);
  for (std::size_t k = 0; k < m_points.size(); ++k)
    if (cellOf[k] >= 0) m_entries[next[static_cast<std::size_t>(cellOf[k])]++] = static_cast<std::uint32_t>(k);
}

void CPointTapIndex::CollectNear(const CLocation& position, double tolerance, std::vector<CPointRecord*>& out) const {
  if (!(tolerance > 0.0)) return;  // nothing is nearer than 0 (nor than NaN)
  std::vector<std::uint32_t> found;
  const auto test = [&](std::uint32_t k) {
    if (IsNear(m_points[k]->GetPosition(), position, tolerance)) found.push_back(k);
  };
  const bool gridded = OnGrid(position.x) && OnGrid(position.y) && std::isfinite(tolerance) &&
                       tolerance < kGridLimit && m_columns > 0;
  if (!gridded) {
    // A null tap or a tolerance as wide as the world: the plain scan.
    for (std::uint32_t k = 0; k < m_points.size(); ++k) test(k);
  } else {
    // The cells under the square about the position, one more each side against rounding.
    const auto cellRange = [&](double low, double high, double origin, std::int64_t count, std::int64_t& first,
                               std::int64_t& last) {
      first = static_cast<std::int64_t>(std::floor((low - origin) / m_cell)) - 1;
      last = static_cast<std::int64_t>(std::floor((high - origin) / m_cell)) + 1;
      first = std::max<std::int64_t>(first, 0);
      last = std::min<std::int64_t>(last, count - 1);
    };
    std::int64_t i0, i1, j0, j1;
    cellRange(position.x - tolerance, position.x + tolerance, m_x0, m_columns, i0, i1);
    cellRange(position.y - tolerance, position.y + tolerance, m_y0, m_rows, j0, j1);
    // The cells of one row from i0 to i1 are one run of the entries.
    for (std::int64_t j = j0; i0 <= i1 && j <= j1; ++j) {
      const std::size_t row = static_cast<std::size_t>(j * m_columns);
      const std::uint32_t end = m_cellStart[row + static_cast<std::size_t>(i1) + 1];
      for (std::uint32_t e = m_cellStart[row + static_cast<std::size_t>(i0)]; e < end; ++e) test(m_entries[e]);
    }
    for (std::uint32_t k : m_aside) test(k);
    std::sort(found.begin(), found.end());
  }
  for (std::uint32_t k : found) out.push_back(m_points[k]);
}
