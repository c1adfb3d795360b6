#pragma once
// The document's grid index of its points: a sparse grid of columns (by x) and cells (by y),
// each cell listing its points by increasing y. Built once a job has been read and then kept
// current by the record store (add, remove) and by moving points (out before, in after).
//
// Points without valid x and y are not indexed: a null coordinate would stretch the grid over
// about 1e28 m and overflow the cell arithmetic.

#include <cstdint>
#include <map>
#include <vector>

class CPointRecord;
class CRecord;
class CRecordDatabase;
class CRecordOwner;

class CSpatialPointList {
 public:
  CSpatialPointList();

  // Frees the grid and builds it from the points of `records` (store order). With more than one
  // indexed point the grid is sized for them; with one or none the previous sizing stays.
  void Build(const CRecordDatabase& records);
  // False when the point has no valid x and y (not indexed).
  bool Insert(CPointRecord* point);
  // Finds the point's cell from its current position and unlinks the entry of its name; false
  // (nothing changed) when there is none. Empty cells and columns go.
  bool Remove(CPointRecord* point);
  void Free();

  double GetCellWidth() const { return m_cellWidth; }
  double GetCellHeight() const { return m_cellHeight; }
  int GetEntryCount() const { return m_entries; }
  int GetSizingCount() const { return m_sizingCount; }
  double GetMinX() const { return m_xMin; }
  double GetMaxX() const { return m_xMax; }
  double GetMinY() const { return m_yMin; }
  double GetMaxY() const { return m_yMax; }
  int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
  int GetCellCount() const;
  // The points of the cell that holds (x, y), in list order; empty when there is no such cell.
  std::vector<CPointRecord*> GetCellPoints(double x, double y) const;

 private:
  // Entries of a cell keyed by y; a new entry goes after those with an equal y.
  using Cell = std::multimap<double, CPointRecord*>;
  using Column = std::map<int64_t, Cell>;

  void ComputeCellSize();
  int64_t ColumnIndex(double x) const;
  int64_t RowIndex(double y) const;

  std::map<int64_t, Column> m_columns;
  double m_xMin = -100.0;
  double m_xMax = 100.0;
  double m_yMin = -100.0;
  double m_yMax = 100.0;
  int m_entries = 0;
  int m_sizingCount = 100;
  int m_pointsPerColumn = 100;
  int m_pointsPerCell = 10;
  double m_cellWidth = 0.0;
  double m_cellHeight = 0.0;
};

class CMappingDatabase {
 public:
  explicit CMappingDatabase(CRecordOwner* owner);

  void BuildIndex();
  bool IsBuilt() const { return m_built; }
  // Points are indexed; other kinds are ignored.
  void InsertRecord(CRecord* record);
  // False for other kinds and for a point that is not in its cell.
  bool RemoveRecord(CRecord* record);
  const CSpatialPointList& GetPointList() const { return m_points; }

 private:
  CRecordOwner* m_owner;
  CSpatialPointList m_points;
  bool m_built = false;
};
