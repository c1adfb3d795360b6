#pragma once
// The control-point measuring dialogs: with a total station (CFSTsMeasureCtrlPtsDlg) or with
// GNSS (CFSGpsMeasureCtrlPtsDlg) a new control point is measured and added to the site's
// control points under the next free name, or a stored one is checked against a fresh
// measurement (the differences shown, then written to the work report). The GNSS dialog also
// measures the new point of a moved base for the site calibration. Both write each measurement
// to the work order's record file.
//
// User-interface thread only.

#include <memory>

#include "app/fieldwork/FieldWorkDlg.h"
#include "app/fieldwork/MeasureTitleBar.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/view/MapObjects.h"

class CPointRecord;

// The measure dialogs' title bar with the name and code of the next point as its text, between
// the height button at the left and the title at the right.
class CFSMeasureCtrlPtsTitleBar : public CFSMeasureTitleBar {
 public:
  // The room between the next point's name and the title, and between the height and the name,
  // in pixels.
  static constexpr int kNameGap = 8;

  CFSMeasureCtrlPtsTitleBar();
  ~CFSMeasureCtrlPtsTitleBar() override;
  void SetNextPoint(const CString& name, const CString& code);
  // The name's item begins right of the height button. Where the name and the title do not both
  // fit between the height button and the bar's end, both give way alike: the title's font is
  // fitted to its share of the room and the name's font to what is left.
  void Layout() override;
  const CString& NextName() const { return m_name; }
  const CString& NextCode() const { return m_code; }

 private:
  CString m_name, m_code;
  CFSTextItem m_gap;  // empty: the name, right-aligned, ends short of the title
};

// What the two dialogs share: the title bar, store and check modes, the check point chosen on
// the map or from the list and the steps after a measurement.
class CFSMeasureCtrlPtsDlgBase : public CFSFieldWorkDlg {
 public:
  static constexpr UINT kCheckPointBitmap = 20578, kCmdChooseCheckPoint = 12931;
  static constexpr UINT kCmdTurnToPoint = 14081, kCmdModeMenu = 17744;
  // Control points of every kind: plan, elevation only, 3-D.
  static constexpr std::uint32_t kControlKinds = 385;

  explicit CFSMeasureCtrlPtsDlgBase(unsigned titleId, bool check = false);
  ~CFSMeasureCtrlPtsDlgBase() override;

  BOOL OnInitDialog() override;
  bool OnMapTap(UINT flags, const CLocation& world) override;

  bool IsCheckMode() const { return m_check; }
  CPointRecord* SelectedPoint() const { return m_selected; }
  void SelectPoint(CPointRecord* point);
  CFSMeasureCtrlPtsTitleBar& TitleBar() { return m_titleBar; }
  bool HasCheckPointButton() const;
  bool HasTurnButton() const;
  // The name the next stored point is offered: "ControlPoint"/"PointName" ("Control1") made
  // unique among the site's points.
  static CString NextControlPointName();

  bool m_askNameAndCode = true;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  // The buttons, the OK key and the title of the mode; the map's marker of the chosen point.
  virtual void ApplyMode();
  void RefreshCheckPoint();
  void PutButtons(bool checkButton, bool turnButton);
  // The check point's differences as the question 15367 or 15368; true for OK (then reported).
  bool ConfirmCheck(const CLocation& measured);
  // The record file's line of the measurement; `raw` with the averaging's shots.
  void RecordMeasurement(const CString& name, const CString& code, const CLocation& position,
                         const MEASURED_POSITION& measured, bool raw);
  // The point added to the control points (sound 6 and 5362 when it cannot be), reported, and the
  // next name stored.
  bool StorePoint(const CString& name, const CString& code, const CLocation& grid, const MEASURED_POSITION& measured,
                  bool totalStation, double height);
  // The name and code of the point to measure; false when there is none (check mode without a
  // chosen point).
  bool ChooseNameAndCode(CString& name, CString& code);
  // A stored point's name and code asked (when the dialog asks them); false for Cancel.
  bool PromptNameAndCode(CString& name, CString& code);
  // After a measurement: the check (with its record line), or the record line and the stored
  // point.
  bool CheckOrStore(const CString& name, const CString& code, const CLocation& grid, const MEASURED_POSITION& measured,
                    bool raw, bool totalStation, double height);

  // One measurement; false when nothing was measured.
  virtual bool Measure() = 0;
  // The check mode may be used with the method in force.
  virtual bool CheckModeAllowed() { return true; }
  // A chosen check point may be turned to.
  virtual bool CanTurn() { return false; }

  unsigned m_titleId;
  bool m_check;
  CPointRecord* m_selected = nullptr;
  CFSMeasureCtrlPtsTitleBar m_titleBar;
  CFSBitmapButton m_checkButton;
  CFSTextButtonItem m_turnButton;
  std::unique_ptr<CMapObjectList> m_marker;
};

class CFSTsMeasureCtrlPtsDlg : public CFSMeasureCtrlPtsDlgBase {
 public:
  explicit CFSTsMeasureCtrlPtsDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  bool IsMeasureMethodSupported(int method) override { return method >= 6 && method <= 8; }
  // The mode menu (5249: 8051 measure, 8052 check), then the method applied again.
  void RunModeMenu();

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool IsTsDrModeOn() override;
  void ApplyMode() override;
  bool Measure() override;
  bool CheckModeAllowed() override;
  bool CanTurn() override { return true; }
  // The instrument ready (the acquisition's own menus when none is), and the shot.
  virtual bool InstrumentReady();
  virtual bool TakeShot(TSOBSERVATION& shot);
};

class CFSGpsMeasureCtrlPtsDlg : public CFSMeasureCtrlPtsDlgBase {
 public:
  CFSGpsMeasureCtrlPtsDlg(bool check, bool moveBase);
  bool IsMeasureMethodSupported(int method) override { return method >= 0 && method <= 3; }
  // The new base point was measured and named (base-move form); it waits in "MoveBase".
  bool BaseMeasured() const { return m_baseMeasured; }

 protected:
  bool Measure() override;
  // A fresh GNSS position with its grid location; false when none could be had.
  virtual bool MeasurePosition(MEASURED_POSITION& measured, CLocation& grid);

  bool m_moveBase;
  bool m_baseMeasured = false;
};

// The total-station dialog with a connected total station, else the GNSS one (store mode).
void RunMeasureControlPoints();
