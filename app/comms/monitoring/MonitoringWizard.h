#pragma once
// The point-monitoring wizard: the monitored points, the target height, the tolerances and the
// interval, the monitoring e-mails, a review of the set-up and, last, the status page that runs
// the monitoring. The set-up pages store their values when they are left (the points page only
// when it is left forward), so the next run starts from the last set-up.

#include <vector>

#include "app/comms/monitoring/MonitoringStatusDlg.h"
#include "app/compute/points/PointLists.h"
#include "app/totalstation/TsHeightDlgs.h"
#include "app/ui/dialogs/NameExchange.h"
#include "app/ui/dialogs/TextViewers.h"
#include "app/ui/dialogs/Wizard.h"
#include "platform/ui/controls/CommonControls.h"

namespace marvek::comms {

inline constexpr UINT kMonitoringSettingsTemplate = 15502, kMonitoringEmailTemplate = 15516;
inline constexpr int kHorizontalToleranceEdit = 1000, kVerticalToleranceEdit = 1001, kIntervalEdit = 1002,
                     kIntervalUnitCombo = 2048, kReportingOptionCombo = 1799, kAveragingCheck = 1455;
inline constexpr int kAlertMailsCheck = 1069, kStatusReportsCheck = 1455, kRecipientEdit = 1003,
                     kRecipientLabel = 2854, kMailHelpButton = 1000, kTestMailButton = 1001,
                     kMailSetupButton = 1005;

// The list of monitored points: copies of the document's points, in order, owned by the page.
class CFSPointMonitoringPtsDlg : public marvek::compute::CFSEditPointsBaseDlg {
 public:
  explicit CFSPointMonitoringPtsDlg(std::vector<CPointRecord*>* wizardPoints = nullptr, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  // Runs the selection on the map: the chosen points replace the list (names that compare equal
  // once, the first chosen).
  void AddNewPoint() override;
  int GetNextPageId() override;
  // Replaces the list with copies of `chosen` (duplicate names dropped).
  void TakeChosenPoints(const std::vector<CPointRecord*>& chosen);
  const marvek::compute::PointArray& Points() const { return m_points; }

 private:
  void ShowOkKeyByList();
  std::vector<CPointRecord*>* m_wizardPoints;
};

// Tolerances, the interval and its unit, the reporting option and averaging.
class CFSPointMonitoringSettingsDlg : public CFSDialog {
 public:
  explicit CFSPointMonitoringSettingsDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  bool LoadData(bool forward) override;
  void DoDataExchange(CDataExchange* dx) override;
  int GetNextPageId() override;
  void OnPageHidden() override;
  void OnOK() override;

  double m_horizontalTolerance, m_verticalTolerance;
  int m_interval;  // in the unit shown
  int m_unit;      // 0 minutes, 1 hours
  bool m_averaging;
  int m_option;  // 0 coordinate differences, 1 distances
};

// Alert e-mails, status reports and their interval, and the recipient.
class CFSPointMonitoringEmailSettingsDlg : public CFSDialog {
 public:
  explicit CFSPointMonitoringEmailSettingsDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  bool LoadData(bool forward) override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int GetNextPageId() override;
  void OnPageHidden() override;
  void OnOK() override;

  int m_interval;  // in the unit shown
  int m_unit;
  bool m_alerts, m_reports;
  MailAddressEntry m_recipient;
  CBitmapButton m_helpButton;

 private:
  void EnableControls();
  // The account, the SMTP log-in and the connection are ready for unattended mails.
  bool MailReady();
};

// What the set-up will do, read only; leaving it writes the set-up to the work report.
class CFSPointMonitoringSetupReviewDlg : public CFSReportTextDlg {
 public:
  CFSPointMonitoringSetupReviewDlg();
  BOOL OnInitDialog() override;
  bool LoadData(bool forward) override;
  int GetNextPageId() override;
};

class CFSPointMonitoringWizard : public CFSWizard {
 public:
  explicit CFSPointMonitoringWizard(CWnd* parent = nullptr);
  ~CFSPointMonitoringWizard() override;
  // Adds the six pages in order and runs the wizard.
  INT_PTR DoModal() override;

  std::vector<CPointRecord*> m_points;  // the points page's copies
  CFSPointMonitoringPtsDlg m_pointsPage;
  CTsStandingHeightDlg m_heightPage;
  CFSPointMonitoringSettingsDlg m_settingsPage;
  CFSPointMonitoringEmailSettingsDlg m_emailPage;
  CFSPointMonitoringSetupReviewDlg m_reviewPage;
  CFSPointMonitoringStatusDlg m_statusPage;
};

// The points the document holds under the stored monitored names, in stored order (names whose
// point is gone are left out).
std::vector<CPointRecord*> FindMonitoringPoints();

}  // namespace marvek::comms
