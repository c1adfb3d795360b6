#pragma once
// The point-monitoring status page, the last page of the monitoring wizard: it starts the cycles
// as soon as it is shown (a worker thread turns the instrument to each monitored point, measures
// it and judges its movement against the tolerances), shows each point's last result in a list,
// the worker's state in a status line and a failed e-mail in its title bar, and mails alerts and
// status reports. Stop and Start keys; the monitoring map (2840), the log viewer (2841) and the
// test e-mails (Ctrl+M).
//
// The worker changes the page (cells, status line, indicator, keys, map redraws, the work report
// and the record file) only through messages sent to the page, which run on the user-interface
// thread; Running, the phase and the test-mail request are atomics. Hiding or destroying the page
// with a worker still running stops it and waits for it, serving its messages meanwhile.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/comms/email/Email.h"
#include "app/comms/email/EmailSend.h"
#include "app/foundation/values/Location.h"
#include "app/ui/MonitoringStatus.h"
#include "app/ui/controls/ListControls.h"
#include "app/ui/dialogs/FSDialog.h"
#include "platform/core/Thread.h"

class CPointRecord;
struct TSOBSERVATION;

namespace marvek::comms {

inline constexpr UINT kMonitoringStatusTemplate = 15518;
inline constexpr int kStatusTextControl = 2839, kShowMapCommand = 2840, kViewLogCommand = 2841,
                     kMonitoringListControl = 2842;
inline constexpr UINT kCmdStopMonitoring = 13923, kCmdStartMonitoring = 13924, kCmdMailFailed = 13913;
inline constexpr UINT kMailFailedBitmap = 20581;
// The monitoring map's messages: a new title (wParam: const CString*), new positions (wParam:
// the measured, lParam: the reference CLocation*).
inline constexpr UINT kMsgMonitoringTitle = 37440, kMsgMonitoringPositions = 37441;

enum class MonitoringPhase : int { Waiting = 0, Turning = 1, Measuring = 2, StopRequested = 3, Stopped = 4 };

// One row per monitored point: name, status, cycle and three offset values, headed by the
// reporting option; the status drawn green, red or blue.
class CPointMonitoringListControl : public CEasyListCtrl {
 public:
  void SetupColumns();
  // One row per stored point name: status and cycle (none), offsets "--".
  void FillRows();
  void Refill();
  COLORREF GetCellTextColor(int item, int column) override;
};

// The default title bar with a failed-mail indicator that is on the bar only while shown.
class CFSStatusTitleBar : public CFSDefaultTitleBar {
 public:
  CFSStatusTitleBar();
  ~CFSStatusTitleBar() override;
  void ShowMailFailedIndicator();
  void HideMailFailedIndicator();
  bool IsMailFailedIndicatorShown() const { return m_indicatorShown; }

 private:
  CFSBitmapButton m_indicator;
  bool m_indicatorShown = false;
};

// Sends one monitoring mail for the run (the default: SendEmailUnattended).
using MonitoringMailSender = std::function<bool(MonitoringSendRun& run, const ZtRefPtr<ZtEmail>& message)>;
MonitoringMailSender SetMonitoringMailSender(MonitoringMailSender sender);

// The averaged measurement of one monitored point (a real instrument), and its rehearsal on the
// simulated instrument; the total-station layer installs them. Without one, a point is measured
// with a single shot and its judgement does not consult an averaging result.
struct MonitoringAveraging {
  std::function<bool(TSOBSERVATION& observation, ui::MonitoringStatus& page)> measure;
  std::function<void(TSOBSERVATION& observation, ui::MonitoringStatus& page)> rehearse;
};
MonitoringAveraging SetMonitoringAveraging(MonitoringAveraging averaging);

// The averaging details appended to the moved-point alerts, from the last averaging.
CString FormatAveragingSummary();
// The set-up test message (8075, 8076) to the stored recipient with the progress dialog.
bool SendSetupTestEmail();

class CFSPointMonitoringStatusDlg : public CFSDialog, public MonitoringSendRun, public ui::MonitoringStatus {
 public:
  // `points`: the monitored points in list order (the wizard's; they outlive the page).
  explicit CFSPointMonitoringStatusDlg(const std::vector<CPointRecord*>* points = nullptr, CWnd* parent = nullptr);
  ~CFSPointMonitoringStatusDlg() override;

  void SetPoints(const std::vector<CPointRecord*>* points) { m_points = points; }

  // ---- the run ----
  void StartMonitoring();
  bool IsRunning() const { return m_running.load(); }
  bool RunCycles();
  void EvaluatePoint(const CLocation& measured, int row, int cycle, const CString& name, const CLocation& reference);
  void ReportFailedPoint(int cycle, const CString& name, int row);
  void CheckControllerBattery();
  void CheckInstrumentLink();
  int CycleNumber() const { return m_cycle.load(); }
  MonitoringPhase Phase() const { return static_cast<MonitoringPhase>(m_phase.load()); }
  // The worker has ended (or none was started).
  bool WorkerEnded() const;

  // ---- mails ----
  bool SendMonitoringEmail(CString text, CString subject);
  void SendStatusReport();
  void SendMovedPointEmail(const CString& name, double dE, double dN, double dZ);
  void SendMovedPointDistancesEmail(const CString& name, double horizontal, double height, double slope);
  void SendTestEmails();

  // ---- the page ----
  void SetStatusText(const CString& text);
  const CString& StatusText() const { return m_statusText; }
  void UpdateKeys();
  void OnStop();
  void OnStart();
  // The monitoring map over the page while it runs.
  void OnShowMap();
  void OnViewLog();
  CPointMonitoringListControl& List() { return m_list; }
  CFSStatusTitleBar& StatusTitleBar() { return m_titleBar; }
  const CLocation& LastMeasured() const { return m_lastMeasured; }
  const CLocation& LastReference() const { return m_lastReference; }
  // The open monitoring map, or null.
  void SetMapView(CWnd* map) { m_mapView.store(map ? map->GetSafeHwnd() : nullptr); }

  // MonitoringSendRun
  HWND Window() override { return GetSafeHwnd(); }
  bool Running() override { return IsRunning(); }
  // ui::MonitoringStatus
  void SetMonitoringStatusText(const CString& text) override { SetStatusText(text); }
  bool IsMonitoringRunning() override { return IsRunning(); }
  void RunOnUserInterfaceThread(const std::function<void()>& work) override { OnPage(work); }

  BOOL OnInitDialog() override;
  bool LoadData(bool forward) override;
  void OnPageHidden() override;
  int GetBackPageId() override;
  bool OnKey(unsigned key, unsigned repeat, unsigned flags) override;
  void OnTsEvent(TSConnection* connection, int event, std::intptr_t value) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;

 private:
  // Runs `work` on the user-interface thread (at once when called there); nothing once the
  // page's window is gone.
  void OnPage(const std::function<void()>& work);
  void SetStatusTextHere(const CString& text);
  void SetCell(int row, int column, const CString& text);
  CString Cell(int row, int column);
  void SetStatusById(unsigned id);
  // Sleeps `ms` unless the run stops first.
  void SleepWhileRunning(std::uint32_t ms);
  // The status report when one is due (strictly more than the interval since the last).
  void SendStatusReportIfDue(std::uint32_t& lastReport);
  void WaitForNextCycle(std::uint32_t cycleStart, std::uint32_t& lastReport);
  // Stops a running worker and waits for it, serving its messages.
  void StopAndJoinWorker();
  void MonitoringThreadProc();
  int PointCount() const;

  const std::vector<CPointRecord*>* m_points;
  CString m_statusText;
  CPointMonitoringListControl m_list;
  CFSStatusTitleBar m_titleBar;
  std::unique_ptr<marvek::Thread> m_worker;
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_workerEnded{true};
  std::atomic<bool> m_testMailRequest{false};
  std::atomic<int> m_cycle{0};
  std::atomic<int> m_phase{static_cast<int>(MonitoringPhase::Stopped)};
  std::atomic<HWND> m_mapView{nullptr};
  CLocation m_lastMeasured{kNullValue, kNullValue, kNullValue};
  CLocation m_lastReference{kNullValue, kNullValue, kNullValue};
  bool m_averaged = false;  // the point being judged was measured with averaging
};

}  // namespace marvek::comms
