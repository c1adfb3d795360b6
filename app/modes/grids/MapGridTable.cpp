/*
 * Keeps a rectangular grid of cells on a vertical plane and tracks how far a scan over it has
 * come. A build defines the plane, sizes the grid and allocates one run list per strip; the scan
 * then alternates between asking for the next cell, turning it into a world point and recording
 * the result. Measured, failed, target and closed cells are stored as sorted runs of positions,
 * with totals kept beside them. Public operations call one another while holding the table's lock,
 * so the same thread must be able to enter it again. A growable variant starts with one open strip
 * and opens more cells around each success.
 */
#include "app/modes/grids/MapGridTable.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/view/ViewTransform.h"
#include "app/shell/grid/GridParameters.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"

using marvek::CriticalSectionLock;

namespace {

// A leftover smaller than this fraction of a cell counts as rounding noise and does not earn a
// cell of its own.
constexpr double kCellCountTolerance = 0.0001;
// A starting capacity for the value map, not a limit on how many cells can hold a value.
constexpr std::size_t kValueBuckets = 1021;

}  // namespace

// ---- run lists ----

bool CMapGridRow::Add(int set, int position) {
  // Refusing a position already in the set keeps the count exact: callers raise their totals only
  // on true.
  if (position < 0 || position >= m_width || Test(set, position)) return false;
  auto& runs = m_runs[set];
  // Runs stay in ascending order, apart from each other and with a gap between neighbours. A new
  // position can therefore touch at most one run on each side.
  auto below = std::find_if(runs.begin(), runs.end(), [&](const MapGridRowSection& r) { return r.last == position - 1; });
  auto above = std::find_if(runs.begin(), runs.end(), [&](const MapGridRowSection& r) { return r.first == position + 1; });
  // The position fills the single gap between two runs, so they become one: adding 3 to 0-2 and
  // 4-6 leaves 0-6. The upper end is copied before the erase, which invalidates the iterator it is
  // read from.
  if (below != runs.end() && above != runs.end()) {
    below->last = above->last;
    runs.erase(above);
  } else if (above != runs.end()) {
    above->first = position;
  } else if (below != runs.end()) {
    below->last = position;
  } else {
    // With no run adjacent, the position becomes a run of its own, placed before the first run
    // that starts beyond it to keep the order Test relies on.
    auto at = std::find_if(runs.begin(), runs.end(), [&](const MapGridRowSection& r) { return r.first > position; });
    runs.insert(at, MapGridRowSection{position, position});
  }
  ++m_count[set];
  return true;
}

// Reports in added how many positions were new, because part of the prefix may be in the set
// already. With 2-3 present and last 4, positions 0, 1 and 4 are new, so added is 3. True means
// the range was acceptable, even when nothing was added.
bool CMapGridRow::AddPrefix(int set, int last, int& added) {
  added = 0;
  if (m_width < 1 || last < 0 || last >= m_width) return false;
  // An empty set takes the whole prefix as one run, which spares the search per position that the
  // loop below needs.
  if (m_runs[set].empty()) {
    m_runs[set].push_back(MapGridRowSection{0, last});
    m_count[set] += last + 1;
    added = last + 1;
    return true;
  }
  for (int p = 0; p <= last; ++p) {
    if (Add(set, p)) ++added;
  }
  return true;
}

bool CMapGridRow::Remove(int set, int position) {
  auto& runs = m_runs[set];
  auto run = std::find_if(runs.begin(), runs.end(),
                          [&](const MapGridRowSection& r) { return r.first <= position && position <= r.last; });
  if (run == runs.end()) return false;
  // A run of one position has to be erased; shrinking it would leave its first beyond its last.
  if (run->first == run->last) {
    runs.erase(run);
  } else if (run->first == position) {
    ++run->first;
  } else if (run->last == position) {
    --run->last;
  } else {
    // Removing from the middle splits the run: taking 3 out of 0-6 leaves 0-2 and 4-6. The upper
    // part is built while run->last still holds the old end, and inserted last because the
    // insertion may invalidate run.
    const MapGridRowSection upper{position + 1, run->last};
    run->last = position - 1;
    runs.insert(run + 1, upper);
  }
  --m_count[set];
  return true;
}

bool CMapGridRow::Test(int set, int position) const noexcept {
  for (const MapGridRowSection& r : m_runs[set]) {
    // Runs ascend, so once one starts beyond the position no later run can contain it.
    if (r.first > position) return false;
    if (position <= r.last) return true;
  }
  return false;
}

// Resets this strip's count alone. The table's total for the set is the caller's to correct, as
// ClearTargets does.
void CMapGridRow::ClearSet(int set) {
  m_runs[set].clear();
  m_count[set] = 0;
}

// ---- builder ----

int CMapGridTableBuilder::CellCount(double length, double size) noexcept {
  const double q = length / size;
  // Written as a negation so that a NaN from zero length over zero size also ends here, giving one
  // cell.
  if (!(q > 0.0)) return 1;
  if (!(q < static_cast<double>(INT_MAX))) return INT_MAX;  // refused by IsValid
  const double whole = std::floor(q);
  // Rounds up unless the excess is negligible: 10.00005 cells give 10, while 10.2 cells give 11. A
  // quotient that is itself below the tolerance gives 0, which IsValid refuses.
  if (q - whole < kCellCountTolerance) return static_cast<int>(whole);
  return static_cast<int>(std::ceil(q));
}

// Stretches the box to a whole number of cells. A positive size keeps the left or bottom side
// fixed and moves the opposite one, a negative size does the reverse. A width of 10 with cells of
// 3 gives 4 columns, and the right side moves to left + 12.
void CMapGridTableBuilder::Setup(const Extents2D& box, double sizeX, double sizeY) {
  extents = box;
  cellSizeX = sizeX;
  cellSizeY = sizeY;
  columns = CellCount(std::fabs(box.right - box.left), std::fabs(sizeX));
  rows = CellCount(std::fabs(box.top - box.bottom), std::fabs(sizeY));
  if (sizeX >= 0.0)
    extents.right = extents.left + columns * sizeX;
  else
    extents.left = extents.right + columns * sizeX;
  if (sizeY >= 0.0)
    extents.top = extents.bottom + rows * sizeY;
  else
    extents.bottom = extents.top + rows * sizeY;
}

// The product is formed in long long because it can exceed an int before it is compared: 50000 by
// 50000 cells is 2.5 billion and is refused. Later index arithmetic in int relies on this limit.
bool CMapGridTableBuilder::IsValid() const {
  CGridParameters grid;
  grid.extents = extents;
  grid.columnWidth = cellSizeX;
  grid.rowHeight = cellSizeY;
  if (!AreGridParametersValid(grid)) return false;
  // Cell indices are ints: a grid of more cells could not be numbered.
  return columns >= 1 && rows >= 1 && columns < INT_MAX && rows < INT_MAX &&
         static_cast<long long>(columns) * rows <= INT_MAX;
}

// ---- table ----

CMapGridTable::CMapGridTable(bool columnStrips) : m_columnStrips(columnStrips) {}

CMapGridTable::~CMapGridTable() = default;

// A dry run on a local plane: it needs a valid position, and sight lines to the third and fourth
// corners that meet the plane. The table's own state is not touched.
bool CMapGridTable::CanBuild(const MapGridCorners& corners, const CLocation& position) {
  if (!position.IsValid()) return false;
  CFSVProfilePlane plane;
  plane.Define(corners.points[0].location, corners.points[1].location, position);
  CLocation crossing;
  return plane.IntersectLine(corners.points[2].location, position, crossing) &&
         plane.IntersectLine(corners.points[3].location, position, crossing);
}

// The first two corners span the plane and give the horizontal extent. The other two count through
// the points where their sight lines from the position cross the plane, and these give the
// vertical extent.
bool CMapGridTable::CornerBox(const MapGridCorners& corners, const CLocation& position, double cellSizeX,
                              double cellSizeY, Extents2D& box) {
  CFSVProfilePlane plane;
  plane.Define(corners.points[0].location, corners.points[1].location, position);
  CLocation a, b, crossing3, crossing4, c3, c4;
  if (!plane.IsDefined() || !plane.IntersectLine(corners.points[2].location, position, crossing3) ||
      !plane.IntersectLine(corners.points[3].location, position, crossing4))
    return false;
  plane.WorldToPlane(corners.points[0].location, a);
  plane.WorldToPlane(corners.points[1].location, b);
  plane.WorldToPlane(crossing3, c3);
  plane.WorldToPlane(crossing4, c4);
  box.left = std::min(a.x, b.x);
  // One extra cell is added because a cell is represented by its near corner. For corners 10 apart
  // and cells of 2 the box is 12 wide, which makes 6 columns, and the last one starts exactly at
  // the far corner. The top is extended for the same reason.
  box.right = std::max(a.x, b.x) + cellSizeX;
  box.bottom = std::min(c3.y, c4.y);
  box.top = std::max(c3.y, c4.y) + cellSizeY;
  return true;
}

bool CMapGridTable::Build(const MapGridCorners& corners, const CLocation& position, double cellSizeX,
                          double cellSizeY) {
  CriticalSectionLock lock(m_lock);
  // Each build creates a new plane object instead of redefining the current one, so a pointer
  // obtained earlier from GetPlane keeps describing the geometry it was fetched for.
  ZtRefPtr<CFSVProfilePlane> plane(new CFSVProfilePlane());
  plane->Define(corners.points[0].location, corners.points[1].location, position);
  m_plane = plane;
  CLocation crossing3, crossing4;
  const bool crosses3 = plane->IntersectLine(corners.points[2].location, position, crossing3);
  const bool crosses4 = plane->IntersectLine(corners.points[3].location, position, crossing4);
  // The first two corners are kept as given. The last two are replaced by their crossings with the
  // plane, or by null coordinates where there is no crossing, so GetCorners does not return the
  // original reference points for them.
  m_corners.points[0] = corners.points[0];
  m_corners.points[1] = corners.points[1];
  m_corners.points[2] = CPointLocation(crosses3 ? crossing3 : CLocation(kNullValue, kNullValue), {}, {});
  m_corners.points[3] = CPointLocation(crosses4 ? crossing4 : CLocation(kNullValue, kNullValue), {}, {});
  Extents2D box;
  if (!CornerBox(corners, position, cellSizeX, cellSizeY, box)) {
    // Without the plane or the sight-line crossings there is no box to build.
    m_builder = CMapGridTableBuilder();
    Clear();
    return false;
  }
  m_builder.Setup(box, cellSizeX, cellSizeY);
  if (!AllocateStrips()) return false;
  // The origin and offset must be set after AllocateStrips, whose Clear resets them to zero.
  m_originX = m_builder.extents.left;
  m_originY = m_builder.extents.bottom;
  CLocation first;
  // The depth of the first corner relative to the plane becomes the depth of the grid's regular
  // cell points.
  m_acrossOffset = plane->WorldToPlane(corners.points[0].location, first) ? first.z : 0.0;
  return true;
}

// Creates one empty run list per strip from the sizes in m_builder, which must be set up
// beforehand; Clear leaves the builder alone. A refused grid leaves the table empty, and an empty
// table has no valid cells.
bool CMapGridTable::AllocateStrips() {
  CriticalSectionLock lock(m_lock);
  Clear();
  if (!m_builder.IsValid()) return false;
  const int strips = m_columnStrips ? m_builder.columns : m_builder.rows;
  const int width = m_columnStrips ? m_builder.rows : m_builder.columns;
  m_strips.assign(static_cast<std::size_t>(strips), CMapGridRow(width));
  m_values.reserve(kValueBuckets);
  return true;
}

void CMapGridTable::SetTargetMode(bool on) {
  CriticalSectionLock lock(m_lock);
  m_targetMode = on;
}

// Sets the result to null first, so a failed call does not leave an old point in it. The plane
// point comes through the virtual GetCellPlanePoint, which lets a derived table move the point to
// be measured while the cell keeps its index.
bool CMapGridTable::GetCellWorldPoint(int cell, CLocation& world) {
  CriticalSectionLock lock(m_lock);
  world = CLocation(kNullValue, kNullValue, kNullValue);
  if (!ValidCell(cell) || !m_plane) return false;
  int strip = 0, position = 0;
  Locate(cell, strip, position);
  CLocation plane;
  GetCellPlanePoint(strip, position, plane);
  return m_plane->PlaneToWorld(plane, world);
}

bool CMapGridTable::GetCellWorldPointAtDepth(int cell, const CLocation& point, CLocation& world) {
  CriticalSectionLock lock(m_lock);
  world = CLocation(kNullValue, kNullValue, kNullValue);
  if (!ValidCell(cell) || !m_plane) return false;
  int strip = 0, position = 0;
  Locate(cell, strip, position);
  CLocation plane, depth;
  GetCellPlanePoint(strip, position, plane);
  if (!m_plane->WorldToPlane(point, depth)) return false;
  // Just the depth is taken from the given point; the place within the plane remains that of the
  // cell.
  plane.z = depth.z;
  return m_plane->PlaneToWorld(plane, world);
}

bool CMapGridTable::GetCellPlanePoint(int strip, int position, CLocation& plane) {
  CriticalSectionLock lock(m_lock);
  plane = BasePlanePoint(strip, position);
  return true;
}

// Gives the corner from which the cell extends by its signed size, not its centre. With origin 5
// and a column width of 2, column 3 lies at x = 11.
CLocation CMapGridTable::BasePlanePoint(int strip, int position) const noexcept {
  int column = 0, row = 0;
  ColumnRow(strip, position, column, row);
  return CLocation(m_originX + column * m_builder.cellSizeX, m_originY + row * m_builder.cellSizeY, m_acrossOffset);
}

// The caller holds the lock. Passing -1 starts at cell 0, and the search does not wrap round; -1
// as the result means no candidate is left after the given cell.
int CMapGridTable::NormalNextCell(int after) {
  const int cells = GetCellCount();
  for (int cell = std::max(after + 1, 0); cell < cells; ++cell) {
    if (TestSet(kGridClosed, cell) || TestSet(kGridMeasured, cell) || TestSet(kGridFailed, cell)) continue;
    // A cell recorded with the value 0 is in neither the measured nor possibly the failed set, yet
    // it has been visited. Its entry in the value map keeps it from being offered again.
    if (m_values.count(cell) != 0) continue;
    return cell;
  }
  return -1;
}

int CMapGridTable::FindNextCell(int after) {
  CriticalSectionLock lock(m_lock);
  if (!m_targetMode) return NormalNextCell(after);
  if (m_total[kGridTarget] == 0) return -1;
  // Target mode walks the target runs instead of testing cells, and does not look at the measured
  // or closed state. With a width of 10 and a target run covering cells 23-25, a search after 23
  // starts at 24 in strip 2 and returns 24, the larger of the run's start and the starting cell.
  const int from = std::max(after + 1, 0);
  const int width = StripWidth();
  if (width <= 0) return -1;
  for (int strip = from / width; strip < StripCount(); ++strip) {
    const CMapGridRow& row = m_strips[static_cast<std::size_t>(strip)];
    if (row.GetCount(kGridTarget) == 0) continue;
    for (const MapGridRowSection& run : row.GetRuns(kGridTarget)) {
      const int lastIndex = Index(strip, run.last);
      if (lastIndex < from) continue;
      return std::max(Index(strip, run.first), from);
    }
  }
  return -1;
}

// The value and the success flag are independent. A value of 0 is stored but does not count as
// measured, and a non-zero value with success false puts the cell in both the measured and the
// failed set. Recording does not remove a target mark.
bool CMapGridTable::RecordCell(int cell, std::uint32_t value, bool success) {
  CriticalSectionLock lock(m_lock);
  if (!ValidCell(cell)) return false;
  if (value != 0)
    AddToSet(kGridMeasured, cell);
  else
    RemoveFromSet(kGridMeasured, cell);
  m_values[cell] = value;
  if (success)
    RemoveFromSet(kGridFailed, cell);
  else
    AddToSet(kGridFailed, cell);
  return true;
}

int CMapGridTable::CountRemaining(int current) {
  CriticalSectionLock lock(m_lock);
  // Recording leaves targets marked, so this figure drops only when targets are removed or
  // cleared.
  if (m_targetMode) return m_total[kGridTarget];
  const int cells = m_builder.columns * m_builder.rows;
  if (m_total[kGridClosed] == 0) return cells - current;
  const int width = StripWidth();
  const int currentStrip = current >= 0 && width > 0 ? current / width : -1;
  // Closed cells are subtracted for whole strips after the current one. With 3 strips of 10,
  // current cell 4 and 5 closed cells in the later strips, the result is 30 - 4 - 5 = 21.
  int closedAfter = 0;
  for (int strip = currentStrip + 1; strip < StripCount(); ++strip)
    closedAfter += m_strips[static_cast<std::size_t>(strip)].GetCount(kGridClosed);
  return cells - current - closedAfter;
}

void CMapGridTable::MarkTargetsInBox(const Extents2D& box) { MarkRange(box, false); }

// The flag decides whether closed cells inside the box become targets: the base table skips them,
// the growable one takes them and opens them in SetTargetMode.
void CMapGridTable::MarkRange(const Extents2D& box, bool closedToo) {
  CriticalSectionLock lock(m_lock);
  MapGridRange range;
  if (!BoxToCellRange(box, range)) return;
  for (int strip = range.firstStrip; strip <= range.lastStrip; ++strip) {
    for (int position = range.firstPosition; position <= range.lastPosition; ++position) {
      const int cell = Index(strip, position);
      if (!closedToo && TestSet(kGridClosed, cell)) continue;
      AddToSet(kGridTarget, cell);
    }
  }
}

// Drops cells, values and scan position and leaves target mode, but keeps the builder, the plane
// and the corners. AllocateStrips depends on the builder surviving.
void CMapGridTable::Clear() {
  CriticalSectionLock lock(m_lock);
  m_strips.clear();
  m_values.clear();
  m_currentCell = -1;
  m_targetMode = false;
  for (int& t : m_total) t = 0;
  m_originX = m_originY = 0.0;
  m_acrossOffset = 0.0;
}

// ---- geometry ----

int CMapGridTable::StripWidth() const noexcept { return m_columnStrips ? m_builder.rows : m_builder.columns; }

// The product fits in an int because AllocateStrips refuses larger grids. The test for empty
// strips matters after Clear, when the builder still holds its old counts.
bool CMapGridTable::ValidCell(int cell) const noexcept {
  return cell >= 0 && !m_strips.empty() && cell < StripCount() * StripWidth();
}

// Splits an index without checking its range: with a width of 10, cell 23 is position 3 of strip
// 2. The width test prevents a division by zero before a grid is set up.
void CMapGridTable::Locate(int cell, int& strip, int& position) const noexcept {
  const int width = StripWidth();
  strip = width > 0 ? cell / width : 0;
  position = width > 0 ? cell % width : 0;
}

void CMapGridTable::ColumnRow(int strip, int position, int& column, int& row) const noexcept {
  column = m_columnStrips ? strip : position;
  row = m_columnStrips ? position : strip;
}

// This getter and those below are the locking counterparts of the helpers used internally, where
// the lock is already held.
int CMapGridTable::GetStripCount() {
  CriticalSectionLock lock(m_lock);
  return StripCount();
}

int CMapGridTable::GetStripWidth() {
  CriticalSectionLock lock(m_lock);
  return StripWidth();
}

int CMapGridTable::GetColumnCount() {
  CriticalSectionLock lock(m_lock);
  return m_builder.columns;
}

int CMapGridTable::GetRowCount() {
  CriticalSectionLock lock(m_lock);
  return m_builder.rows;
}

int CMapGridTable::GetCellCount() {
  CriticalSectionLock lock(m_lock);
  // Testing the strips makes a cleared table report 0 cells, although GetColumnCount and
  // GetRowCount still return the builder's figures.
  return m_strips.empty() ? 0 : StripCount() * StripWidth();
}

bool CMapGridTable::IsValidCell(int cell) {
  CriticalSectionLock lock(m_lock);
  return ValidCell(cell);
}

Extents2D CMapGridTable::GetCellBox(int cell) {
  CriticalSectionLock lock(m_lock);
  int strip = 0, position = 0;
  Locate(cell, strip, position);
  return GetRangeBox(MapGridRange{strip, position, strip, position});
}

// Uses the regular corners rather than GetCellPlanePoint, so the box stays rectangular even where
// a derived table shifts a measuring point. One cell size is added to reach the far side of the
// last cell.
Extents2D CMapGridTable::GetRangeBox(const MapGridRange& range) {
  CriticalSectionLock lock(m_lock);
  const CLocation a = BasePlanePoint(range.firstStrip, range.firstPosition);
  const CLocation b = BasePlanePoint(range.lastStrip, range.lastPosition);
  Extents2D box;
  box.AddPoint(a.x, a.y);
  box.AddPoint(b.x + m_builder.cellSizeX, b.y + m_builder.cellSizeY);
  return box;
}

// Finds the cells a box touches, partly covered ones included. The start is rounded down and the
// exclusive end up: over a grid from 0 to 10 with cells of 1, a box from 2.5 to 4.2 gives 2 and 5,
// hence cells 2 to 4. The range is usable only when the result is true.
bool CMapGridTable::BoxToCellRange(const Extents2D& box, MapGridRange& range) {
  CriticalSectionLock lock(m_lock);
  if (box.IsEmpty()) return false;
  const Extents2D& grid = m_builder.extents;
  auto first = [](double side, double low, double high, double size, int count) {
    if (side <= low) return 0;
    if (side >= high) return count;
    return static_cast<int>(std::floor((side - low) / std::fabs(size)));
  };
  auto end = [](double side, double low, double high, double size, int count) {
    if (side <= low) return 0;
    if (side >= high) return count;
    return static_cast<int>(std::ceil((side - low) / std::fabs(size)));
  };
  int firstColumn = first(box.left, grid.left, grid.right, m_builder.cellSizeX, m_builder.columns);
  int endColumn = end(box.right, grid.left, grid.right, m_builder.cellSizeX, m_builder.columns);
  int firstRow = first(box.bottom, grid.bottom, grid.top, m_builder.cellSizeY, m_builder.rows);
  int endRow = end(box.top, grid.bottom, grid.top, m_builder.cellSizeY, m_builder.rows);
  // A box lying wholly outside is clamped to the same border at both ends, so start and end
  // coincide and no cell is hit.
  const bool valid = firstColumn != endColumn && firstRow != endRow;
  // With a negative cell size the numbering runs from the opposite side, so the half-open range is
  // mirrored. Of 10 columns, 2 up to 5 becomes 5 up to 8.
  if (m_builder.cellSizeX < 0.0) {
    const int f = m_builder.columns - endColumn;
    endColumn = m_builder.columns - firstColumn;
    firstColumn = f;
  }
  if (m_builder.cellSizeY < 0.0) {
    const int f = m_builder.rows - endRow;
    endRow = m_builder.rows - firstRow;
    firstRow = f;
  }
  if (m_columnStrips)
    range = MapGridRange{firstColumn, firstRow, endColumn - 1, endRow - 1};
  else
    range = MapGridRange{firstRow, firstColumn, endRow - 1, endColumn - 1};
  return valid;
}

CMapGridTableBuilder CMapGridTable::GetBuilder() {
  CriticalSectionLock lock(m_lock);
  return m_builder;
}

CLocation CMapGridTable::GetOrigin() {
  CriticalSectionLock lock(m_lock);
  return CLocation(m_originX, m_originY, m_acrossOffset);
}

double CMapGridTable::GetAcrossOffset() {
  CriticalSectionLock lock(m_lock);
  return m_acrossOffset;
}

ZtRefPtr<CFSVProfilePlane> CMapGridTable::GetPlane() {
  CriticalSectionLock lock(m_lock);
  return m_plane;
}

MapGridCorners CMapGridTable::GetCorners() {
  CriticalSectionLock lock(m_lock);
  return m_corners;
}

// ---- scan state ----

bool CMapGridTable::AddToSet(int set, int cell) {
  if (!ValidCell(cell)) return false;
  int strip = 0, position = 0;
  Locate(cell, strip, position);
  // The total follows the strip only when the strip really changed. This keeps m_total equal to
  // the sum of the strip counts even if a cell is added twice. The caller must hold the lock.
  if (!m_strips[static_cast<std::size_t>(strip)].Add(set, position)) return false;
  ++m_total[set];
  return true;
}

bool CMapGridTable::RemoveFromSet(int set, int cell) {
  if (!ValidCell(cell)) return false;
  int strip = 0, position = 0;
  Locate(cell, strip, position);
  if (!m_strips[static_cast<std::size_t>(strip)].Remove(set, position)) return false;
  --m_total[set];
  return true;
}

bool CMapGridTable::TestSet(int set, int cell) const {
  if (!ValidCell(cell)) return false;
  int strip = 0, position = 0;
  Locate(cell, strip, position);
  return m_strips[static_cast<std::size_t>(strip)].Test(set, position);
}

void CMapGridTable::UnmarkMeasured(int cell) {
  CriticalSectionLock lock(m_lock);
  RemoveFromSet(kGridMeasured, cell);
  // The value has to go as well, since NormalNextCell passes over every cell that has one.
  m_values.erase(cell);
}

bool CMapGridTable::IsMeasured(int cell) {
  CriticalSectionLock lock(m_lock);
  return TestSet(kGridMeasured, cell);
}

// True means the cell has a record, which may be 0; without a record the output is left unchanged.
bool CMapGridTable::GetCellValue(int cell, std::uint32_t& value) {
  CriticalSectionLock lock(m_lock);
  const auto found = m_values.find(cell);
  if (found == m_values.end()) return false;
  value = found->second;
  return true;
}

bool CMapGridTable::AddTarget(int cell) {
  CriticalSectionLock lock(m_lock);
  return AddToSet(kGridTarget, cell);
}

bool CMapGridTable::RemoveTarget(int cell) {
  CriticalSectionLock lock(m_lock);
  return RemoveFromSet(kGridTarget, cell);
}

bool CMapGridTable::IsTarget(int cell) {
  CriticalSectionLock lock(m_lock);
  return TestSet(kGridTarget, cell);
}

void CMapGridTable::ClearTargets() {
  CriticalSectionLock lock(m_lock);
  for (CMapGridRow& row : m_strips) row.ClearSet(kGridTarget);
  m_total[kGridTarget] = 0;
}

bool CMapGridTable::OpenCell(int cell) {
  CriticalSectionLock lock(m_lock);
  return RemoveFromSet(kGridClosed, cell);
}

bool CMapGridTable::IsClosed(int cell) {
  CriticalSectionLock lock(m_lock);
  return TestSet(kGridClosed, cell);
}

// Closes positions 0 to last of one strip. AddPrefix bypasses AddToSet, so the total is raised
// here by the number of newly closed cells; those closed before are not counted twice.
bool CMapGridTable::CloseStripPrefix(int strip, int last) {
  CriticalSectionLock lock(m_lock);
  if (strip < 0 || strip >= StripCount()) return false;
  int added = 0;
  if (!m_strips[static_cast<std::size_t>(strip)].AddPrefix(kGridClosed, last, added)) return false;
  m_total[kGridClosed] += added;
  return true;
}

bool CMapGridTable::SetFailed(int cell) {
  CriticalSectionLock lock(m_lock);
  return AddToSet(kGridFailed, cell);
}

bool CMapGridTable::IsFailed(int cell) {
  CriticalSectionLock lock(m_lock);
  return TestSet(kGridFailed, cell);
}

int CMapGridTable::GetMeasuredCount() {
  CriticalSectionLock lock(m_lock);
  return m_total[kGridMeasured];
}

int CMapGridTable::GetTargetCount() {
  CriticalSectionLock lock(m_lock);
  return m_total[kGridTarget];
}

int CMapGridTable::GetClosedCount() {
  CriticalSectionLock lock(m_lock);
  return m_total[kGridClosed];
}

int CMapGridTable::GetFailedCount() {
  CriticalSectionLock lock(m_lock);
  return m_total[kGridFailed];
}

bool CMapGridTable::GetTargetMode() {
  CriticalSectionLock lock(m_lock);
  return m_targetMode;
}

void CMapGridTable::SetCurrentCell(int cell) {
  CriticalSectionLock lock(m_lock);
  m_currentCell = cell;
}

int CMapGridTable::GetCurrentCell() {
  CriticalSectionLock lock(m_lock);
  return m_currentCell;
}

void CMapGridTable::ClearCurrentCell() { SetCurrentCell(-1); }

void CMapGridTable::GetMeasuredCellsOfColumn(int column, std::vector<int>& cells) {
  CriticalSectionLock lock(m_lock);
  cells.clear();
  if (column < 0 || column >= m_builder.columns || m_strips.empty()) return;
  for (int row = 0; row < m_builder.rows; ++row) {
    // A column is one strip in a column table but is spread across the strips of a row table:
    // column 2 of a grid 10 wide has the cells 2, 12, 22 and so on.
    const int cell = m_columnStrips ? Index(column, row) : Index(row, column);
    if (TestSet(kGridMeasured, cell)) cells.push_back(cell);
  }
  std::sort(cells.begin(), cells.end());
}

// Makes the targets ready for another measurement: their marks stay, while the measured state and
// the stored value are dropped.
void CMapGridTable::ResetMeasuredTargets() {
  CriticalSectionLock lock(m_lock);
  for (int strip = 0; strip < StripCount(); ++strip) {
    const std::vector<MapGridRowSection> runs = m_strips[static_cast<std::size_t>(strip)].GetRuns(kGridTarget);
    for (const MapGridRowSection& run : runs) {
      for (int position = run.first; position <= run.last; ++position) {
        const int cell = Index(strip, position);
        if (TestSet(kGridMeasured, cell)) UnmarkMeasured(cell);
      }
    }
  }
}

// ---- drawing ----

RECT CMapGridTable::RangeToScreen(const CViewTransform& view, const MapGridRange& range) {
  const Extents2D box = GetRangeBox(range);
  const POINT a = view.WorldToScreen(box.left, box.top);
  const POINT b = view.WorldToScreen(box.right, box.bottom);
  // The mapping may turn an axis round, so the corners are sorted to give a rectangle with a
  // non-negative width and height.
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void CMapGridTable::FillRange(CDC& dc, const CViewTransform& view, const MapGridRange& range, COLORREF colour) {
  const RECT r = RangeToScreen(view, range);
  dc.FillSolidRect(r.left, r.top, r.right - r.left, r.bottom - r.top, colour);
}

// Fills one rectangle per run rather than per cell, which keeps large uniform areas cheap to draw.
void CMapGridTable::FillRuns(CDC& dc, const CViewTransform& view, int set, COLORREF colour) {
  for (int strip = 0; strip < StripCount(); ++strip) {
    for (const MapGridRowSection& run : m_strips[static_cast<std::size_t>(strip)].GetRuns(set))
      FillRange(dc, view, MapGridRange{strip, run.first, strip, run.last}, colour);
  }
}

void CMapGridTable::Draw(CDC& dc, const CViewTransform& view, const Extents2D& selection,
                         const MapGridColours& colours) {
  CriticalSectionLock lock(m_lock);
  DrawBase(dc, view, selection, colours);
}

void CMapGridTable::DrawBase(CDC& dc, const CViewTransform& view, const Extents2D& selection,
                             const MapGridColours& colours) {
  if (m_strips.empty()) return;
  CPen pen(PS_SOLID, 0, colours.grid);
  CPen* oldPen = dc.SelectObject(&pen);
  // The order of the fills decides what shows where sets overlap: failed covers measured, targets
  // cover both, then come the selection and the current cell. The grid lines go on top.
  FillRuns(dc, view, kGridMeasured, colours.measured);
  FillRuns(dc, view, kGridFailed, colours.failed);
  FillRuns(dc, view, kGridTarget, colours.target);
  MapGridRange range;
  if (!selection.IsEmpty() && BoxToCellRange(selection, range)) FillRange(dc, view, range, colours.target);
  if (ValidCell(m_currentCell)) {
    int strip = 0, position = 0;
    Locate(m_currentCell, strip, position);
    FillRange(dc, view, MapGridRange{strip, position, strip, position}, colours.current);
  }
  auto outline = [&](const MapGridRange& block) {
    const RECT r = RangeToScreen(view, block);
    const POINT corners[5] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
    dc.Polyline(corners, 5);
  };
  const int strips = StripCount();
  const int width = StripWidth();
  // Outlining whole strips and then whole positions produces every cell border with far fewer
  // calls: 100 strips of 50 need 150 polylines instead of 5000.
  for (int strip = 0; strip < strips; ++strip) outline(MapGridRange{strip, 0, strip, width - 1});
  for (int position = 0; position < width; ++position) outline(MapGridRange{0, position, strips - 1, position});
  // The local pen must be deselected before it is destroyed at the end of the function.
  dc.SelectObject(oldPen);
}

// ---- growable table ----

bool CGrowableMapGridTable::Build(const MapGridCorners& corners, const CLocation& position, double cellSizeX,
                                  double cellSizeY) {
  CriticalSectionLock lock(m_lock);
  if (!CMapGridTable::Build(corners, position, cellSizeX, cellSizeY)) return false;
  m_wrapped = false;
  // Only strip 0 starts open. The others are closed over their full width and open cell by cell as
  // RecordCell reports successes next to them.
  for (int strip = 1; strip < StripCount(); ++strip) CloseStripPrefix(strip, StripWidth() - 1);
  return true;
}

// Targets may lie on closed cells here, so those present at this call are opened. A target marked
// later keeps its closed state until the next call.
void CGrowableMapGridTable::SetTargetMode(bool on) {
  CriticalSectionLock lock(m_lock);
  CMapGridTable::SetTargetMode(on);
  if (m_total[kGridTarget] == 0) return;
  for (int strip = 0; strip < StripCount(); ++strip) {
    const std::vector<MapGridRowSection> runs = m_strips[static_cast<std::size_t>(strip)].GetRuns(kGridTarget);
    for (const MapGridRowSection& run : runs) {
      for (int position = run.first; position <= run.last; ++position) RemoveFromSet(kGridClosed, Index(strip, position));
    }
  }
}

int CGrowableMapGridTable::FindNextCell(int after) {
  CriticalSectionLock lock(m_lock);
  const int found = CMapGridTable::FindNextCell(after);
  if (found != -1 || m_targetMode) return found;
  // Successes can open cells behind the scan position, which a forward search would miss. At the
  // end of the grid the search restarts from the first cell; cells already recorded are skipped,
  // so the scan ends once nothing open is left.
  m_wrapped = true;
  return CMapGridTable::FindNextCell(-1);
}

bool CGrowableMapGridTable::RecordCell(int cell, std::uint32_t value, bool success) {
  CriticalSectionLock lock(m_lock);
  if (!CMapGridTable::RecordCell(cell, value, success)) return false;
  // Growth depends on success, not on the value, so a successful 0 opens neighbours too. Target
  // mode measures chosen cells and leaves the open area as it is.
  if (m_targetMode || !success) return true;
  int strip = 0, position = 0;
  Locate(cell, strip, position);
  // Visits the up to eight surrounding cells, clamped at the grid's edges. A success at strip 0,
  // position 5 opens positions 4 to 6 of strip 1, which is how the scan moves on to the next
  // strip.
  for (int s = std::max(strip - 1, 0); s <= std::min(strip + 1, StripCount() - 1); ++s) {
    for (int p = std::max(position - 1, 0); p <= std::min(position + 1, StripWidth() - 1); ++p) {
      const int neighbour = Index(s, p);
      if (neighbour == cell) continue;
      if (TestSet(kGridClosed, neighbour) && !TestSet(kGridMeasured, neighbour)) RemoveFromSet(kGridClosed, neighbour);
    }
  }
  return true;
}

int CGrowableMapGridTable::CountRemaining(int current) {
  CriticalSectionLock lock(m_lock);
  if (m_targetMode) return m_total[kGridTarget];
  const int cells = m_builder.columns * m_builder.rows;
  if (m_total[kGridClosed] == 0) return cells - current;
  const int width = StripWidth();
  const int currentStrip = current >= 0 && width > 0 ? current / width : -1;
  // Closed cells in the strips reached so far are added, because the repeated search can still
  // return to them once they open. With 3 strips of 10, current cell 14 and 6 closed cells in
  // strips 0 and 1, the result is 30 - 14 + 6 = 22.
  int closedUpTo = 0;
  for (int strip = 0; strip <= currentStrip && strip < StripCount(); ++strip)
    closedUpTo += m_strips[static_cast<std::size_t>(strip)].GetCount(kGridClosed);
  return cells - current + closedUpTo;
}

void CGrowableMapGridTable::MarkTargetsInBox(const Extents2D& box) { MarkRange(box, true); }

void CGrowableMapGridTable::Draw(CDC& dc, const CViewTransform& view, const Extents2D& selection,
                                 const MapGridColours& colours) {
  CriticalSectionLock lock(m_lock);
  int currentStrip = -1, currentPosition = -1;
  if (ValidCell(m_currentCell)) Locate(m_currentCell, currentStrip, currentPosition);
  // Closed cells are painted only where the scan has already passed. At strip 2, position 4 that
  // means strips 0 and 1 and positions 0 to 3 of strip 2; after the wrap it means the whole grid.
  const int passedStrips = m_wrapped ? StripCount() : std::max(currentStrip, 0);
  for (int strip = 0; strip < passedStrips; ++strip) {
    for (const MapGridRowSection& run : m_strips[static_cast<std::size_t>(strip)].GetRuns(kGridClosed))
      FillRange(dc, view, MapGridRange{strip, run.first, strip, run.last}, colours.closed);
  }
  if (!m_wrapped && currentStrip >= 0) {
    for (int position = 0; position < currentPosition; ++position) {
      if (TestSet(kGridClosed, Index(currentStrip, position)))
        FillRange(dc, view, MapGridRange{currentStrip, position, currentStrip, position}, colours.closed);
    }
  }
  // Drawn last so that the measured, failed and target fills and the grid lines cover the closed
  // areas.
  DrawBase(dc, view, selection, colours);
}

bool CGrowableMapGridTable::IsWrapped() {
  CriticalSectionLock lock(m_lock);
  return m_wrapped;
}
