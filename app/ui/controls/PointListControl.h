#pragma once
// CPointListControl: a virtual report list (LVS_OWNERDATA) of points with name, code, the two
// coordinates and the elevation. It holds no rows: each cell is asked of it when drawn or read,
// and the point of a row is looked up in a given selection, a given array, or the site's point
// database. For the database the last row found is cached, and each look-up starts from the
// nearest of the first row, the cached row and the last row, so drawing rows in order walks a few
// points per row instead of restarting at the head. Column widths are kept in "AllSites.ini".
// The list's window must have LVS_OWNERDATA (and LVS_OWNERDRAWFIXED for the toolkit's rows); its
// owner calls CreateColumns and Refresh once the window is bound.

#include "app/ui/controls/ListControls.h"
#include "platform/core/Collections.h"

class CPointRecord;
class CSelection;

// Every selected item of the list loses its selection, with redrawing off; the list is then
// invalidated without erasing.
void DeselectListItems(CListCtrl* list);

class CPointListControl : public CEasyListCtrl {
 public:
  using PointArray = CArray<CPointRecord*, CPointRecord*>;

  static constexpr int kColumnCount = 5;

  CPointListControl();
  ~CPointListControl() override;

  // The points of the array (the caller keeps it alive and calls Refresh after changing it).
  void SetPointArray(PointArray* array);
  // The points of a selection of the site's records, in its order.
  void SetPointList(CSelection* list);

  // Counts the rows again and forgets the cache; the list's item count follows when it exists.
  void Refresh();
  // The point of a row; null past the end of the selection or the database. With an array, a row
  // outside it throws CInvalidArgException.
  CPointRecord* GetPointAt(int row);
  void ClearCache();
  CPointRecord* GetSelectedPoint();
  // Selects, focuses and shows the first row of the point, alone; FALSE when no row shows it.
  BOOL SelectPoint(CPointRecord* point);
  int GetRowCount() const { return m_rowCount; }

  // Derived lists filter the site's points.
  virtual BOOL AcceptPoint(CPointRecord* point);
  virtual void DeleteImages();
  // Name, code, north and east in the order the site shows them, elevation; widths from
  // "AllSites.ini" ("Display", "PointListCol1" to "PointListCol5").
  virtual void CreateColumns();
  virtual CString GetCellText(CPointRecord* point, int column);
  virtual int GetCellImage(CPointRecord* point, int column);
  virtual int GetColumnCount() { return kColumnCount; }

  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void SaveColumnWidths();

  int m_rowCount = 0;
  CSelection* m_pointList = nullptr;
  PointArray* m_pointArray = nullptr;
  int m_cacheIndex = 0;
  void* m_cachePosition = nullptr;  // the database position (CPointDatabase::Position) of the cached row
};
