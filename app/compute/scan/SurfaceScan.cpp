/*
 * Runs a grid scan with a motorised instrument: a worker thread turns to one cell after another
 * and shoots, while the results are stored, counted and drawn on the user-interface thread. The
 * screen's LoadData applies the search range, resets the scan, shows the grid and starts the
 * worker. For each cell the worker asks the user-interface thread which cell is current, measures
 * it itself, and hands the shot back to be accepted, stored and recorded, which also picks the
 * next cell. A run ends paused or finished, and the keys follow from m_running and m_finished.
 * Subclasses supply the grid and the point storage; the settings page and the estimate helpers
 * serve the wizards around it.
 */
#include "app/compute/scan/SurfaceScan.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/modes/framework/BaseMode.h"
#include "app/modes/framework/ModeBarCatalogue.h"
#include "app/modes/framework/ModeDialogs.h"
#include "app/modes/grids/MapGridTable.h"
#include "app/modes/map/MapCtrl.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/report/RecordFile.h"
#include "app/ui/ScreenGeometry.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "common/files/WindowsFile.h"
#include "platform/core/Clock.h"
#include "platform/core/app/AppServices.h"
#include "platform/core/files/Paths.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace marvek::compute {
namespace {

enum : unsigned {
  kTextMaxNotAboveMin = 6049,
  kTextFinish = 5061,
  kTextResume = 6256,
  kTextPause = 6257,
  kTextBack = 12005,
  kTextMeasureMarked = 15262,
  kTextFinishedTitle = 15452,
  kTextTimeLeft = 15454,
  kTextMeasuredCount = 15455,
  kTextCellsMarked = 15456,
};
constexpr UINT kBitmapSettings = 14500, kBitmapClearMarks = 20718, kBitmapIconHelp = 14462;
// The wait between turning and shooting: one 500 ms wait on a newer platform, otherwise six steps
// of 300 ms, 1800 ms in all.
constexpr unsigned kNewerWaitMs = 500, kOlderWaitMs = 300;
constexpr int kOlderWaitSteps = 6;
// Assumed times per cell, used for the time left until a cell has really been timed.
constexpr unsigned kFirstAverageMs = 2000, kMarkedAverageMs = 3000;
constexpr double kRangeLowest = 2.0, kRangeHighest = 5000.0;
constexpr int kTimeoutLowest = 1, kTimeoutHighest = 60;
constexpr int kCapabilityFastShots = 27;

CString FormatText(unsigned id, const CString& value) {
  CString text;
  text.Format(LoadResString(id).GetString(), value.GetString());
  return text;
}

}  // namespace

// ---- helpers ----

bool IsWithinScanRange(double distance) {
  // Both limits count as inside: with limits 2 and 50, a distance of exactly 50 passes and 50.001
  // does not.
  if (std::isnan(distance)) return false;
  return distance >= gSite.Scanning.MinDistance && distance <= gSite.Scanning.MaxDistance;
}

// Rounds up so that the time shown is not too short: to whole seconds below a minute, to whole
// minutes from there on. 7 points at 2000 ms give 14 s; 31 points give 62 s, shown as 120 s. No
// points, or a negative count, give 0.
long long ScanDurationSeconds(long long points, unsigned msPerPoint) {
  if (points <= 0) return 0;
  const long long ms = points * static_cast<long long>(msPerPoint);
  long long seconds = (ms + 999) / 1000;
  if (seconds >= 60) seconds = (seconds + 59) / 60 * 60;
  return seconds;
}

// Counts 2 s a point on a newer platform and 8 s otherwise: 100 points come to 200 s, rounded to
// 240, or to 800 s, rounded to 840.
long long EstimateScanSeconds(long long points, bool newerPlatform) {
  return ScanDurationSeconds(points, newerPlatform ? 2000u : 8000u);
}

// The smallest timeout to suggest. Without a connected instrument the cautious 7 applies, the same
// as for an older platform.
int ScanTimeoutFloor() {
  ScanInstrument& instrument = ScanInstrumentInUse();
  if (!instrument.IsConnected() || !instrument.IsNewerPlatform()) return 7;
  return instrument.IsCapable(kCapabilityFastShots) ? 2 : 1;
}

// Signs are dropped, so the direction in which the area was measured makes no difference, and each
// axis counts at least one cell. The result is therefore never below 1.
long long CountScanCells(double length, double height, double cellSizeX, double cellSizeY) {
  const long long columns = CMapGridTableBuilder::CellCount(std::fabs(length), std::fabs(cellSizeX));
  const long long rows = CMapGridTableBuilder::CellCount(std::fabs(height), std::fabs(cellSizeY));
  return std::max(columns, 1LL) * std::max(rows, 1LL);
}

// The stored range follows the instrument: it changes only once the instrument has taken the new
// one, so a refused or unconnected call leaves both settings as they were. The equality test at
// the top spares the instrument a command when nothing changes.
void ApplyScanSearchRange(double minimum, double maximum) {
  auto& ts = gAllSites.TotalStation;
  if (minimum == ts.DRMinDistance && maximum == ts.DRMaxDistance) return;
  ScanInstrument& instrument = ScanInstrumentInUse();
  if (!instrument.IsConnected()) return;
  if (!instrument.SetSearchRange(minimum, maximum)) return;
  if (IsValidValue(ts.DRStandardDeviation) && ts.DRStandardDeviation > 0)
    instrument.SetStandardDeviation(ts.DRStandardDeviation);
  SetSetting(ts.DRMinDistance, minimum);
  SetSetting(ts.DRMaxDistance, maximum);
}

// ---- CFSScanningSettingsDlg ----

CFSScanningSettingsDlg::CFSScanningSettingsDlg(CWnd* parent) : CFSDialog(kTemplateId, parent) {}

// Arms the floor for the next LoadData only. With a floor of 7 and a stored timeout of 5 the page
// first shows 7; if the operator then stores 3, coming back to the page shows 3 and not 7 again.
void CFSScanningSettingsDlg::SetTimeoutFloor(int floor) {
  m_floor = floor;
  m_floorApplied = false;
}

// Each range check directly follows the exchange of its own field, because a failed check puts the
// focus back on the control exchanged last.
void CFSScanningSettingsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_HorizDistance(dx, kMinimumEdit, m_minimum);
  DDV_MinMaxThousandths(m_minimum, kRangeLowest, kRangeHighest, dx);
  DDX_HorizDistance(dx, kMaximumEdit, m_maximum);
  DDV_MinMaxThousandths(m_maximum, kRangeLowest, kRangeHighest, dx);
  DDX_Text(dx, kTimeoutEdit, m_timeout);
  DDV_MinMaxInt(dx, m_timeout, kTimeoutLowest, kTimeoutHighest);
}

bool CFSScanningSettingsDlg::LoadData(bool forward) {
  m_minimum = gSite.Scanning.MinDistance;
  m_maximum = gSite.Scanning.MaxDistance;
  m_timeout = gSite.Scanning.Timeout;
  if (!m_floorApplied) {
    m_floorApplied = true;
    m_timeout = std::max(m_timeout, m_floor);
  }
  return CFSDialog::LoadData(forward);
}

// Writes the three settings together or not at all. The test is written as "not greater", so equal
// limits such as 50 and 50 are refused, and so is a NaN.
bool CFSScanningSettingsDlg::Store() {
  if (!UpdateData(TRUE)) return false;
  if (!(m_maximum > m_minimum)) {
    ShowMessageById(kTextMaxNotAboveMin);
    return false;
  }
  SetSetting(gSite.Scanning.MinDistance, m_minimum);
  SetSetting(gSite.Scanning.MaxDistance, m_maximum);
  SetSetting(gSite.Scanning.Timeout, m_timeout);
  return true;
}

int CFSScanningSettingsDlg::GetNextPageId() { return Store() ? 0 : -1; }

// As a wizard page the values are stored through GetNextPageId; as a dialog on its own it stores
// them here and stays open when they are refused.
void CFSScanningSettingsDlg::OnOK() {
  if (GetWizard()) {
    CFSDialog::OnOK();
    return;
  }
  if (Store()) EndDialog(IDOK);
}

// Fills one limit from a real shot. The instrument is driven directly, not through
// ApplyScanSearchRange, so that the stored range stays as it was and can be put back afterwards.
// The distance taken is the slope distance, the same kind AcceptShot later tests against the
// limits.
void CFSScanningSettingsDlg::MeasureDistance(bool maximum) {
  // Reads the fields first, since the UpdateData(FALSE) at the end would otherwise overwrite what
  // the operator has typed in the other ones.
  if (!UpdateData(TRUE)) return;
  ScanInstrument& instrument = ScanInstrumentInUse();
  const auto& ts = gAllSites.TotalStation;
  const double keptMinimum = ts.DRMinDistance, keptMaximum = ts.DRMaxDistance;
  // The widest range, so that a target outside the present limits can still be measured.
  instrument.SetSearchRange(kRangeLowest, kRangeHighest);
  const int keptMode = instrument.GetManualShotEdmMode();
  instrument.SetManualShotEdmMode(0);
  ScanShot shot;
  const bool measured = instrument.TakeMeasurement(shot) && IsValidValue(shot.slopeDistance);
  // Mode and range are put back whether or not the shot succeeded; a failed one leaves the limit
  // unchanged.
  instrument.SetManualShotEdmMode(keptMode);
  instrument.SetSearchRange(keptMinimum, keptMaximum);
  if (measured) (maximum ? m_maximum : m_minimum) = shot.slopeDistance;
  UpdateData(FALSE);
}

BOOL CFSScanningSettingsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kMeasureMinimum: MeasureDistance(false); return TRUE;
    case kMeasureMaximum: MeasureDistance(true); return TRUE;
    default: return CFSDialog::OnCommand(wParam, lParam);
  }
}

// ---- bars ----

CFSSurfaceScanTitleBar::CFSSurfaceScanTitleBar()
    : m_settingsButton(kBitmapSettings, kCmdScanSettings),
      m_clearButton(kBitmapClearMarks, kCmdScanClearMarks),
      m_helpButton(kBitmapIconHelp, kCmdScanIconHelp) {
  // The clear button is left out at first; ShowSecondButton adds it once a scan has finished.
  RemoveMapButton();
  AddItem(&m_helpButton, 2);
  AddItem(&m_settingsButton, 2);
}

CFSSurfaceScanTitleBar::~CFSSurfaceScanTitleBar() {
  // The window must go while the buttons still exist: members are destroyed before the base class
  // destructor runs.
  if (GetSafeHwnd()) DestroyWindow();
}

// The flag records whether the button is on the bar, so repeated show or hide calls neither add it
// twice nor remove it twice.
void CFSSurfaceScanTitleBar::SetShown(CFSBitmapButton& button, bool& shown, bool show) {
  if (shown == show) return;
  shown = show;
  if (show)
    AddItem(&button, 2);
  else
    RemoveItem(&button);
  Layout();
  if (GetSafeHwnd()) Invalidate();
}

void CFSSurfaceScanTitleBar::ShowSettingsButton() { SetShown(m_settingsButton, m_settingsShown, true); }
void CFSSurfaceScanTitleBar::HideSettingsButton() { SetShown(m_settingsButton, m_settingsShown, false); }
void CFSSurfaceScanTitleBar::ShowSecondButton() { SetShown(m_clearButton, m_secondShown, true); }
void CFSSurfaceScanTitleBar::HideSecondButton() { SetShown(m_clearButton, m_secondShown, false); }

CFSSurfaceScanInfoBar::CFSSurfaceScanInfoBar() : m_text(LogicalScreenWidth()) { AddItem(&m_text, 0); }

CFSSurfaceScanInfoBar::~CFSSurfaceScanInfoBar() {
  if (GetSafeHwnd()) DestroyWindow();
}

// ---- CFSSurfaceScanMapDlg ----

struct CFSSurfaceScanMapDlg::UiRequest {
  std::function<void()> work;
  // Set once the work has run. It stays set, so a worker that starts waiting late still gets
  // through.
  marvek::Event done{marvek::EventReset::Manual};
};

CFSSurfaceScanMapDlg::CFSSurfaceScanMapDlg(CWnd* parent) : CFSMapDlg(parent) {
  SetTitleBar(&m_titleBar);
  ClearMapTargetPosition();
  // The range in force at construction, which RestoreSearchRange puts back when the page is left.
  m_keptMinimum = gAllSites.TotalStation.DRMinDistance;
  m_keptMaximum = gAllSites.TotalStation.DRMaxDistance;
}

// The worker's body uses this object, so it has to end before the members go.
CFSSurfaceScanMapDlg::~CFSSurfaceScanMapDlg() { StopWorker(); }

BOOL CFSSurfaceScanMapDlg::OnInitDialog() {
  const BOOL result = CFSMapDlg::OnInitDialog();
  StopPositionEvents();
  AddBottomBar(&m_infoBar);
  return result;
}

// The order matters: the scan is reset before its grid is read, and the worker starts last, when
// the grid, the view and the log it relies on are in place.
bool CFSSurfaceScanMapDlg::LoadData(bool forward) {
  if (!CFSMapDlg::LoadData(forward)) return false;
  ApplyScanSearchRange(gSite.Scanning.MinDistance, gSite.Scanning.MaxDistance);
  ResetScan();
  CMapGridTable& grid = GetScanGrid();
  if (const CFSVProfilePlane* plane = GetScanPlaneView()) ShowProfile(*plane);
  GetProfileControl().SetGridTable(&grid);
  SetActiveView(kProfileView);
  const Extents2D box = grid.GetBuilder().extents;
  if (!box.IsEmpty()) {
    // A margin of 5 % on each side, at least 0.5: a face 40 wide gets 2, one 4 wide gets 0.5 and
    // not 0.2.
    const double marginX = std::max((box.right - box.left) * 0.05, 0.5);
    const double marginY = std::max((box.top - box.bottom) * 0.05, 0.5);
    GetProfileControl().SetViewWindow(box.top + marginY, box.bottom - marginY, box.left - marginX,
                                      box.right + marginX);
  }
  ClearShownViewObjects();
  ClearProfileMapObjects();
  ShowScanInfo(kFirstAverageMs, grid.GetRowCount() * grid.GetColumnCount());
  m_log.reset();
  const std::filesystem::path marker = ProgramFolder() / "EnableSurfaceScanLog.txt";
  std::error_code error;
  // Shots are logged only when the marker file exists. A log that can't be opened is dropped and
  // the scan goes on without it.
  if (std::filesystem::exists(marker, error)) {
    m_log = std::make_unique<BufferedFile>();
    const CString path = DocumentServicesInUse().GetDataRootFolder() + u"scanxyz.new";
    if (m_log->Open(path.GetString(), WindowsFile::kWrite | WindowsFile::kCreate))
      m_log->SetNulTerminated(false);  // plain text lines ending in CR LF
    else
      m_log.reset();
  }
  StartSurfaceScan();
  return true;
}

void CFSSurfaceScanMapDlg::OnPageHidden() {
  // First of all, because the worker reads the grid and writes to the log that are let go below.
  StopWorker();
  RestoreSearchRange();
  SetActiveView(kPlanView);
  CloseProfileView();
  GetProfileControl().SetGridTable(nullptr);
  ClearShownViewObjects();
  if (m_log) m_log->Close();
  m_log.reset();
  CFSMapDlg::OnPageHidden();
}

void CFSSurfaceScanMapDlg::OnDestroy() {
  StopWorker();
  if (m_log) m_log->Close();
  m_log.reset();
  GetProfileControl().SetGridTable(nullptr);
  CFSMapDlg::OnDestroy();
}

const CFSVProfilePlane* CFSSurfaceScanMapDlg::GetScanPlaneView() { return GetScanGrid().GetPlane().Get(); }

int CFSSurfaceScanMapDlg::GetBackPageId() {
  // The worker ends before the recording, so that no cell changes while the grid is read.
  StopWorker();
  RecordScan();
  return static_cast<int>(kScanDiagramTemplate);
}

bool CFSSurfaceScanMapDlg::Validate() {
  if (!CFSMapDlg::Validate()) return false;
  // Marked cells not yet measured need a confirmation; answering No keeps the screen open and
  // leaves a running scan alone.
  if (GetScanGrid().GetTargetCount() > 0 && ShowMessageById(kTextCellsMarked, MB_YESNO) != IDYES) return false;
  StopWorker();
  RecordScan();
  return true;
}

void CFSSurfaceScanMapDlg::RestoreSearchRange() {
  const auto& ts = gAllSites.TotalStation;
  if (ts.DRMinDistance != m_keptMinimum || ts.DRMaxDistance != m_keptMaximum)
    ApplyScanSearchRange(m_keptMinimum, m_keptMaximum);
}

void CFSSurfaceScanMapDlg::ResetScan() {
  // -1 means no cell. If no cell is set before the run starts, the worker ends at once and
  // EndScanRun counts the scan as finished.
  m_currentCell = -1;
  // 0 means that no cell has been timed yet; UpdateScanInfo then takes the first time as the
  // average.
  m_averageMs = 0;
  m_running = false;
  m_finished = false;
  m_document = GetDocument();
  m_surfaceLayer = -1;
  if (m_document) m_document->GetSurfaceLayerId(true, m_surfaceLayer);
}

// ---- runs ----

void CFSSurfaceScanMapDlg::StopWorker() {
  // Cleared before the join, so that the worker leaves its loop at the next check.
  const bool wasRunning = m_running.exchange(false);
  (void)wasRunning;
  if (m_worker.Joinable()) {
    // Wakes the worker from its waits. Without this the join could hang for good: this thread
    // would wait for the worker, and the worker for a request that only this thread can run.
    m_stopEvent.Set();
    m_worker.Join();
  }
  m_worker = marvek::Thread();
  // Left set, the event would end every wait of the next run immediately.
  m_stopEvent.Reset();
  std::lock_guard<std::mutex> lock(m_requestLock);
  // Requests that never ran refer to local variables of the ended worker, so a step message still
  // in the queue must not find them. It finds an empty queue and does nothing.
  m_requests.clear();
}

void CFSSurfaceScanMapDlg::StartSurfaceScan() {
  StopWorker();
  m_running = true;
  m_finished = false;
  ScanInstrument& instrument = ScanInstrumentInUse();
  // The shot the instrument already holds is remembered, so that TakeCellShot can tell it from a
  // new one.
  m_hasLastShot = instrument.IsConnected() && instrument.ReadLastShot(m_lastShot) && m_lastShot.valid;
  if (!m_hasLastShot) m_lastShot.Clear();
  m_newerPlatform = instrument.IsConnected() && instrument.IsNewerPlatform();
  UpdateScanKeys();
  // Started last: the worker reads m_newerPlatform and m_lastShot without a lock.
  m_worker = marvek::Thread("surface scan", [this] { WorkerBody(); });
}

// Sets keys and title buttons for one of three states, with finished taking precedence over
// running and paused. The same OK key means Finish, Pause or Resume through its command id, so
// text and id have to change together.
void CFSSurfaceScanMapDlg::UpdateScanKeys() {
  CKeyBar* keys = GetKeyBar();
  CFSKeyButton* ok = keys ? keys->m_pOkKey : nullptr;
  CFSKeyButton* cancel = keys ? keys->m_pCancelKey : nullptr;
  if (m_finished) {
    m_titleBar.SetTitleText(LoadResString(kTextFinishedTitle));
    m_titleBar.ShowSettingsButton();
    m_titleBar.ShowSecondButton();
    if (ok) {
      ok->m_commandId = kCmdWizardFinish;
      ok->SetTextById(kTextFinish, TRUE);
    }
  } else {
    m_titleBar.HideSecondButton();
    if (m_running) {
      if (ok) {
        ok->m_commandId = kCmdScanPause;
        ok->SetTextById(kTextPause, TRUE);
      }
      if (keys) keys->HideCancelKey();
      m_titleBar.HideSettingsButton();
    } else {
      if (ok) {
        ok->m_commandId = kCmdScanResume;
        ok->SetTextById(kTextResume, TRUE);
      }
      if (cancel) {
        cancel->m_commandId = kCmdWizardBack;
        cancel->SetTextById(kTextBack, FALSE);
      }
      if (keys) keys->ShowCancelKey();
      m_titleBar.ShowSettingsButton();
    }
  }
  if (keys && keys->GetSafeHwnd()) {
    keys->Layout();
    keys->Invalidate();
  }
}

// Called on the worker: queues the work and blocks until it has run, which is why the work may
// refer to the caller's local variables. False means that the worker is being stopped or the
// message could not be posted; the worker must then return without further requests.
bool CFSSurfaceScanMapDlg::RunOnUiThread(std::function<void()> work) {
  // Shared, because the worker may wake and drop its reference while the other thread is still
  // inside the event's Set.
  auto request = std::make_shared<UiRequest>();
  request->work = std::move(work);
  {
    std::lock_guard<std::mutex> lock(m_requestLock);
    m_requests.push_back(request);
  }
  if (!::PostMessage(m_hWnd, kMsgScanUiStep, 0, 0)) return false;
  // The done event comes first: when both are set, the lowest index is reported, so work that has
  // run counts as run even during a stop.
  HANDLE handles[2] = {request->done.Handle(), m_stopEvent.Handle()};
  return WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0;
}

void CFSSurfaceScanMapDlg::RunUiRequests() {
  // Empties the queue, holding the lock only while taking a request, so the work itself runs
  // unlocked. A message that finds nothing left simply returns.
  for (;;) {
    std::shared_ptr<UiRequest> request;
    {
      std::lock_guard<std::mutex> lock(m_requestLock);
      if (m_requests.empty()) return;
      request = m_requests.front();
      m_requests.pop_front();
    }
    request->work();
    request->done.Set();
  }
}

// Alternates between the threads: choosing the cell and storing the result run on the
// user-interface thread, only the measuring runs here. Leaving by return means the screen is
// stopping the worker; leaving by break ends the run in the ordinary way through EndScanRun.
void CFSSurfaceScanMapDlg::WorkerBody() {
  for (;;) {
    int cell = -1;
    bool go = false;
    if (!RunOnUiThread([&] {
          cell = m_currentCell;
          go = m_running && !m_finished && cell >= 0 && CheckTsReadyForScan();
        }))
      return;
    if (!go) break;
    const DWORD started = GetTickCount();
    ScanShot shot;
    // A failed measurement or a pause leaves m_currentCell as it is, so Resume starts with this
    // same cell. A shot that is merely invalid does not stop the run; its cell is recorded without
    // a point.
    if (!MeasureCell(cell, shot) || !m_running) break;
    if (!RunOnUiThread([&] {
          CPointRecord* point = AcceptShot(shot) ? StoreScanPoint(shot) : nullptr;
          // Looked up before RecordCellResult, which takes the target mark off the cell just
          // measured.
          const int next = GetScanGrid().FindNextCell(cell);
          RecordCellResult(cell, next, point, shot);
          UpdateScanInfo(GetTickCount() - started, GetScanGrid().CountRemaining(next));
          RedrawScan();
          m_currentCell = next;
        }))
      return;
  }
  bool finished = false;
  if (!RunOnUiThread([&] {
        EndScanRun(m_currentCell);
        finished = m_finished;
      }))
    return;
  ::PostMessage(m_hWnd, finished ? kMsgScanFinished : kMsgScanWorkerEnded, 0, 0);
}

void CFSSurfaceScanMapDlg::OnWorkerEnded(bool finished) {
  // Reached by a posted message, not by a request: the join here would never end if the worker
  // were still waiting for this call to return.
  if (m_worker.Joinable()) m_worker.Join();
  UpdateScanKeys();
  if (finished) ShowScanComplete();
}

// False when the instrument could not turn or shoot, which ends the run. A wait cut short returns
// true with an empty shot, which WorkerBody drops because m_running is already false.
bool CFSSurfaceScanMapDlg::TakeCellShot(const CLocation& target, ScanShot& shot) {
  shot.Clear();
  ScanInstrument& instrument = ScanInstrumentInUse();
  if (!instrument.TurnToPoint(target)) return false;
  // The waits end early when the screen stops the worker.
  if (m_newerPlatform) {
    if (m_stopEvent.Wait(kNewerWaitMs) == WAIT_OBJECT_0) return true;
  } else {
    for (int step = 0; step < kOlderWaitSteps; ++step) {
      // Waiting in steps lets a cleared m_running end the wait within 300 ms, even without the
      // stop event.
      if (m_stopEvent.Wait(kOlderWaitMs) == WAIT_OBJECT_0 || !m_running) return true;
    }
  }
  if (!m_running) return true;
  if (!instrument.TakeShot(shot)) return false;
  // Written before the check for repeats, so repeated shots appear in the log too. A shot without
  // a position is logged with null values for east and north and 0 for the elevation.
  if (m_log) {
    const bool hasPosition = shot.valid && shot.position.IsValid();
    const double east = hasPosition ? ToProjectUnits(shot.position.x) : kNullValue;
    const double north = hasPosition ? ToProjectUnits(shot.position.y) : kNullValue;
    const double elevation = hasPosition && IsValidValue(shot.position.z) ? ToProjectUnits(shot.position.z) : 0.0;
    char line[128];
    std::snprintf(line, sizeof line, "%f,%f,%f", east, north, elevation);
    m_log->WriteRawLine(line);
  }
  if (shot.valid) {
    // The same stamp as the last valid shot means the instrument gave the old shot again. It is
    // emptied, so the old position is not stored for a new cell.
    if (m_hasLastShot && SameShotStamp(shot, m_lastShot)) {
      shot.Clear();
    } else {
      m_lastShot = shot;
      m_hasLastShot = true;
    }
  }
  return true;
}

bool CFSSurfaceScanMapDlg::MeasureCell(int cell, ScanShot& shot) {
  CLocation target;
  // A cell without a world point ends the run, as a failed shot does.
  if (!GetScanGrid().GetCellWorldPoint(cell, target)) return false;
  return TakeCellShot(target, shot);
}

bool CFSSurfaceScanMapDlg::AcceptShot(const ScanShot& shot) {
  return shot.valid && IsWithinScanRange(shot.slopeDistance);
}

CPointRecord* CFSSurfaceScanMapDlg::AddSurfacePoint(const ScanShot& shot, CString& name, const CString& code) {
  if (!m_document) return nullptr;
  // The name goes in as the last one used and comes back as the one just given, so the caller has
  // to keep it for the next point.
  name = m_document->NextPointName(name);
  return m_document->AddMeasuredPoint(m_surfaceLayer, shot.position, name, code,
                                      CLocation(kNullValue, kNullValue, kNullValue), 0);
}

// Cells hold a number in place of a pointer. 0 stands for no point, so numbering starts at 1, and
// a forgotten handle leads to null and not to a deleted record.
std::uint32_t CFSSurfaceScanMapDlg::HandleOf(CPointRecord* point) {
  if (!point) return 0;
  const std::uint32_t handle = m_nextHandle++;
  m_points[handle] = point;
  return handle;
}

void CFSSurfaceScanMapDlg::ForgetHandle(std::uint32_t handle) { m_points.erase(handle); }

// Numbering starts over, so a grid filled earlier must not be read through the new handles: its 3
// would lead to another point.
void CFSSurfaceScanMapDlg::ClearPointHandles() {
  m_points.clear();
  m_nextHandle = 1;
}

CPointRecord* CFSSurfaceScanMapDlg::GetCellPoint(int cell) {
  std::uint32_t handle = 0;
  CMapGridTable& grid = GetScanGrid();
  if (!grid.GetCellValue(cell, handle) || handle == 0) return nullptr;
  const auto found = m_points.find(handle);
  return found == m_points.end() ? nullptr : found->second;
}

int CFSSurfaceScanMapDlg::MeasuredPointCount() { return GetScanGrid().GetMeasuredCount(); }

// Three outcomes: a new point replaces the old one, no new point keeps the old one, and without
// either the cell is recorded as tried with handle 0. If a cell holding handle 5 is measured
// again, handle 5 is forgotten, its point deleted and a new handle written.
void CFSSurfaceScanMapDlg::RecordCellResult(int cell, int next, CPointRecord* point, const ScanShot& shot) {
  CMapGridTable& grid = GetScanGrid();
  if (grid.IsTarget(cell)) grid.RemoveTarget(cell);
  CPointRecord* old = GetCellPoint(cell);
  if (point) {
    if (old) {
      std::uint32_t handle = 0;
      grid.GetCellValue(cell, handle);
      ForgetHandle(handle);
      if (m_document) m_document->DeleteJobPoint(old);
    }
    grid.RecordCell(cell, HandleOf(point), shot.valid);
  } else if (old) {
    // A remeasured cell whose new shot gave nothing keeps its point.
    std::uint32_t handle = 0;
    grid.GetCellValue(cell, handle);
    grid.RecordCell(cell, handle, true);
  } else {
    grid.RecordCell(cell, 0, false);
  }
  if (next >= 0)
    grid.SetCurrentCell(next);
  else
    grid.ClearCurrentCell();
}

void CFSSurfaceScanMapDlg::EndScanRun(int cell) {
  m_running = false;
  // Only -1, no cell left, finishes the scan. With any other cell the run is merely paused and can
  // be resumed there.
  if (cell == -1) {
    GetScanGrid().ClearCurrentCell();
    m_finished = true;
    RedrawScan();
  }
}

void CFSSurfaceScanMapDlg::MarkCellsInBox(const Extents2D* box) {
  if (!box || box->IsEmpty()) return;
  GetScanGrid().MarkTargetsInBox(*box);
  RedrawScan();
  // During a run the marks are set but the key remains Pause; otherwise OK becomes the key that
  // measures the marked cells.
  if (m_running || GetScanGrid().GetTargetCount() == 0) return;
  if (CKeyBar* keys = GetKeyBar(); keys && keys->m_pOkKey) {
    keys->m_pOkKey->m_commandId = kCmdScanMarked;
    keys->m_pOkKey->SetTextById(kTextMeasureMarked, TRUE);
    if (keys->GetSafeHwnd()) keys->Invalidate();
  }
}

void CFSSurfaceScanMapDlg::MeasureMarkedCells() {
  CMapGridTable& grid = GetScanGrid();
  if (grid.GetTargetCount() == 0) return;
  // Target mode measures the marked cells again; their points stay until new ones replace them.
  grid.SetTargetMode(true);
  // -1 starts the search before the first cell.
  const int first = grid.FindNextCell(-1);
  if (first < 0) return;
  m_currentCell = first;
  m_finished = false;
  // Uses the average of the earlier run if there is one: 10 cells at the assumed 3000 ms show 30
  // s.
  ShowScanInfo(m_averageMs ? m_averageMs : kMarkedAverageMs, grid.GetTargetCount());
  grid.SetCurrentCell(first);
  RedrawScan();
  StartSurfaceScan();
}

void CFSSurfaceScanMapDlg::ShowScanInfo(unsigned averageMs, int toGo) {
  m_titleBar.SetTitleText(FormatText(kTextTimeLeft, FormatDuration(ScanDurationSeconds(toGo, averageMs))));
  CString measured;
  measured.Format(LoadResString(kTextMeasuredCount).GetString(), GetScanGrid().GetMeasuredCount());
  m_infoBar.m_text.SetText(measured);
  if (m_infoBar.GetSafeHwnd()) m_infoBar.Invalidate();
}

void CFSSurfaceScanMapDlg::UpdateScanInfo(unsigned elapsedMs, int toGo) {
  // At least 1 ms, because an average of 0 would read as nothing timed yet.
  const unsigned last = elapsedMs == 0 ? 1u : elapsedMs;
  CMapGridTable& grid = GetScanGrid();
  // Cells already dealt with weight the old average. With 10 cells, 7 to go, an average of 4000 ms
  // and a last cell of 7000 ms, done is 3 and the new average (7000 + 2 * 4000) / 3 = 5000 ms. The
  // product is formed in 64 bits so that it can't overflow.
  const int done = grid.GetRowCount() * grid.GetColumnCount() - toGo;
  if (done <= 0 || m_averageMs == 0)
    m_averageMs = last;
  else
    m_averageMs = static_cast<unsigned>((static_cast<unsigned long long>(last) +
                                         static_cast<unsigned long long>(done - 1) * m_averageMs) /
                                        static_cast<unsigned>(done));
  ShowScanInfo(m_averageMs, toGo);
}

void CFSSurfaceScanMapDlg::RedrawScan() {
  if (GetSafeHwnd()) RedrawMapViews();
}

LRESULT CFSSurfaceScanMapDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgScanUiStep: RunUiRequests(); return 0;
    case kMsgScanFinished: OnWorkerEnded(true); return 0;
    case kMsgScanWorkerEnded: OnWorkerEnded(false); return 0;
    case kMsgRegionSelected: MarkCellsInBox(reinterpret_cast<const Extents2D*>(wParam)); return 0;
    default: return CFSMapDlg::WindowProc(message, wParam, lParam);
  }
}

BOOL CFSSurfaceScanMapDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kCmdScanPause: PauseScan(); return TRUE;
    case kCmdScanResume:
      // Both tests are needed: m_running is already false while the ended worker still waits to be
      // joined in OnWorkerEnded.
      if (!m_running && !m_worker.Joinable()) StartSurfaceScan();
      return TRUE;
    case kCmdScanMarked:
      if (!m_running && !m_worker.Joinable()) MeasureMarkedCells();
      return TRUE;
    case kCmdScanSettings: {
      // The search range stays fixed during a run; the scan has to be paused first.
      if (m_running) return TRUE;
      CFSScanningSettingsDlg settings(this);
      settings.SetTimeoutFloor(ScanTimeoutFloor());
      if (settings.DoModal() == IDOK) ApplyScanSearchRange(gSite.Scanning.MinDistance, gSite.Scanning.MaxDistance);
      return TRUE;
    }
    case kCmdScanClearMarks:
      if (GetScanGrid().GetTargetCount() > 0) GetScanGrid().ClearTargets();
      GetScanGrid().SetTargetMode(false);
      // With no marks left, a finished scan gets its Finish key back in place of the one for
      // marked cells.
      if (CKeyBar* keys = GetKeyBar(); keys && keys->m_pOkKey && m_finished) {
        keys->m_pOkKey->m_commandId = kCmdWizardFinish;
        keys->m_pOkKey->SetTextById(kTextFinish, TRUE);
        if (keys->GetSafeHwnd()) keys->Invalidate();
      }
      RedrawScan();
      return TRUE;
    case kCmdScanIconHelp: {
      static constexpr std::pair<unsigned, unsigned> kHelp[] = {{15447, 14495}, {15448, 14496}, {15449, 14494},
                                                                {15450, 14493}, {15451, 14497}, {15513, 14498}};
      std::vector<marvek::modes::IconHelpLine> lines;
      for (const auto& [text, bitmap] : kHelp) lines.push_back({bitmap, LoadResString(text), true});
      RunIconHelp(lines);
      return TRUE;
    }
    default: return CFSMapDlg::OnCommand(wParam, lParam);
  }
}

// ---- recording ----

int RecordScanPoints(CFSSurfaceScanMapDlg& screen, unsigned kindTextId, unsigned descriptionTextId) {
  // Logs a record for each measured cell that still has its point and returns how many were
  // written, which may be fewer than the cells measured. Without a document it returns 0.
  CFSDocument* document = GetDocument();
  if (!document) return 0;
  CMapGridTable& grid = screen.GetScanGrid();
  const int cells = grid.GetCellCount();
  int recorded = 0;
  for (int cell = 0; cell < cells; ++cell) {
    CPointRecord* point = grid.IsMeasured(cell) ? screen.GetCellPoint(cell) : nullptr;
    if (!point) continue;
    MEASURED_POSITION measured;
    InitMeasuredPosition(measured);
    // The time given is that of the recording, not that of the shot.
    GetLocalTime(&measured.stTime);
    measured.dwFlags = GetTickCount();
    CMeasureRecord record = MakeMeasureRecordFromPoint(measured, kNullValue, kNullValue, *point);
    if (LogRecordByIds(document->GetRecordFile(), kindTextId, descriptionTextId, record)) ++recorded;
  }
  return recorded;
}

}  // namespace marvek::compute
