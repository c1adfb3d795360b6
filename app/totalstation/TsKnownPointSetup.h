#pragma once
// The set-up over a known control point oriented on one or more reference points: the station
// point page, the reference point page, the measuring page and the report.
//
// User-interface thread only.

#include "app/modes/pickers/PointPickers.h"
#include "app/totalstation/TsHeightDlgs.h"
#include "app/totalstation/TsSetupPointPage.h"
#include "app/totalstation/TsSetupReport.h"
#include "app/totalstation/TsSetupWizard.h"

class CFSTsSetupOnPtWizard;

// Control points with a plan position (prompt 5894); the map shows no instrument.
class CFSTsSelectStationPtDlg : public CFSTsSetupPointPage {
 public:
  explicit CFSTsSelectStationPtDlg(CFSTsSetupOnPtWizard& wizard);
  void SelectPoint(CPointRecord* point) override;
  // The station's own record and the helper's station; stays without a plan position.
  bool SaveData() override;

 private:
  CFSTsSetupOnPtWizard& m_wizard;
};

// Every control point (prompt 5895); refuses an elevation-only point (6057) and the station
// itself (5896), asks 5898 before a point measured already; 14081 (the title bar's turn button,
// shown while the instrument can turn) turns to the chosen point. Once a shot is used it tells the
// way to the chosen point.
class CFSTsSelectRefPtDlg : public CFSTsSetupPointPage {
 public:
  static constexpr UINT kCmdTurn = 14081;
  explicit CFSTsSelectRefPtDlg(CFSTsSetupOnPtWizard& wizard);
  bool LoadData(bool forward) override;
  bool SaveData() override;
  // With a station and a shot: back to the report; the chosen point is forgotten in any case.
  void OnCancel() override;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CFSTsSetupOnPtWizard& m_wizard;
};

// The target height, the instrument height in its kind (edit 2505, kind button 1001, label 2546),
// the average box (1190) and the angle-only box (1069) of a reference shot.
class CFSTsOnPtMeasureDlg : public CFSTargetInfoDlg {
 public:
  static constexpr UINT kTemplateId = 20674;
  explicit CFSTsOnPtMeasureDlg(CFSTsSetupOnPtWizard& wizard);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool LoadData(bool forward) override;
  // Measures the reference point and hands the shot to the helper; on to the report once the
  // helper's results can be computed.
  bool SaveData() override;

  int m_averageBox = 0, m_anglesOnlyBox = 0;
  CTsInstrumentHeightField m_heightField{2505, 1001, 2546};

 private:
  CFSTsSetupOnPtWizard& m_wizard;
};

class CFSTsSetupOnPtWizard : public CFSTsSetupWizard {
 public:
  CFSTsSetupOnPtWizard(bool offerMachineControl, bool skipStandingHeight, CWnd* parent = nullptr);

  // After the window closed, the set-up accepted: the circle set on the backsight shot (a refusal
  // ends the finish: nothing stored, written or reported, the previous station comes back), the
  // set-up stored with the instrument height, reported, and the follow-up.
  void OnFinishSetup() override;
  void GetSetupResiduals(double& angle, double& horizontal, double& vertical) override;
  void SetSetupResiduals(double angle, double horizontal, double vertical) override;
  void SetWriteReport(bool write) override { m_writeReport = write; }
  void SetStationElevation(double elevation) override { m_stationElevation = elevation; }
  CFSDialog* GetPointPage() override { return &m_referencePage; }
  void OnCancel() override { ConfirmCancel(); }

  CPointRecord* m_referencePoint = nullptr;
  bool m_writeReport = false;
  double m_stationElevation = kNullValue;
  double m_residuals[3] = {0, 0, 0};
  bool m_offerMachineControl, m_skipStandingHeight;

  CFSTsSelectStationPtDlg m_stationPage;
  CFSTsSelectRefPtDlg m_referencePage;
  CFSTsOnPtMeasureDlg m_measurePage;
  CFSTsSetupShotReportDlg m_reportPage;
};

// Runs the known-point wizard; true when the station is oriented at the end.
bool RunKnownPointSetup(bool offerMachineControl, bool skipStandingHeight, int& followUp);
