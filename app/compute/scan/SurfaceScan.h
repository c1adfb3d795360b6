#pragma once
// The measuring screen of the stockpile and profile scans: a robotic total station measures one
// point per cell of a grid standing in a vertical plane, shown on the profile view, while the
// operator pauses, resumes, marks cells to measure again and finishes. Also the scanning settings
// page both wizards show, with the distance range and the time-out of a shot.
//
// Threads: a run's worker only turns the instrument, waits, shoots and decides; the readiness
// check, storing, recording the cell, finding the next one and drawing run on the user-interface
// thread, which the worker asks through a posted message and waits for (its wait ends early when
// the screen stops it). Every wait goes through the program's clock. Leaving the screen, or a new
// run, first stops and joins the worker; the keys show the idle state only once it has ended.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "app/compute/scan/ScanInstrument.h"
#include "app/modes/map/MapDlg.h"
#include "app/ui/bars/TitleBars.h"
#include "app/ui/bars/Toolbar.h"
#include "app/ui/dialogs/FSDialog.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"

class BufferedFile;
class CFSDocument;
class CMapGridTable;
class CPointRecord;

namespace marvek::compute {

// Commands and messages of the measuring screen.
inline constexpr UINT kCmdScanPause = 13920;
inline constexpr UINT kCmdScanResume = 13921;
inline constexpr UINT kCmdScanMarked = 13913;
inline constexpr UINT kCmdScanSettings = 32777;
inline constexpr UINT kCmdScanClearMarks = 1188;
inline constexpr UINT kCmdScanIconHelp = 13922;
inline constexpr UINT kCmdWizardBack = 1873;
inline constexpr UINT kCmdWizardFinish = 1875;
inline constexpr UINT kMsgScanFinished = 37433;
// The layout of the scans' diagram pages, where Back from the measuring screen goes.
inline constexpr UINT kScanDiagramTemplate = 14476;
// A run's worker ended without finishing the grid.
inline constexpr UINT kMsgScanWorkerEnded = 0xA7A0;
// The worker asks the user-interface thread for a step.
inline constexpr UINT kMsgScanUiStep = 0xA7A1;

// More cells than this would take days of shots: the grid is refused before it is built.
inline constexpr long long kMaxScanCells = 100000;

// "MinDistance" <= distance <= "MaxDistance" (section "Scanning"); false for not a number.
bool IsWithinScanRange(double distance);
// `points` shots of `msPerPoint`, in seconds rounded up; from 60 s on, up to whole minutes.
long long ScanDurationSeconds(long long points, unsigned msPerPoint);
// The estimate before a scan: 2000 ms a point for a newer-platform instrument, else 8000.
long long EstimateScanSeconds(long long points, bool newerPlatform);
// The shortest time-out of a shot: 7 s without an instrument or with an older one; a newer one
// 2 s when it reports capability 27, else 1 s.
int ScanTimeoutFloor();
// The cells a grid of that size would have (columns x rows, each at least 1).
long long CountScanCells(double length, double height, double cellSizeX, double cellSizeY);
// Gives the instrument the range when it differs from the stored search range and an instrument
// is connected (with the stored standard deviation when set); stores it on success.
void ApplyScanSearchRange(double minimum, double maximum);

class CFSScanningSettingsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20766;
  static constexpr int kMinimumEdit = 2825, kMaximumEdit = 2826, kTimeoutEdit = 2827;
  static constexpr int kMeasureMinimum = 1000, kMeasureMaximum = 1002;

  explicit CFSScanningSettingsDlg(CWnd* parent = nullptr);

  // The wizards set it before they run (once a run, the field shows it instead of a lower time-out).
  void SetTimeoutFloor(int floor);
  void DoDataExchange(CDataExchange* dx) override;
  bool LoadData(bool forward) override;
  int GetNextPageId() override;
  // As a dialog: OK stores the settings like Next.
  void OnOK() override;

  double m_minimum = 2.0, m_maximum = 5000.0;
  int m_timeout = 7;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  // Reads the fields, validates and stores; false (the page stays) otherwise.
  bool Store();
  void MeasureDistance(bool maximum);

  int m_floor = 7;
  bool m_floorApplied = false;
};

// The title bar: the title, the settings and clear-marks buttons shown on demand and the icon
// help button always.
class CFSSurfaceScanTitleBar : public CFSMapTitleBar {
 public:
  CFSSurfaceScanTitleBar();
  ~CFSSurfaceScanTitleBar() override;
  void ShowSettingsButton();
  void HideSettingsButton();
  void ShowSecondButton();
  void HideSecondButton();
  bool IsSettingsShown() const { return m_settingsShown; }
  bool IsSecondShown() const { return m_secondShown; }

  CFSBitmapButton m_settingsButton;
  CFSBitmapButton m_clearButton;
  CFSBitmapButton m_helpButton;

 private:
  void SetShown(CFSBitmapButton& button, bool& shown, bool show);

  bool m_settingsShown = true;
  bool m_secondShown = false;
};

class CFSSurfaceScanInfoBar : public CFSToolbar {
 public:
  CFSSurfaceScanInfoBar();
  ~CFSSurfaceScanInfoBar() override;
  CFSTextItem m_text;
};

class CFSSurfaceScanMapDlg : public CFSMapDlg {
 public:
  explicit CFSSurfaceScanMapDlg(CWnd* parent = nullptr);
  ~CFSSurfaceScanMapDlg() override;

  // ---- what a scan answers ----
  virtual CMapGridTable& GetScanGrid() = 0;
  // The grid's plane.
  virtual const CFSVProfilePlane* GetScanPlaneView();
  // Clears the current cell, the averages and both flags; the "Surface" layer found or made.
  virtual void ResetScan();
  virtual void MeasureMarkedCells();
  // A valid shot within the scanning range.
  virtual bool AcceptShot(const ScanShot& shot);
  // The new point of an accepted shot; null when it could not be stored.
  virtual CPointRecord* StoreScanPoint(const ScanShot& shot) = 0;
  // Worker thread: the shot of the cell into `shot` (left invalid when it gave nothing); false
  // when the cell failed (no shot could be taken), which pauses the run.
  virtual bool MeasureCell(int cell, ScanShot& shot);
  // The cell's mark taken off, its new point recorded (the old one removed only when a new point
  // replaces it), the next cell active.
  virtual void RecordCellResult(int cell, int next, CPointRecord* point, const ScanShot& shot);
  // Running off; a run that stopped at -1 has finished the grid.
  virtual void EndScanRun(int cell);
  virtual void ShowScanComplete() = 0;

  // ---- runs ----
  // Stops and joins a previous worker, shows the scanning keys, then starts the worker.
  void StartSurfaceScan();
  // The keys and the title bar's buttons for the state: finished, running or idle.
  void UpdateScanKeys();
  // Asks the worker to stop after its shot (it ends by itself).
  void PauseScan() { m_running = false; }
  bool IsRunning() const { return m_running.load(); }
  bool IsFinished() const { return m_finished.load(); }
  // A worker exists that has not been joined yet.
  bool HasWorker() const { return m_worker.Joinable(); }
  int GetCurrentCell() const { return m_currentCell.load(); }
  // The point stored for the cell, or null.
  CPointRecord* GetCellPoint(int cell);
  int MeasuredPointCount();
  unsigned GetAveragePointMs() const { return m_averageMs; }
  CFSSurfaceScanTitleBar& GetScanTitleBar() { return m_titleBar; }
  CFSSurfaceScanInfoBar& GetInfoBar() { return m_infoBar; }

  // ---- the framework ----
  BOOL OnInitDialog() override;
  bool LoadData(bool forward) override;
  void OnPageHidden() override;
  // Back: the points recorded, then the scan's diagram page.
  int GetBackPageId() override;
  // Finish: after the question when cells are still marked, the points recorded.
  bool Validate() override;

 protected:
  // Writes the measured points to the record file and the scan's end to the work report.
  virtual void RecordScan() = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;

  // Worker thread: turns to the target, waits for the instrument, takes one shot, logs it and
  // drops a stale repeat of the last shot. False when the shot failed.
  bool TakeCellShot(const CLocation& target, ScanShot& shot);
  // Runs `work` on the user-interface thread and waits for it; false when the screen stopped the
  // worker first (the work may then not have run).
  bool RunOnUiThread(std::function<void()> work);
  // The info texts: the average over the points so far after one of `elapsedMs`, the time left
  // for `toGo` points and the measured count.
  void UpdateScanInfo(unsigned elapsedMs, int toGo);
  void ShowScanInfo(unsigned averageMs, int toGo);
  // The shot's point on the "Surface" layer under the next free name after `name` (which takes
  // it); null when it could not be stored.
  CPointRecord* AddSurfacePoint(const ScanShot& shot, CString& name, const CString& code);
  // The handle a cell keeps for a point.
  std::uint32_t HandleOf(CPointRecord* point);
  void ForgetHandle(std::uint32_t handle);
  // Takes every cell's point out of the screen's keeping (the points stay in the document).
  void ClearPointHandles();
  void RedrawScan();
  void MarkCellsInBox(const Extents2D* box);
  // Stops the worker (its wait for this thread ends too), joins it and drops its requests.
  void StopWorker();
  // The range the screen found stored, written back when leaving.
  void RestoreSearchRange();

  CFSDocument* m_document = nullptr;
  std::int32_t m_surfaceLayer = -1;
  std::atomic<int> m_currentCell{-1};
  unsigned m_averageMs = 0;
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_finished{false};
  bool m_newerPlatform = false;
  ScanShot m_lastShot;  // the worker's once it runs
  bool m_hasLastShot = false;
  double m_keptMinimum = 0.0, m_keptMaximum = 0.0;
  std::unique_ptr<BufferedFile> m_log;
  CFSSurfaceScanTitleBar m_titleBar;
  CFSSurfaceScanInfoBar m_infoBar;

 private:
  void WorkerBody();
  void RunUiRequests();
  void OnWorkerEnded(bool finished);

  struct UiRequest;
  marvek::Thread m_worker;
  marvek::Event m_stopEvent{marvek::EventReset::Manual};
  std::mutex m_requestLock;
  std::deque<std::shared_ptr<UiRequest>> m_requests;
  std::unordered_map<std::uint32_t, CPointRecord*> m_points;
  std::uint32_t m_nextHandle = 1;
};

// Appends to the work order's record file a measure record of every measured cell's point in
// cell order, with the kind and description texts.
int RecordScanPoints(CFSSurfaceScanMapDlg& screen, unsigned kindTextId, unsigned descriptionTextId);

}  // namespace marvek::compute
