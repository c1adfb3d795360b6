#pragma once
// The horizontal alignment's table: a start point (station, coordinates), then lines, arcs, entry
// and exit spirals and spirals between two arcs, each with its start azimuth (or tangent to the
// element before), turning direction, radius and length. It reads the current road's alignment,
// keeps the cells of an arc and the spirals touching it in step (the same direction, the arc's
// radius; those copied cells are locked), builds the rows into an engine polyline and saves it as
// a horizontal alignment of the road project.

#include "app/road/AlignmentEntryList.h"

class CVxSarnic;
class CVxPoint;

class CFSRoadHALEntryListCtrl : public CAlignmentEntryListCtrl {
 public:
  CFSRoadHALEntryListCtrl();
  ~CFSRoadHALEntryListCtrl() override;

  bool InitList(int roadIndex) override;
  void FitColumns() override { AutoSizeColumns(); }
  bool InsertElement() override;
  bool DeleteElement() override;
  bool BuildGeometry() override;
  bool GetDisplayEntities(std::vector<std::vector<CKeyPoint>>& lines) override;
  bool GetStationPoints(std::vector<CKeyPoint>& points) override;
  bool SaveAlignment(const CString& name, bool editExisting) override;
  double GetEndStation() override;
  bool IsStartStationChanged() override;
  void GetErrorText(CString& text) override;
  int GetErrorCode() override;
  void SetErrorCode(int code) override;
  void FreeGeometry() override;
  bool ParseCell(int row, int column, CString& text, double& value) override;
  bool CanSetKind(int row, int kind) override;
  bool IsRowComplete(int row, int& missingColumn) override;
  bool IsCellInRow(int row, int column) override;
  bool IsChoiceCell(int row, int column) override;
  bool IsCellEditable(int row, int column) override;
  bool StoreCellValue(int row, int column, double value) override;
  bool AddRowToGeometry(int row) override;
  void SetRow(int row, int kind, const RowValues* values) override;
  void OnAlignmentChanged() override;

  // Linked cells: row `row`'s direction (column 2) or radius (column 3) carried to the arc and
  // spirals around it.
  void Propagate(int row, int column);
  // The row's texts from its values.
  void WriteRowTexts(int row);
  CVxSarnic* GetGeometry() const { return m_geometry.Get(); }

 protected:
  int LastColumn() const override { return 5; }
  int KindFromText(int row) override;
  void ShowCaptions(int kind) override;
  void OpenKindMenu(int row) override;
  void OpenDirectionMenu(int row) override;
  void OnLeaveColumn(int row, int column) override;
  bool IsCellLocked(int row, int column) override;
  CString AlternativeTextFor(int row, int column) override;

 private:
  bool ReadRows();
  bool EndPoint(CVxPoint& point);
  void CopyCell(int from, int to, int column, bool lock);
  bool IsTangentText(int row);
  CString KindName(int kind) const;

  ZtRefPtr<CVxSarnic> m_geometry;
};
