#pragma once
// The check of a set-up (RunCheckSetup): a backsight check that compares the direction the
// instrument points to with a known point's, or a check point measured with a distance; the
// differences judged against the set-up tolerances (TsSetupCheck.h), the circle reset offered,
// and the turn back to where the instrument pointed before.
//
// User-interface thread only.

#include "app/modes/pickers/PointPickers.h"
#include "app/totalstation/TsHeightDlgs.h"
#include "app/totalstation/TsSetupPointPage.h"
#include "app/ui/dialogs/Wizard.h"
#include "common/values/NullValue.h"

class CFSTsCheckSetupWizard;

// The check point: every control point (0x181), prompt 5906; command 14081 turns to it.
class CFSTsSelectCheckPtDlg : public CFSSelectPointDlg {
 public:
  static constexpr UINT kCmdTurn = 14081;
  explicit CFSTsSelectCheckPtDlg(CFSTsCheckSetupWizard& wizard);
  bool LoadData(bool forward) override;
  // Keeps the chosen point in the wizard; in angles-only mode (the wizard's last page) runs the
  // check, which must end well for the wizard to close.
  bool SaveData() override;
  // On every instrument event: the target-lost pop-up while the servo is on, no target is locked
  // and no turn runs; otherwise a shown one is cleared.
  void OnTsEvent(TSConnection* connection, int event, std::intptr_t value) override;
  // With a chosen point: the direction and distance from the position to it over the map; else
  // no bar and the prompt 5906.
  void OnPositionChanged(const void* record, const CLocation& position, bool changed) override;
  bool IsInformationShown() const { return m_information.IsShown(); }
  const CString& InformationText() const { return m_information.Text(); }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CFSTsCheckSetupWizard& m_wizard;
  CTsPointInformation m_information;
};

// The target height and the average box (1069) of the measured check.
class CFSTsCheckPtHeightDlg : public CFSTargetInfoDlg {
 public:
  static constexpr UINT kTemplateId = 20667;
  explicit CFSTsCheckPtHeightDlg(CFSTsCheckSetupWizard& wizard);
  void DoDataExchange(CDataExchange* dx) override;
  bool LoadData(bool forward) override;
  bool SaveData() override;

 private:
  CFSTsCheckSetupWizard& m_wizard;
  int m_averageBox = 0;
};

class CFSTsCheckSetupWizard : public CFSWizard {
 public:
  explicit CFSTsCheckSetupWizard(bool anglesOnly, CWnd* parent = nullptr);
  ~CFSTsCheckSetupWizard() override;

  // The check of the chosen point; false keeps the page open (a failed shot or reading, or
  // another point to be chosen).
  bool RunCheck();

  CPointRecord* m_checkPoint = nullptr;
  double m_targetHeight;
  bool m_average = false;
  bool m_anglesOnly;
  double m_savedHorizontal = kNullValue, m_savedVertical = kNullValue;
  CFSTsSelectCheckPtDlg m_pointPage;
  CFSTsCheckPtHeightDlg m_heightPage;
};

// Menu 5905 (check point 5812, backsight check 5813), the instrument prepared as for a set-up,
// then the check wizard; false when the menu was cancelled.
bool RunCheckSetup();
