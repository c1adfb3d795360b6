#pragma once
// The coverage layer of the plan view: which parts of the site have been measured and how the
// measured surface compares with the design.
//
// The site is cut into square cells of the work order's coverage size; each cell keeps one value
// made from the measured points of the job layer "Surface" that fall into it. What the value is
// depends on the layer's kind:
//   0 nothing is shown;
//   1 the excess of the point's cut/fill over the grade tolerances (0 within them; needs a design
//     surface or road);
//   2 the measured elevation;
//   3 the excess of the point's height above the sub-grade surface over the thickness tolerances
//     (0 within them; needs the second design surface).
// The layer paints square blocks of cells (at least 16 pixels wide, at most 1000 cells a side) as
// filled quadrilaterals into its own bitmap, in slices of 100 ms, and the global map copies it
// under the plan background. The grid holds at most 600,000 cells; a larger site, a missing
// surface or layer, or an unset coverage size leave the layer blank. User-interface thread only.

#include <memory>
#include <vector>

#include "app/foundation/values/Extents2D.h"
#include "app/view/BackgroundBitmap.h"

inline namespace marvek_platform {
class CBrush;
}

class CFSMap;
class CPointRecord;
struct CLocation;

class CFSCoverageMap : public CBackgroundBitmap {
 public:
  static constexpr int kMaxCells = 600000;
  static constexpr int kMaxBlockSize = 1000;
  static constexpr int kElevationSteps = 12;

  // The layer of `map`, which it asks for the site (CFSMap::GetSiteSource) and redraws.
  explicit CFSCoverageMap(CFSMap& map);
  ~CFSCoverageMap() override;

  // Copies the transform, works out the block size for it and starts a drawing (Clear).
  void SetTransform(const CViewTransform& transform) override;
  // A new bitmap filled white, and the grid built again for the current kind.
  void Resize(int width, int height) override;
  // Fills the bitmap white and starts a drawing of the visible part, continued by ContinueDrawing.
  void Clear() override;

  // Stores the kind and builds the grid again from the point database; nothing when the kind is
  // unchanged. The previous kind.
  int SetSurfaceKind(int kind);
  int GetSurfaceKind() const { return m_kind; }
  // Builds the grid again for the current kind (a point of "Surface" was removed, the tolerances
  // changed).
  void Reset();
  // Puts the points collected by the last build into the grid and redraws the map; from idle
  // time. Always false: the work is done in one call.
  bool FillPendingPoints();
  // Draws the next slice (100 ms at most) and repaints the plan views; true while more is to do.
  bool ContinueDrawing();
  // A stored point: its cell is updated and its block drawn at once; a point outside the grid
  // builds the grid again from the point database.
  void AddPoint(CPointRecord& point);
  // The pixels to repaint around the point (the blocks it may have changed), normalised so that
  // left <= right and top <= bottom; true when the point lies near the view.
  bool GetPointBlockRect(const CPointRecord& point, RECT& rect) const;
  // The design elevation at the point: the one cached in the point when it has been computed,
  // else computed now and cached.
  double GetPointDesignElevation(CPointRecord& point);

  // ---- state, for the map and for tests ----
  int GetBlockSize() const { return m_blockSize; }
  int GetColumns() const { return m_columns; }
  int GetRows() const { return m_rows; }
  const Extents2D& GetExtents() const { return m_extents; }
  // The value of cell (i, j) (columns eastward from the grid's left edge, rows southward from its
  // top edge); null for an unset cell or one outside the grid.
  double GetCell(int i, int j) const;
  bool IsDrawingPending() const { return m_drawingPending; }
  std::size_t GetPendingPointCount() const { return m_pendingPoints.size(); }
  double GetMinElevation() const { return m_minElevation; }
  double GetMaxElevation() const { return m_maxElevation; }
  // The colour of elevation brush k (0 cyan to 12 dark blue).
  static COLORREF ElevationColour(int k);

 private:
  double CellSize() const;
  bool IsCoverageSizeSet() const;
  // The cell of a world point; false when it lies outside the grid.
  bool CellOf(double x, double y, int& i, int& j) const;
  void ResetElevationRange();
  void FreeGrid();
  void BuildGrid();
  void PutPoint(CPointRecord& point, bool now);
  void StartDrawing(bool now, const Extents2D& box);
  bool DrawBlocks(const Extents2D& box, bool timeLimited);
  CBrush* BlockBrush(int i, int j) const;
  int ComputeBlockSize(const CViewTransform& transform) const;

  CFSMap& m_map;
  int m_screenColumns = 0;
  int m_screenRows = 0;
  std::vector<std::unique_ptr<CBrush>> m_elevationBrushes;
  int m_kind = 0;
  double m_maxElevation = 0.0;
  double m_minElevation = 0.0;
  std::vector<double> m_cells;
  int m_columns = 0;
  int m_rows = 0;
  int m_blockSize = 1;
  Extents2D m_extents;
  std::unique_ptr<CBrush> m_redBrush;
  std::unique_ptr<CBrush> m_blueBrush;
  std::unique_ptr<CBrush> m_greenBrush;
  std::unique_ptr<CBrush> m_greyBrush;
  double m_nextColumnX = 0.0;
  bool m_drawingPending = false;
  // Points collected for the grid and not yet put into it (not owned).
  std::vector<CPointRecord*> m_pendingPoints;
  bool m_fillPending = true;
};
