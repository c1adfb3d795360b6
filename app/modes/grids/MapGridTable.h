#pragma once
// Map grid tables: the plan of a scan - a regular grid of cells laid over a vertical profile
// plane (ProfilePlane.h) in front of the instrument - with the state of every cell while a
// robotic total station measures them one after another.
//
// The grid is kept as strips (rows, or columns when the table is column-oriented), and each strip
// keeps its cells of every state as sorted run lists, so a grid of many thousand cells costs
// memory by its runs. A cell is in any of four sets: measured (M, it holds a stored
// measurement), target (T, chosen for measuring again), closed (C, not to be measured) and failed
// (F, its last measurement gave nothing). Cell index = strip x strip width + position.
//
// Threads: every operation takes the table's re-entrant lock, so the scan's worker may read the
// table (its counts) while the user-interface thread records cells and the map control draws.
//
// The cell value is the scan's 32-bit handle of the point record saved for the cell (its record
// id; 0 = none), never an address.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/foundation/values/Extents2D.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/NamedLocation.h"
#include "app/modes/grids/ProfilePlane.h"
#include "common/values/RefCount.h"
#include "platform/core/PlatformNames.h"  // CDC
#include "platform/core/Sync.h"
#include "platform/ui/WinDef.h"

class CViewTransform;

// A picked location of a grid corner or a top point.
using CPointLocation = NamedLocation;

// A run of cells of one strip, first and last position inclusive.
struct MapGridRowSection {
  int first = 0;
  int last = 0;
  bool operator==(const MapGridRowSection& other) const noexcept = default;
};

// The cell sets of a strip.
enum MapGridSet : int {
  kGridMeasured = 0,
  kGridTarget = 1,
  kGridClosed = 2,
  kGridFailed = 3,
};
inline constexpr int kGridSetCount = 4;

// One strip of the grid: per set, its sorted, disjoint, never adjacent runs and their cell count.
class CMapGridRow {
 public:
  explicit CMapGridRow(int width) : m_width(width) {}

  int GetWidth() const noexcept { return m_width; }
  // False outside 0..width - 1 or when the position is in the set already.
  bool Add(int set, int position);
  // Positions 0 to last; false when the width is below 1 or last lies outside the strip. Returns
  // through `added` how many were new.
  bool AddPrefix(int set, int last, int& added);
  // False when the position is not in the set.
  bool Remove(int set, int position);
  bool Test(int set, int position) const noexcept;
  void ClearSet(int set);
  int GetCount(int set) const noexcept { return m_count[set]; }
  const std::vector<MapGridRowSection>& GetRuns(int set) const noexcept { return m_runs[set]; }

 private:
  int m_width;
  int m_count[kGridSetCount] = {};
  std::vector<MapGridRowSection> m_runs[kGridSetCount];
};

// The grid's extents and cells: a box in plane coordinates (along, height), the cell size along
// each axis (a negative size mirrors the grid), and the column and row counts.
struct CMapGridTableBuilder {
  // The cells an extent of `length` needs: 1 for none; the floor when length / size lies within
  // 0.0001 of it, else the ceiling.
  static int CellCount(double length, double size) noexcept;
  // Stores the box and sizes, counts the cells and snaps the box's far sides to whole cells.
  void Setup(const Extents2D& box, double cellSizeX, double cellSizeY);
  // The box is not empty, both sizes are at least 0.0001 in magnitude and every value is finite,
  // and the cells can be numbered.
  bool IsValid() const;

  Extents2D extents;
  double cellSizeX = 0.0;
  double cellSizeY = 0.0;
  int columns = 0;
  int rows = 0;
};

// The four points a grid is built from: the two baseline points, then the two extent points.
struct MapGridCorners {
  CPointLocation points[4];

  MapGridCorners() { Clear(); }
  // Coordinates null, names and codes empty.
  void Clear() {
    for (auto& p : points) p.Clear();
  }
  void Set(const CPointLocation& a, const CPointLocation& b, const CPointLocation& c, const CPointLocation& d) {
    points[0] = a;
    points[1] = b;
    points[2] = c;
    points[3] = d;
  }
};

// The colours a table is drawn in (the map control's, by default).
struct MapGridColours {
  COLORREF measured = 0x00FF00;
  COLORREF current = 0x0000FF;
  COLORREF target = 0xFF0000;
  COLORREF failed = 0xA0A0A0;
  COLORREF closed = 0x000000;
  COLORREF grid = 0x000000;
};

// A block of cells in strip and position terms, last ones inclusive.
struct MapGridRange {
  int firstStrip = 0;
  int firstPosition = 0;
  int lastStrip = 0;
  int lastPosition = 0;
};

class CMapGridTable : public ZtRefCount {
 public:
  // `columnStrips`: strips are columns (cell index = column x rows + row), else rows.
  explicit CMapGridTable(bool columnStrips = false);
  ~CMapGridTable() override;
  CMapGridTable(const CMapGridTable&) = delete;
  CMapGridTable& operator=(const CMapGridTable&) = delete;

  // ---- the operations, in this order ----
  // The position is set, and the sight lines from the third and fourth corners to it both cross
  // the plane from the first corner to the second with the position on its right.
  virtual bool CanBuild(const MapGridCorners& corners, const CLocation& position);
  // Builds the grid over that plane: along from the first two corners (one cell more), height
  // from the two sight-line crossings (one cell more).
  virtual bool Build(const MapGridCorners& corners, const CLocation& position, double cellSizeX, double cellSizeY);
  // The box (plane along and height) Build lays its cells over; false when it has none.
  static bool CornerBox(const MapGridCorners& corners, const CLocation& position, double cellSizeX,
                        double cellSizeY, Extents2D& box);
  virtual void SetTargetMode(bool on);
  // The cell's point in the world; false and a null point for an invalid cell.
  virtual bool GetCellWorldPoint(int cell, CLocation& world);
  // As GetCellWorldPoint with the across value of `point` instead of the plane's.
  virtual bool GetCellWorldPointAtDepth(int cell, const CLocation& point, CLocation& world);
  // The cell's point (its lower-left corner) in plane coordinates (along, height, across).
  virtual bool GetCellPlanePoint(int strip, int position, CLocation& plane);
  // The next cell to measure after `after`; -1 when none.
  virtual int FindNextCell(int after);
  // Records a measurement: a non-zero value puts the cell in M, 0 takes it out; the value is kept
  // either way; success takes the cell out of F, failure puts it in. False for an invalid cell.
  virtual bool RecordCell(int cell, std::uint32_t value, bool success);
  virtual int CountRemaining(int current);
  // Marks the cells of the box's valid range as targets (not closed ones).
  virtual void MarkTargetsInBox(const Extents2D& box);
  // Deletes the strips and the values; no current cell, target mode off, totals and origin 0.
  virtual void Clear();
  // Draws the table's cells and grid lines through `view`; `selection` (empty for none) shows
  // in the target colour.
  virtual void Draw(CDC& dc, const CViewTransform& view, const Extents2D& selection, const MapGridColours& colours);

  // ---- geometry ----
  int GetStripCount();
  int GetStripWidth();
  int GetColumnCount();
  int GetRowCount();
  int GetCellCount();
  bool IsValidCell(int cell);
  bool IsColumnStrips() const noexcept { return m_columnStrips; }
  // The cell's rectangle (plane along and height), normalised.
  Extents2D GetCellBox(int cell);
  // The rectangle of a block of cells, normalised.
  Extents2D GetRangeBox(const MapGridRange& range);
  // The cells a box (plane along and height) covers; false when the box is empty or covers no
  // whole column or row (the range is still set).
  bool BoxToCellRange(const Extents2D& box, MapGridRange& range);
  CMapGridTableBuilder GetBuilder();
  CLocation GetOrigin();
  double GetAcrossOffset();
  ZtRefPtr<CFSVProfilePlane> GetPlane();
  MapGridCorners GetCorners();

  // ---- scan state ----
  void UnmarkMeasured(int cell);
  bool IsMeasured(int cell);
  bool GetCellValue(int cell, std::uint32_t& value);
  bool AddTarget(int cell);
  bool RemoveTarget(int cell);
  bool IsTarget(int cell);
  void ClearTargets();
  bool OpenCell(int cell);
  bool IsClosed(int cell);
  // Closes positions 0 to `last` of the strip; false for a bad strip or position.
  bool CloseStripPrefix(int strip, int last);
  bool SetFailed(int cell);
  bool IsFailed(int cell);
  int GetMeasuredCount();
  int GetTargetCount();
  int GetClosedCount();
  int GetFailedCount();
  bool GetTargetMode();
  void SetCurrentCell(int cell);
  int GetCurrentCell();
  void ClearCurrentCell();
  // The measured cells of one grid column, in increasing index order.
  void GetMeasuredCellsOfColumn(int column, std::vector<int>& cells);
  // Every measured target is unmarked as measured, so that it is measured again.
  void ResetMeasuredTargets();

 protected:
  // Deletes the strips and makes them anew from the builder; false when it is not valid.
  bool AllocateStrips();
  // The strip and position of a valid cell.
  void Locate(int cell, int& strip, int& position) const noexcept;
  int Index(int strip, int position) const noexcept { return strip * StripWidth() + position; }
  int StripWidth() const noexcept;
  int StripCount() const noexcept { return static_cast<int>(m_strips.size()); }
  bool ValidCell(int cell) const noexcept;
  // Adds (removes) a cell to (from) a set, keeping the totals.
  bool AddToSet(int set, int cell);
  bool RemoveFromSet(int set, int cell);
  bool TestSet(int set, int cell) const;
  // The column and row of a strip and position.
  void ColumnRow(int strip, int position, int& column, int& row) const noexcept;
  // The table's own plane point of a cell, without any override.
  CLocation BasePlanePoint(int strip, int position) const noexcept;
  // The screen rectangle of a block of cells.
  RECT RangeToScreen(const CViewTransform& view, const MapGridRange& range);
  void FillRange(CDC& dc, const CViewTransform& view, const MapGridRange& range, COLORREF colour);
  // Fills the runs of a set in every strip.
  void FillRuns(CDC& dc, const CViewTransform& view, int set, COLORREF colour);
  // The base drawing, under the lock.
  void DrawBase(CDC& dc, const CViewTransform& view, const Extents2D& selection, const MapGridColours& colours);
  int NormalNextCell(int after);
  void MarkRange(const Extents2D& box, bool closedToo);

  marvek::CriticalSection m_lock;
  CMapGridTableBuilder m_builder;
  std::vector<CMapGridRow> m_strips;
  bool m_columnStrips;
  int m_currentCell = -1;
  double m_originX = 0.0;
  double m_originY = 0.0;
  double m_acrossOffset = 0.0;
  bool m_targetMode = false;
  int m_total[kGridSetCount] = {};
  std::unordered_map<int, std::uint32_t> m_values;
  MapGridCorners m_corners;
  ZtRefPtr<CFSVProfilePlane> m_plane;
};

// The table of the stockpile scan: it starts with its bottom row open and grows upward around
// every successful measurement.
class CGrowableMapGridTable : public CMapGridTable {
 public:
  CGrowableMapGridTable() : CMapGridTable(false) {}

  // The base build, then every strip but the bottom one closed.
  bool Build(const MapGridCorners& corners, const CLocation& position, double cellSizeX, double cellSizeY) override;
  // Also opens every closed target while there are targets.
  void SetTargetMode(bool on) override;
  // Searches again from the start when nothing is left after `after` (and sets the wrapped flag).
  int FindNextCell(int after) override;
  // After a success outside target mode the closed, unmeasured cells around the cell open.
  bool RecordCell(int cell, std::uint32_t value, bool success) override;
  int CountRemaining(int current) override;
  // Closed cells are marked too.
  void MarkTargetsInBox(const Extents2D& box) override;
  // The closed cells already passed are filled in the closed colour first.
  void Draw(CDC& dc, const CViewTransform& view, const Extents2D& selection, const MapGridColours& colours) override;

  bool IsWrapped();

 private:
  bool m_wrapped = false;
};
