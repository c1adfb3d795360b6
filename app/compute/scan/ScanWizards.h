#pragma once
// The stockpile and profile scan wizards. A stockpile scan measures the face of a pile as a grid
// over the plane its four corner points define; a profile scan measures a vertical face along an
// alignment up to the height of a top point, each cell converging on its station, each column
// becoming a survey line through its points. Both show the scanning settings, their spacing, an
// estimate and then the measuring screen; the points go to the "Surface" layer.
//
// The definitions are program-wide and survive from one run of a wizard to the next.
//
// User-interface thread only (the measuring screens' workers aside, see SurfaceScan.h).

#include <functional>
#include <map>
#include <set>

#include "app/compute/scan/SurfaceScan.h"
#include "app/fieldwork/MeasureSurfaceDlg.h"
#include "app/fieldwork/PickMeasurePointDlg.h"
#include "app/foundation/values/NamedLocation.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/modes/grids/BaselineGridTable.h"
#include "app/modes/grids/MapGridTable.h"
#include "app/ui/controls/CodeCombos.h"
#include "app/ui/controls/EditControls.h"
#include "app/ui/controls/StaticBitmaps.h"
#include "app/ui/dialogs/TextViewers.h"
#include "app/ui/dialogs/Wizard.h"
#include "common/values/RefCount.h"

class CAlignment;
class CPolyAlignment;

namespace marvek::compute {

// The diagrams' point picker: closes as with OK once the picked or measured point has x, y and z;
// a point without them gives 15431 and the picker stays.
class FSPickMeasurePointForScanDlg : public FSPickMeasurePointDlg {
 public:
  explicit FSPickMeasurePointForScanDlg(UINT titleId, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void ShowPickedPoint() override;
  bool AcceptPosition(double x, double y, double z, CLocation& out) override;

 private:
  UINT m_titleId;
};

// The measure-points dialog measuring one survey line for the profile scan; it keeps the name of
// the line it measured.
class CFSMeasureLineForProfileScanDlg : public CFSMeasureObjectDlg {
 public:
  explicit CFSMeasureLineForProfileScanDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnLinePointStored(CPolyRecord& line, CPointRecord& point, const MEASURED_POSITION& measured) override;
  const CString& MeasuredLineName() const { return m_lineName; }

 private:
  CString m_lineName;
};

// How the wizards ask the operator for a point and an alignment: the picker and the alignment
// dialogs by default.
struct ScanPickers {
  // False when cancelled; otherwise the position and, for a picked point record, its name and code.
  std::function<bool(CWnd* parent, UINT titleId, NamedLocation& point)> pickPoint;
  // False when cancelled; `alignment` comes in as the current one.
  std::function<bool(CWnd* parent, ZtRefPtr<CPolyAlignment>& alignment)> pickAlignment;
};
ScanPickers DefaultScanPickers();

// ---- the program-wide definitions ----

struct StockpileScanDefinition {
  NamedLocation corners[4];  // the points of diagram areas 1074, 1076, 1075, 1077
  CString firstName, code;
  double hInterval = kNullValue, vInterval = kNullValue;
  ZtRefPtr<CGrowableMapGridTable> grid;
};
StockpileScanDefinition& GetStockpileScan();
// Corners unset, name and code empty, intervals null, an empty grid.
void ResetStockpileScan();

struct ProfileScanDefinition {
  NamedLocation topPoint;
  ZtRefPtr<CPolyAlignment> alignment;
  CString lineName;
  double stationInterval = kNullValue, vInterval = kNullValue, stationTolerance = kNullValue;
  ZtRefPtr<CBaselineMapGridTable> grid;
};
ProfileScanDefinition& GetProfileScan();
void ResetProfileScan();

// ---- pages ----

// A diagram with hot areas that each ask for a point.
class CFSScanDiagramDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14476;
  static constexpr int kTextId = 1007, kDiagramId = 1006;

  CFSScanDiagramDlg(UINT titleId, UINT textId, UINT bitmapId, UINT pressedId, UINT selectedId);
  BOOL OnInitDialog() override;
  CClickableBitmap& Diagram() { return m_diagram; }

 protected:
  virtual void AddAreas() = 0;
  // Asks for the point of an area: true with a 3-D position (6360 for one without).
  bool PickPoint(const ScanPickers& pickers, UINT titleId, UINT area, NamedLocation& point);

  UINT m_titleId, m_textId, m_bitmapId, m_pressedId, m_selectedId;
  CClickableBitmap m_diagram;
};

class CFSStockpileScanWizard;

class CFSStockpileScanDiagramDlg : public CFSScanDiagramDlg {
 public:
  static constexpr UINT kAreas[4] = {1074, 1076, 1075, 1077};  // in corner order

  explicit CFSStockpileScanDiagramDlg(CFSStockpileScanWizard& wizard);
  int GetNextPageId() override;
  NamedLocation m_corners[4];

 protected:
  void AddAreas() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CFSStockpileScanWizard& m_wizard;
};

class CFSStockpileScanParamsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14487;
  static constexpr int kHIntervalEdit = 2817, kVIntervalEdit = 2818;

  CFSStockpileScanParamsDlg();
  void DoDataExchange(CDataExchange* dx) override;
  bool LoadData(bool forward) override;
  int GetNextPageId() override;

  CString m_name, m_code;
  double m_hInterval = 1.0, m_vInterval = 1.0;

 private:
  CFSPointNameEdit m_nameEdit;
  CFSPointCodeCombo m_codeCombo;
};

class CFSStockpileScanEstimatesDlg : public CFSReportTextDlg {
 public:
  CFSStockpileScanEstimatesDlg();
  bool LoadData(bool forward) override;
  int GetNextPageId() override;
  long long m_seconds = 0;
};

class CFSStockpileScanMapDlg : public CFSSurfaceScanMapDlg {
 public:
  CFSStockpileScanMapDlg();
  CMapGridTable& GetScanGrid() override;
  MapGridCorners GetScanCorners();
  void ResetScan() override;
  bool AcceptShot(const ScanShot& shot) override;
  CPointRecord* StoreScanPoint(const ScanShot& shot) override;
  void ShowScanComplete() override;
  void ClearProfileMapObjects() override;

 protected:
  // The points recorded and the work report's entry.
  void RecordScan() override;

 private:
  ZtRefPtr<CGrowableMapGridTable> m_grid;
  CString m_pointName, m_code;
};

class CFSStockpileScanWizard : public CFSWizard {
 public:
  explicit CFSStockpileScanWizard(ScanPickers pickers = DefaultScanPickers());
  INT_PTR DoModal() override;
  const ScanPickers& Pickers() const { return m_pickers; }
  CFSScanningSettingsDlg& SettingsPage() { return m_settings; }
  CFSStockpileScanMapDlg& MapPage() { return m_map; }

 private:
  ScanPickers m_pickers;
  CFSStockpileScanDiagramDlg m_diagram;
  CFSScanningSettingsDlg m_settings;
  CFSStockpileScanParamsDlg m_params;
  CFSStockpileScanEstimatesDlg m_estimates;
  CFSStockpileScanMapDlg m_map;
};

class CFSProfileScanWizard;

class CFSProfileScanDiagramDlg : public CFSScanDiagramDlg {
 public:
  static constexpr UINT kTopArea = 1074, kAlignmentArea = 1078;

  explicit CFSProfileScanDiagramDlg(CFSProfileScanWizard& wizard);
  int GetNextPageId() override;
  NamedLocation m_topPoint;
  ZtRefPtr<CPolyAlignment> m_alignment;

 protected:
  void AddAreas() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CFSProfileScanWizard& m_wizard;
};

class CFSProfileScanParamsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20771;
  static constexpr int kLineNameCombo = 1103, kStationIntervalEdit = 2829, kVIntervalEdit = 2818,
                       kToleranceEdit = 2819;

  CFSProfileScanParamsDlg();
  void DoDataExchange(CDataExchange* dx) override;
  bool LoadData(bool forward) override;
  int GetNextPageId() override;

  CString m_lineName;
  double m_stationInterval = 1.0, m_vInterval = 1.0, m_tolerance = 0.1;

 private:
  CFSLineNameCombo m_lineCombo;
};

class CFSProfileScanEstimatesDlg : public CFSReportTextDlg {
 public:
  CFSProfileScanEstimatesDlg();
  bool LoadData(bool forward) override;
  int GetNextPageId() override;
  long long m_seconds = 0;
};

class CFSProfileScanMapDlg : public CFSSurfaceScanMapDlg {
 public:
  static constexpr int kMaxTries = 50;

  CFSProfileScanMapDlg();
  CMapGridTable& GetScanGrid() override;
  void ResetScan() override;
  void MeasureMarkedCells() override;
  bool AcceptShot(const ScanShot& shot) override;
  bool MeasureCell(int cell, ScanShot& shot) override;
  CPointRecord* StoreScanPoint(const ScanShot& shot) override;
  void RecordCellResult(int cell, int next, CPointRecord* point, const ScanShot& shot) override;
  void EndScanRun(int cell) override;
  void ShowScanComplete() override;
  void ClearProfileMapObjects() override;
  // The threshold under which a shot's station repeats one already had: a twentieth of the
  // tolerance, at least 0.01.
  static double RepeatThreshold(double tolerance);
  int ColumnOf(int cell);
  const CString& ColumnLineName(int column) const;
  // The column's survey line made again from the points of its measured cells.
  void RebuildColumnLine(int column);

 protected:
  void RecordScan() override;

 private:
  ZtRefPtr<CBaselineMapGridTable> m_grid;
  CString m_pointName;
  std::map<int, CString> m_lineNames;
  int m_lastRebuiltColumn = -1;
};

// The survey line of that name made again through the points in order, each taking the line's name
// as its code; a line of that name already there is removed first.
void RebuildScanLine(CFSDocument& document, const CString& name, const std::vector<CPointRecord*>& points);

class CFSProfileScanWizard : public CFSWizard {
 public:
  explicit CFSProfileScanWizard(ScanPickers pickers = DefaultScanPickers());
  INT_PTR DoModal() override;
  const ScanPickers& Pickers() const { return m_pickers; }
  CFSProfileScanMapDlg& MapPage() { return m_map; }

 private:
  ScanPickers m_pickers;
  CFSProfileScanDiagramDlg m_diagram;
  CFSScanningSettingsDlg m_settings;
  CFSProfileScanParamsDlg m_params;
  CFSProfileScanEstimatesDlg m_estimates;
  CFSProfileScanMapDlg m_map;
};

}  // namespace marvek::compute
