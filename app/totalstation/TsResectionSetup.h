#pragma once
// The resection set-up: shots to two or more control points from anywhere, the station computed
// by the resection helper, the report, and at the finish the station oriented, optionally stored
// as a control point, and put into force.
//
// User-interface thread only.

#include "app/modes/pickers/PointPickers.h"
#include "app/totalstation/TsHeightDlgs.h"
#include "app/totalstation/TsSetupPointPage.h"
#include "app/totalstation/TsSetupReport.h"
#include "app/totalstation/TsSetupWizard.h"

class CFSTsResectionSetupWizard;

// Every control point; asks 5898 before a point measured already; 14081 turns to it. Once two
// shots are used it tells the way to the chosen point.
class CFSTsSelectCtrlPtDlg : public CFSTsSetupPointPage {
 public:
  static constexpr UINT kCmdTurn = 14081;
  explicit CFSTsSelectCtrlPtDlg(CFSTsResectionSetupWizard& wizard);
  bool LoadData(bool forward) override;
  void SelectPoint(CPointRecord* point) override;
  bool SaveData() override;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CFSTsResectionSetupWizard& m_wizard;
};

// The target height and the average box (1069), prompt 5901 for the first shot, else 5902.
class CFSTsResectionMeasureDlg : public CFSTargetInfoDlg {
 public:
  static constexpr UINT kTemplateId = 20653;
  explicit CFSTsResectionMeasureDlg(CFSTsResectionSetupWizard& wizard);
  void DoDataExchange(CDataExchange* dx) override;
  bool LoadData(bool forward) override;
  // The shot to the chosen point; back to the control page (titled 5903) until the resection
  // can be computed, a shot that makes it fail dropped again (5919, 6837), else the report.
  bool SaveData() override;
  int GetNextPageId() override;

  int m_averageBox = 0;

 private:
  CFSTsResectionSetupWizard& m_wizard;
  int m_nextPage = 0;
};

class CFSTsResectionSetupWizard : public CFSTsSetupWizard {
 public:
  CFSTsResectionSetupWizard(bool offerMachineControl, bool skipStandingHeight, CWnd* parent = nullptr);

  void OnFinishSetup() override;
  void GetSetupResiduals(double& angle, double& horizontal, double& vertical) override;
  void SetSetupResiduals(double angle, double horizontal, double vertical) override;
  CFSDialog* GetPointPage() override { return &m_controlPage; }
  void OnCancel() override;

  CPointRecord* m_controlPoint = nullptr;
  double m_residuals[3] = {0, 0, 0};
  bool m_offerMachineControl, m_skipStandingHeight;
  CString m_stationCode;

  CFSTsSelectCtrlPtDlg m_controlPage;
  CFSTsResectionMeasureDlg m_measurePage;
  CFSTsSetupShotReportDlg m_reportPage;
};

bool RunResectionSetup(bool offerMachineControl, bool skipStandingHeight, int& followUp);
