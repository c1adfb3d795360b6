/*
 * Sorts points into a sparse two-level grid, column by x and then cell by y, so that the points
 * near a position are found without walking the whole store. Build gathers the points with a valid
 * position, sizes the grid from their extent and inserts them one by one. Insert, Remove and
 * GetCellPoints all derive the cell from the same origin and cell size, so these must not change
 * while entries exist. The grid holds plain pointers and never deletes a point.
 */
#include "app/sitedata/records/SpatialIndex.h"

#include <algorithm>
#include <cmath>

#include "app/sitedata/records/PointNames.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/records/RecordOwner.h"

namespace {

// Grid indexes stay well inside 64 bits whatever the coordinates.
constexpr double kIndexLimit = 4.0e18;

// Rounds down, so offsets below the origin get negative indexes: -5 with size 20 gives -1, not 0.
// The clamp comes before the cast because converting a double outside the int64_t range is
// undefined.
int64_t GridIndex(double offset, double size) {
  const double index = std::floor(offset / size);
  return static_cast<int64_t>(std::clamp(index, -kIndexLimit, kIndexLimit));
}

}  // namespace

CSpatialPointList::CSpatialPointList() { ComputeCellSize(); }

// With the default sizing, 100 points give 1 column and 10 rows over 200 by 200, so cells are 200
// wide and 20 high. The lower limits of 1 keep the size above zero when all points share an x or
// y, since GridIndex divides by it.
void CSpatialPointList::ComputeCellSize() {
  const double columns = std::ceil(static_cast<double>(m_sizingCount) / m_pointsPerColumn);
  const double rows = std::ceil(static_cast<double>(m_pointsPerColumn) / m_pointsPerCell);
  m_cellWidth = std::max(1.0, std::ceil((m_xMax - m_xMin) / std::max(1.0, columns)));
  m_cellHeight = std::max(1.0, std::ceil((m_yMax - m_yMin) / std::max(1.0, rows)));
}

int64_t CSpatialPointList::ColumnIndex(double x) const { return GridIndex(x - m_xMin, m_cellWidth); }
int64_t CSpatialPointList::RowIndex(double y) const { return GridIndex(y - m_yMin, m_cellHeight); }

void CSpatialPointList::Free() {
  m_columns.clear();
  m_entries = 0;
}

void CSpatialPointList::Build(const CRecordDatabase& records) {
  Free();
  std::vector<CPointRecord*> points;
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  for (RecordIterator position = records.GetHeadPosition(kRecordPoint); position.HasNext();) {
    auto* point = static_cast<CPointRecord*>(records.GetNext(position));
    const CLocation& p = point->GetPosition();
    if (!p.IsValid()) continue;
    if (points.empty()) {
      xMin = xMax = p.x;
      yMin = yMax = p.y;
    } else {
      xMin = std::min(xMin, p.x);
      xMax = std::max(xMax, p.x);
      yMin = std::min(yMin, p.y);
      yMax = std::max(yMax, p.y);
    }
    points.push_back(point);
  }
  if (points.empty()) return;
  // A single point has no extent to size from, so the earlier bounds stay; it may lie outside
  // them, as the maps accept any index.
  if (points.size() > 1) {
    m_sizingCount = static_cast<int>(points.size());
    m_xMin = xMin;
    m_xMax = xMax;
    m_yMin = yMin;
    m_yMax = yMax;
  }
  // The cell size has to be final before the first Insert, or later lookups would compute other
  // indexes than those stored.
  ComputeCellSize();
  for (CPointRecord* point : points) Insert(point);
}

bool CSpatialPointList::Insert(CPointRecord* point) {
  const CLocation& p = point->GetPosition();
  if (!p.IsValid()) return false;
  ++m_entries;
  Cell& cell = m_columns[ColumnIndex(p.x)][RowIndex(p.y)];
  cell.emplace_hint(cell.upper_bound(p.y), p.y, point);
  return true;
}

// Call this before the point's position or name changes, because the cell comes from the current
// position and the entry is matched by name, not by pointer.
bool CSpatialPointList::Remove(CPointRecord* point) {
  const CLocation& p = point->GetPosition();
  if (!p.IsValid()) return false;
  auto column = m_columns.find(ColumnIndex(p.x));
  if (column == m_columns.end()) return false;
  auto cell = column->second.find(RowIndex(p.y));
  if (cell == column->second.end()) return false;
  auto matches = [point](const Cell::value_type& e) {
    return CompareNamesNatural(e.second->GetPointName(), point->GetPointName()) == 0;
  };
  // The entry sits under the point's y; look there first, then through the whole cell.
  auto range = cell->second.equal_range(p.y);
  auto entry = std::find_if(range.first, range.second, matches);
  if (entry == range.second) entry = std::find_if(cell->second.begin(), cell->second.end(), matches);
  if (entry == cell->second.end()) return false;
  cell->second.erase(entry);
  --m_entries;
  if (cell->second.empty()) {
    column->second.erase(cell);
    if (column->second.empty()) m_columns.erase(column);
  }
  return true;
}

int CSpatialPointList::GetCellCount() const {
  std::size_t count = 0;
  for (const auto& column : m_columns) count += column.second.size();
  return static_cast<int>(count);
}

std::vector<CPointRecord*> CSpatialPointList::GetCellPoints(double x, double y) const {
  std::vector<CPointRecord*> points;
  auto column = m_columns.find(ColumnIndex(x));
  if (column == m_columns.end()) return points;
  auto cell = column->second.find(RowIndex(y));
  if (cell == column->second.end()) return points;
  for (const auto& entry : cell->second) points.push_back(entry.second);
  return points;
}

CMappingDatabase::CMappingDatabase(CRecordOwner* owner) : m_owner(owner) {}

void CMappingDatabase::BuildIndex() {
  if (m_owner != nullptr) {
    m_points.Build(m_owner->GetRecordDatabase());
  } else {
    m_points.Free();
  }
  // Also set without an owner, where the index counts as built but is empty.
  m_built = true;
}

void CMappingDatabase::InsertRecord(CRecord* record) {
  if (record != nullptr && record->GetKind() == kRecordPoint) m_points.Insert(static_cast<CPointRecord*>(record));
}

bool CMappingDatabase::RemoveRecord(CRecord* record) {
  if (record == nullptr || record->GetKind() != kRecordPoint) return false;
  return m_points.Remove(static_cast<CPointRecord*>(record));
}
