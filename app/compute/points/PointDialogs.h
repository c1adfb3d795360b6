#pragma once
// The dialogs that edit or create one point (name, the two horizontal coordinates, elevation,
// code), one class per concern:
//
// - CFSEditPointDlg: the fields and their exchange. The first horizontal field (1017) holds north
//   and the second (1071) east when the site shows coordinates north first, the other way round
//   otherwise; east is always the record's x. Coordinate mode 0 is an elevation alone, 1 a
//   horizontal position alone, 2 all three; a field switched off is not read back and stays null.
// - CFSBaseControlPointDlg: the two check boxes that switch the horizontal position (1455) and the
//   elevation (1189) on and off (switching one off switches the other on), keeping the texts of
//   switched-off fields; a tap on their labels toggles them; button 1001 fills the elevation from
//   the design surface or from another point.
// - CFSEditControlPointDlg: one point of a list being edited; its name must differ from every
//   other point of the list (natural name order: "a007" is "A7").
// - CFSAddControlPointDlg, CFSAddNewControlPtDlg, CFSAddNewCtrlPointsDlg: a new point under a
//   free name; a taken name is replaced by the next free one in the edit and the dialog stays.
// - CFSEnterCoordinateDlg: a keyed-in position for the map's point picking.
//
// The code last confirmed is the program-wide last point code of the point prompts
// (GetLastPointCode). User-interface thread only.

#include "app/foundation/values/Location.h"
#include "app/ui/controls/BaseControls.h"
#include "app/ui/controls/CodeCombos.h"
#include "app/ui/controls/EditControls.h"
#include "app/ui/dialogs/FSDialog.h"
#include "platform/core/Collections.h"

class CPointRecord;

namespace marvek::compute {

using PointArray = CArray<CPointRecord*, CPointRecord*>;

// Controls of the point dialogs.
enum : int {
  kPointNameEdit = 1000,
  kElevationSourceButton = 1001,
  kPointCodeCombo = 1004,
  kFirstCoordinateEdit = 1017,
  kElevationEdit = 1020,
  kSecondCoordinateEdit = 1071,
  kElevationBox = 1189,
  kNameLabel = 1272,
  kHorizontalBox = 1455,
  kFirstCoordinateLabel = 2484,
  kSecondCoordinateLabel = 2485,
  kElevationLabel = 2554,
  kCodeLabel = 2764,
};

class CFSEditPointDlg : public CFSDialog {
 public:
  CFSEditPointDlg(UINT templateId, CWnd* parent);

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  int m_coordinateMode = 2;  // 0 elevation only, 1 horizontal only, 2 all three
  CString m_name;
  double m_north = kNullValue;
  double m_east = kNullValue;
  double m_elevation = kNullValue;
  CString m_code;
  bool m_showHorizontalChoice = true;
  bool m_noNameAndCode = false;
  bool m_nameMustBeNew = false;
  bool m_keepElevation = false;  // an unset elevation does not make the dialog horizontal only
  CString m_firstLabel, m_secondLabel;

 protected:
  // Enables and makes writable the fields of the coordinate mode.
  void ApplyCoordinateMode();
  // Closes with OK after a successful exchange: the code becomes the last point code.
  void CloseWithOk();

  CFSPointCodeCombo m_codeCombo;
  CFSUnitValueEdit m_firstEdit, m_secondEdit, m_elevationField;
  CFSPointNameEdit m_nameEdit;
};

class CFSBaseControlPointDlg : public CFSEditPointDlg {
 public:
  static constexpr UINT kTemplateId = 20697;

  explicit CFSBaseControlPointDlg(CWnd* parent);

  BOOL OnInitDialog() override;
  virtual void UpdateCoordinateChoice();

  // The check boxes' handlers (also run by a tap on their labels).
  void OnHorizontalBox();
  void OnElevationBox();
  // Button 1001: the design's or another point's elevation.
  void OnElevationSource();

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  CString m_keptElevationText, m_keptFirstText, m_keptSecondText;
};

class CFSEditControlPointDlg : public CFSBaseControlPointDlg {
 public:
  // Copies name, position and code from the point (borrowed, as is the list).
  CFSEditControlPointDlg(CPointRecord* point, const PointArray* list, CWnd* parent);

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  bool m_enableName = true, m_enableSecond = true, m_enableFirst = true, m_enableElevation = true,
       m_enableCode = true;

 private:
  void ApplyEnableFlags();

  CPointRecord* m_point;
  const PointArray* m_list;
};

class CFSAddControlPointDlg : public CFSBaseControlPointDlg {
 public:
  explicit CFSAddControlPointDlg(CWnd* parent);
  void OnOK() override;

  PointArray* m_list = nullptr;  // where the point will go (borrowed; may be absent)
};

// What a wizard that hosts CFSAddNewControlPtDlg as a page gives it: the position to show, and the
// new point made on OK.
class NewPointPageOwner {
 public:
  virtual ~NewPointPageOwner() = default;
  virtual CLocation PagePosition() = 0;
  virtual void TakeNewPoint(CPointRecord* point) = 0;
};

class CFSAddNewControlPtDlg : public CFSAddControlPointDlg {
 public:
  CFSAddNewControlPtDlg(bool showHorizontalChoice, double east, double north, double elevation, CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;
  bool LoadData(bool forward) override;

  NewPointPageOwner* m_pageOwner = nullptr;
  CPointRecord* m_newPoint = nullptr;  // the record made on OK (the list's)
};

class CFSAddNewCtrlPointsDlg : public CFSAddControlPointDlg {
 public:
  CFSAddNewCtrlPointsDlg();

  BOOL OnInitDialog() override;
  void UpdateCoordinateChoice() override;
  void OnOK() override;

  bool m_askElevation = true;
};

class CFSEnterCoordinateDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 14338;

  CFSEnterCoordinateDlg();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  double m_north = 0.0;
  double m_east = 0.0;
  double m_elevation = 0.0;  // null while the elevation is switched off
  CString m_firstLabel, m_secondLabel;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void OnElevationBox();

  CFSUnitValueEdit m_firstEdit, m_secondEdit, m_elevationField;
  CString m_keptElevationText;
};

// The keyed-in position for a pick (north y, east x, elevation z; null z for none); false when
// cancelled.
bool EnterCoordinates(CLocation& position);

}  // namespace marvek::compute
