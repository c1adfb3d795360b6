#pragma once
// The map dialog in which the operator measures and stores points with a GNSS receiver or a total
// station: a field-work dialog that stores a measured point (name, code, elevation offset, checks,
// extension event, point record), records points continuously by distance moved while the
// operator walks or drives, measures into lines (breaklines, survey lines, boundaries) and
// publishes the cut/fill, design, reference and thickness values at the current position. The
// measure-surface, check and measure-object dialogs derive from it.
//
// CFSManualMeasureDlg is the help text shown while the operator aims a total station by hand.
//
// User-interface thread only. Positions are grid metres.

#include <functional>
#include <vector>

#include "app/fieldwork/FieldWorkDlg.h"
#include "app/fieldwork/MeasureTitleBar.h"
#include "app/fieldwork/MeasureSession.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/ui/dialogs/TextViewers.h"

class CMapCrossSection;
class CMapLineObj;
class CMapPolyObj;
class CPointRecord;
class CPolyRecord;

class CFSMeasureDlg : public CFSFieldWorkDlg, public CMeasureSession {
 public:
  // Children 0, 1, 6 and 10 are never shown.
  static constexpr int kHiddenBars = 1091;
  static constexpr UINT kCmdStore = 20491, kCmdStartRecording = 20495, kCmdStopRecording = 20496;
  static constexpr UINT kCmdTitleButton = CFSMeasureTitleBar::kTitleButtonCommand;

  // `lines`: the kinds of line the dialog measures, the one it continues from the last screen.
  explicit CFSMeasureDlg(CWnd* parent = nullptr,
                         marvek::fieldwork::MeasuredLineFamily lines = marvek::fieldwork::MeasuredLineFamily::All);
  ~CFSMeasureDlg() override;

  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  void OnCancel() override;
  void OnPositionChanged(const void* record, const CLocation& position, bool changed) override;
  void ClearPlanMapObjects() override;
  // Over the road's section: its design segment under the position in red, and a green line
  // from the measured point to the design elevation at its offset.
  void ClearSectionMapObjects() override;

  // ---- the session's host ----
  CWnd* SessionWindow() override { return this; }
  ZtRefPtr<ZtRefCount> SessionObject() override { return GetCurrentObject(); }
  void ShowRecordingKeys(bool recording) override;
  void RedrawLine() override;
  void CancelSession() override { EndDialog(IDCANCEL); }
  virtual void OnTitleButton() {}

  // The method's soft keys after the base has switched it (the recording stopped first).
  void SetMeasureMethod(int method) override;
  // The base check, and for a tracking method the recording intervals.
  bool IsMeasureMethodValid(int method) override;

  // The alignment or road the values follow, chosen again.
  void ChooseDesignObject();

  // ---- the option menu of the measuring functions ----
  // Number keys 1 to OptionCount choose the entries; the map command (13907) shows them with the
  // recording paused around the menu.
  virtual int OptionCount() { return 0; }
  virtual unsigned OptionText(int option) {
    (void)option;
    return 0;
  }
  virtual bool IsOptionEnabled(int option);
  virtual void RunOption(int option);
  void FillOptionMenu(std::vector<CFSCorvaneMenuItem>& items) override;
  bool OnKey(unsigned key, unsigned repeat, unsigned flags) override;

  CFSMeasureTitleBar& TitleBar() { return m_titleBar; }

  // The line mode the caller wants at the start: -1 none, 0 single points, 1 a new open line,
  // 3 a new inner boundary, 4 the boundary continued; any other value closes the dialog.
  int m_startAction = -1;
  bool m_startSurveyLine = false;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // However the dialog ends, continuous recording ends with it.
  void OnDestroy() override;
  // Sets the soft keys: the Enter key's text and command.
  void SetEnterKey(UINT text, UINT command);
  // The station/offset on the design object at the position; over the road's alignment the
  // road's section there is shown in the section view, which closes otherwise.
  void UpdateStationAndSection(const CLocation& position);

  // ---- what the measuring functions share ----
  // The current object is the road's alignment (not a line's).
  bool IsRoadObject();
  // Before the dialog shows: the road chosen for a road object, a position source, the surface
  // offset asked once over a road or design surface, the coverage grid's surface and extension
  // event 3; false: the dialog closes with Cancel. Event 4 after it closed.
  bool OpenMeasureFunction(int coverageKind, bool surface);
  void CloseMeasureFunction(bool surface);
  // The shared entries: 1 the field log, 2 the recording intervals, 3 distance and area (the
  // dialog closes), 5 the vertical design offset, 7 the design object.
  unsigned SharedOptionText(int option);
  // Stops recording, asks for the function and closes: it runs once this dialog has closed.
  void LeaveForFunction(int function);
  // The numbered line menu (title 31701) of the entries' texts; the chosen entry (from 1) or -1.
  int ShowLineMenu(const std::vector<unsigned>& texts, const std::function<bool(int)>& enabled);

 private:
  CFSMeasureTitleBar m_titleBar;
  // The road's section at the last position's station, kept for the section view.
  ZtRefPtr<CMapCrossSection> m_sectionReference;
};

// The help text shown while the operator aims a total station by hand: the connection's item 15
// presses OK, item 22 Cancel.
class CFSManualMeasureDlg : public CFSHelpTextDlg {
 public:
  static constexpr UINT kTitleText = 15369, kKeyText = 5805;
  static constexpr int kOkItem = 15, kCancelItem = 22;

  CFSManualMeasureDlg();
  BOOL OnInitDialog() override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;

 private:
  bool m_registered = false;
};
