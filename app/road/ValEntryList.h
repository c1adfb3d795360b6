#pragma once
// The vertical alignment's table: a start station and elevation, then points of intersection with
// a station and elevation and no curve, a curve by its radius or a curve by its length. It reads
// the current road's profile, checks that the stations rise and that each curve fits between its
// neighbours, builds the rows into an engine grade polyline and saves it as a vertical alignment.

#include "app/road/AlignmentEntryList.h"

class CVxPolyline;

class CFSRoadVALEntryListCtrl : public CAlignmentEntryListCtrl {
 public:
  CFSRoadVALEntryListCtrl();
  ~CFSRoadVALEntryListCtrl() override;

  bool InitList(int roadIndex) override;
  void FitColumns() override { AutoSizeColumns(); }
  bool InsertElement() override;
  bool DeleteElement() override;
  bool BuildGeometry() override;
  bool GetDisplayEntities(std::vector<std::vector<CKeyPoint>>& lines) override;
  bool GetStationPoints(std::vector<CKeyPoint>& points) override;
  bool SaveAlignment(const CString& name, bool editExisting) override;
  double GetEndStation() override;
  bool ValidateAll() override;
  bool IsStartStationChanged() override { return false; }
  void GetErrorText(CString& text) override;
  int GetErrorCode() override;
  void SetErrorCode(int code) override;
  void FreeGeometry() override;
  bool ParseCell(int row, int column, CString& text, double& value) override;
  bool CanSetKind(int row, int kind) override;
  bool IsRowComplete(int row, int& missingColumn) override;
  bool IsCellInRow(int row, int column) override;
  bool IsChoiceCell(int row, int column) override { return column == 0 && row >= 0; }
  bool IsCellEditable(int row, int column) override;
  bool StoreCellValue(int row, int column, double value) override;
  bool AddRowToGeometry(int row) override;
  void SetRow(int row, int kind, const RowValues* values) override;

  // The row's station lies in order with its neighbours; its curve fits between them.
  bool IsStationInOrder(int row);
  bool DoesCurveFit(int row);
  CVxPolyline* GetGeometry() const { return m_geometry.Get(); }

 protected:
  int LastColumn() const override { return 4; }
  int KindFromText(int row) override;
  void ShowCaptions(int kind) override;
  void OpenKindMenu(int row) override;

 private:
  bool ReadRows(int roadIndex);
  bool AddRowTo(CVxPolyline& polyline, int row);
  CString KindName(int kind) const;

  ZtRefPtr<CVxPolyline> m_geometry;
};
