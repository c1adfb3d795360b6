#pragma once
// The measure-surface function: topo points, breaklines, inner boundaries and the boundary from
// which a terrain surface is built, on the layer "Surface" and the line layers.
// CFSMeasureSurfaceBaseDlg is what the grade and thickness checks share; CFSMeasureSurfaceDlg is
// the field function's dialog: surface data drawn while it is open, the coverage grid's surface,
// the option menu, the line menu and the record-file lines of what it stores.
//
// User-interface thread only.

#include <vector>

#include "app/fieldwork/MeasureDlg.h"

class CFSMeasureSurfaceBaseDlg : public CFSMeasureDlg {
 public:
  explicit CFSMeasureSurfaceBaseDlg(CWnd* parent = nullptr);

  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  bool IsSurfaceMeasurement() override { return true; }
  // The work order's topo point name ("PointName"/"TopoPoint").
  CString GetDefaultPointName() override;
  void SaveNextPointName(const CString& name) override;
  // The title by line mode; the layer "Surface" (made when missing) takes the points.
  void UpdateTitle() override;
};

// The coverage grid's surface between surface dialogs (2, the measured points, at start).
int GetMeasureSurfaceCoverageKind();
void SetMeasureSurfaceCoverageKind(int kind);

class CFSMeasureSurfaceDlg : public CFSMeasureSurfaceBaseDlg {
 public:
  explicit CFSMeasureSurfaceDlg(CWnd* parent = nullptr);
  ~CFSMeasureSurfaceDlg() override;

  INT_PTR DoModal() override;
  void FillOptionMenu(std::vector<CFSCorvaneMenuItem>& items) override;
  bool OnKey(unsigned key, unsigned repeat, unsigned flags) override;
  void OnTitleButton() override;
  void OnPointStored(CPointRecord& point, const MEASURED_POSITION& measured) override;
  void OnLinePointStored(CPolyRecord& line, CPointRecord& point, const MEASURED_POSITION& measured) override;

  // Whether the option menu's entry (1 to 7) can be chosen now.
  bool IsOptionEnabled(int option);
  // Whether the line menu's entry (1 to 6) can be chosen now.
  bool IsLineOptionEnabled(int option);
  // Runs the line menu's entry.
  void RunLineOption(int option);

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void RunOption(int option);
  bool m_previousDrawSurfaceData = false;
};
