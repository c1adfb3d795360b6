#pragma once
// The grid table of the profile scan: a grid standing in the vertical surface over a measured
// baseline (bent at its vertices), unfolded into one straight plane. Columns run along the
// unfolded baseline, rows upward from its lowest point to where the sight line from the
// instrument through a reference point meets the surface. Cells below the ground (the baseline)
// are closed; the lowest open cell of a column is measured at its ground point. Cell points are
// folded back onto the bent baseline through the station planes.
//
// Strips are columns: cell index = column x rows + row. Every operation takes the table's lock.

#include <vector>

#include "app/modes/grids/MapGridTable.h"

class CAlignment;
class CPolyAlignment;

class CBaselineMapGridTable : public CMapGridTable {
 public:
  CBaselineMapGridTable();
  ~CBaselineMapGridTable() override;

  bool GetCellWorldPoint(int cell, CLocation& world) override;
  bool GetCellWorldPointAtDepth(int cell, const CLocation& point, CLocation& world) override;
  // The column's ground point for its lowest open cell (when the column has one), else the
  // cell's corner.
  bool GetCellPlanePoint(int column, int row, CLocation& plane) override;
  void Clear() override;
  // The base drawing, the cell under each column's lowest open cell, and the ground in white.
  void Draw(CDC& dc, const CViewTransform& view, const Extents2D& selection, const MapGridColours& colours) override;

  // The position is set, every key point has an elevation, no two consecutive key points share
  // a station, and the sight line from the reference point to the position meets the surface no
  // lower than the lowest key point (the reference point's height when it meets none).
  virtual bool CanBuildAlongAlignment(ZtRefPtr<CAlignment> baseline, const CPointLocation& reference,
                                      const CLocation& position);
  // Unfolds the baseline, builds the grid over the unfolded plane and closes the cells below the
  // ground. False (and an empty table) when it cannot be built.
  virtual bool BuildAlongAlignment(ZtRefPtr<CAlignment> baseline, const CPointLocation& reference,
                                   const CLocation& position, double cellSizeAlong, double cellSizeUp);

  // Closes every column's cells below the unfolded baseline and records its ground cell and
  // point and the ground polygons; the end of a successful build.
  void ClipToGround(ZtRefPtr<CPolyAlignment> unfolded, ZtRefPtr<CFSVProfilePlane> plane);

  // ---- results ----
  std::vector<int> GetGroundCells();
  std::vector<CLocation> GetGroundPoints();
  std::vector<std::vector<CLocation>> GetGroundPolygons();
  CPointLocation GetTopPoint();
  int GetStationPlaneCount();
  StationVProfilePlane GetStationPlane(int index);
  ZtRefPtr<CPolyAlignment> GetUnfoldedBaseline();

 protected:
  // The station of a world point on the unfolded baseline (beyond its ends); false when it has
  // none.
  bool UnfoldedStation(const CLocation& world, double& station);
  // The straight-plane world point of a cell and its folded point; false for an invalid cell.
  bool FoldedCellPoint(int cell, CLocation& straight, CLocation& folded, double& station, bool& hasStation);

  std::vector<std::vector<CLocation>> m_groundPolygons;
  std::vector<int> m_groundCells;
  std::vector<CLocation> m_groundPoints;
  CPointLocation m_topPoint;
  ZtRefPtr<CAlignment> m_baseline;
  ZtRefPtr<CPolyAlignment> m_unfolded;
  StationVProfilePlanes m_stationPlanes;
};
