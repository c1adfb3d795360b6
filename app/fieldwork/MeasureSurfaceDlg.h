#pragma once
// The measure-surface function: topo points, breaklines, inner boundaries and the boundary from
// which a terrain surface is built, on the layer "Surface" and the line layers.
// CFSMeasureSurfaceBaseDlg is what the grade and thickness checks share; CFSMeasureSurfaceDlg is
// the field function's dialog: surface data drawn while it is open, the coverage grid's surface,
// the option menu, the line menu and the record-file lines of what it stores.
//
// User-interface thread only.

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

  // The surface line menu (single points, new or continued break line or inner boundary, the
  // boundary): whether its entry (1 to 6) can be chosen now, and the entry run.
  bool IsLineOptionEnabled(int option);
  void RunLineOption(int option);
  // Shows the menu; the chosen entry (from 1) or -1.
  int ShowSurfaceLineMenu();
};

// The coverage grid's surface between surface dialogs (2, the measured points, at start).
int GetMeasureSurfaceCoverageKind();
void SetMeasureSurfaceCoverageKind(int kind);

class CFSMeasureSurfaceDlg : public CFSMeasureSurfaceBaseDlg {
 public:
  explicit CFSMeasureSurfaceDlg(CWnd* parent = nullptr);
  ~CFSMeasureSurfaceDlg() override;

  INT_PTR DoModal() override;
  // Options 1 to 7: the shared ones, 4 the elevation offset question, 6 display cut/fill.
  int OptionCount() override { return 7; }
  unsigned OptionText(int option) override;
  void RunOption(int option) override;
  void OnTitleButton() override;
  void OnPointStored(CPointRecord& point, const MEASURED_POSITION& measured) override;
  void OnLinePointStored(CPolyRecord& line, CPointRecord& point, const MEASURED_POSITION& measured) override;

 private:
  bool m_previousDrawSurfaceData = false;
};

// The measure-points function: feature points and survey lines, open or closed, on the layer
// "Survey"; survey data drawn while it is open.
class CFSMeasureObjectDlg : public CFSMeasureDlg {
 public:
  explicit CFSMeasureObjectDlg(CWnd* parent = nullptr);
  ~CFSMeasureObjectDlg() override;

  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  bool IsSurfaceMeasurement() override { return false; }
  // The work order's feature point name ("PointName"/"FeaturePoint").
  CString GetDefaultPointName() override;
  void SaveNextPointName(const CString& name) override;
  // The title by line mode; the layer "Survey" (made when missing) takes the points.
  void UpdateTitle() override;
  // Options 1 to 7: the shared ones, 4 the point's name and code or the next survey line, 6 the
  // measure-points function again.
  int OptionCount() override { return 7; }
  unsigned OptionText(int option) override;
  void RunOption(int option) override;
  void OnTitleButton() override;
  void OnPointStored(CPointRecord& point, const MEASURED_POSITION& measured) override;
  void OnLinePointStored(CPolyRecord& line, CPointRecord& point, const MEASURED_POSITION& measured) override;

  // Whether the line menu's entry (1 to 5) can be chosen now.
  bool IsLineOptionEnabled(int option);
  void RunLineOption(int option);

 private:
  bool m_previousDrawSurveyData = false;
};
