#include "app/comms/monitoring/MonitoringStatusDlg.h"

#include <cmath>
#include <utility>

#include "app/comms/monitoring/MonitoringState.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/TextLayout.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/foundation/values/NumberText.h"
#include "app/gnss/MethodSwitch.h"
#include "app/gnss/PositionService.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/report/RecordFile.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/totalstation/TsAveraging.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/ui/SharedFonts.h"
#include "app/ui/dialogs/TextViewers.h"
#include "app/ui/dialogs/Wizard.h"
#include "platform/core/Clock.h"
#include "platform/core/system/Power.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/WinUser.h"

namespace marvek::comms {

namespace {

// Texts of the cycle and of the page.
constexpr unsigned kTextMeasuring = 8067, kTextWithin = 8068, kTextMoved = 8069, kTextSendingMail = 8070,
                   kTextCycleCell = 8071, kTextTurning = 8072, kTextMeasuringPoint = 8073, kTextWaiting = 8074,
                   kTextNone = 5206, kWordWithin = 5686, kWordMoved = 5687, kWordFailed = 8066,
                   kRecordKind = 7990, kRecordMethod = 12013, kTextInitialStatus = 8094, kTextPageTitle = 8096,
                   kTextStopping = 8097, kTextMapStopped = 8098, kTextStopped = 8099, kStopKeyLabel = 12018,
                   kStartKeyLabel = 12012, kBackKeyLabel = 5054;
// Texts of the mails.
constexpr unsigned kTextDefaultSubject = 8077, kTextReportSubject = 8102, kTextLowBattery = 8100,
                   kTextLinkLost = 8101, kTextLinkRestored = 6038, kTextWarning1 = 5834, kTextWarning2 = 5835,
                   kTextWarning3 = 8095, kTextFailedPoint = 8111, kTextMovedNorthEast = 8108,
                   kTextMovedDistances = 8109, kTextMovedEastNorth = 8110, kTextAveragingWithin = 8105,
                   kTextAveragingOutside = 8106, kTextAveragingDetails = 8107, kTextInstrumentBattery = 8103,
                   kTextControllerBattery = 8104, kTextNoBatteryLevel = 15223, kTextExternalPower = 5400,
                   kTextTestSubject = 8075, kTextTestBody = 8076;
// Column headers.
constexpr unsigned kHeaderName = 5575, kHeaderStatus = 8093, kHeaderCycle = 8064, kHeaderHorizontal = 8062,
                   kHeaderVertical = 8065, kHeaderSlope = 8063, kHeaderFirst = 15207, kHeaderSecond = 15208,
                   kHeaderElevation = 15209;

constexpr UINT kMsgRunOnPage = 0x8041;  // lParam: the std::function<void()> to run
constexpr int kTsEventWarning1 = 14, kTsEventWarning2 = 15, kTsEventWarning3 = 16;
constexpr unsigned kCtrlM = 77;
constexpr int kWesternCodePage = 1252;
constexpr char16_t kNoValue[] = u"--";
constexpr char16_t kRadioFirmwareLimit[] = u"626-08.00";
constexpr int kCapabilityRemoteRadio = 6, kCapabilityServo = 3, kCapabilityNewerPlatform = 11;
constexpr std::uint32_t kMinute = 60000;

decltype(gSite.AutomatedMeasurements)& Settings() { return gSite.AutomatedMeasurements; }

MonitoringMailSender& Sender() {
  static MonitoringMailSender sender;
  return sender;
}

CString Text(unsigned id) { return LoadResString(id); }

CString Formatted(unsigned id, const CString& argument) {
  CString text;
  text.Format(id, argument);
  return text;
}

CString PercentText(int level) {
  CString text;
  text.Format(u"%i%%", level);
  return text;
}

}  // namespace

namespace {

MonitoringAveraging& Averaging() {
  static MonitoringAveraging averaging;
  return averaging;
}

}  // namespace

MonitoringAveraging SetMonitoringAveraging(MonitoringAveraging averaging) {
  return std::exchange(Averaging(), std::move(averaging));
}

MonitoringMailSender SetMonitoringMailSender(MonitoringMailSender sender) {
  return std::exchange(Sender(), std::move(sender));
}

// ---- the list ----

void CPointMonitoringListControl::SetupColumns() {
  if (ProgramCodePage() != kWesternCodePage) {
    SetFont(marvek::ui::AppFont(3));
    if (CHeaderCtrl* header = GetHeaderCtrl()) header->SetFont(marvek::ui::AppFont(3));
  }
  const bool distances = Settings().ErrorReportingOption == 1;
  const bool northEast = gSite.Display.CoordsAreNorthEast;
  const unsigned headers[6] = {kHeaderName,
                               kHeaderStatus,
                               kHeaderCycle,
                               distances ? kHeaderHorizontal : (northEast ? kHeaderSecond : kHeaderFirst),
                               distances ? kHeaderVertical : (northEast ? kHeaderFirst : kHeaderSecond),
                               distances ? kHeaderSlope : kHeaderElevation};
  while (DeleteColumn(0)) {
  }
  for (int column = 0; column < 6; ++column)
    InsertColumn(column, LoadResString(headers[column]), LVCFMT_LEFT, column == 0 ? 100 : 80);
  FillRows();
}

void CPointMonitoringListControl::FillRows() {
  CStringArray names;
  GetMonitoringPointNames(names);
  const CString none = LoadResString(kTextNone);
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    const int row = InsertItem(static_cast<int>(i), names[i]);
    SetItemText(row, 1, none);
    SetItemText(row, 2, none);
    for (int column = 3; column < 6; ++column) SetItemText(row, column, kNoValue);
  }
}

void CPointMonitoringListControl::Refill() {
  DeleteAllItems();
  FillRows();
}

COLORREF CPointMonitoringListControl::GetCellTextColor(int item, int column) {
  if (column == 1) {
    const CString text = GetItemText(item, column);
    if (text == LoadResString(kTextWithin)) return RGB(0, 255, 0);
    if (text == LoadResString(kTextMoved)) return RGB(255, 0, 0);
    if (text == LoadResString(kTextMeasuring)) return RGB(0, 0, 255);
  }
  return ::GetSysColor(COLOR_WINDOWTEXT);
}

// ---- the title bar ----

CFSStatusTitleBar::CFSStatusTitleBar() : m_indicator(kMailFailedBitmap, kCmdMailFailed) {
  m_titleItem.m_rect.right = 250;
}

CFSStatusTitleBar::~CFSStatusTitleBar() {
  if (m_indicatorShown) RemoveItem(&m_indicator);
}

void CFSStatusTitleBar::ShowMailFailedIndicator() {
  if (m_indicatorShown) return;
  AddItem(&m_indicator, 2);
  m_indicatorShown = true;
  Layout();
  if (GetSafeHwnd()) Invalidate();
}

void CFSStatusTitleBar::HideMailFailedIndicator() {
  if (m_indicatorShown) RemoveItem(&m_indicator);
  m_indicatorShown = false;
  Layout();
  if (GetSafeHwnd()) Invalidate();
}

// ---- the page ----

CFSPointMonitoringStatusDlg::CFSPointMonitoringStatusDlg(const std::vector<CPointRecord*>* points, CWnd* parent)
    : CFSDialog(kMonitoringStatusTemplate, parent, true), m_points(points), m_statusText(Text(kTextInitialStatus)) {
  SetTitleBar(&m_titleBar);
}

CFSPointMonitoringStatusDlg::~CFSPointMonitoringStatusDlg() {
  StopAndJoinWorker();
  SetPointMonitoringActive(false);
  // The window goes while the members it uses (the title bar, the list) are still here.
  if (GetSafeHwnd()) DestroyWindow();
}

void CFSPointMonitoringStatusDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  if (!m_list.GetSafeHwnd()) m_list.SubclassDlgItem(kMonitoringListControl, this);
}

BOOL CFSPointMonitoringStatusDlg::OnInitDialog() {
  const BOOL result = CFSDialog::OnInitDialog();
  SetGnssMeasureMethod(6);
  CTsManager::SetManualShotEdmMode(0);
  UpdateData(FALSE);
  m_list.SetupColumns();
  m_titleBar.SetTitleText(Text(kTextPageTitle));
  m_titleBar.HideMailFailedIndicator();
  SetDlgItemText(kStatusTextControl, m_statusText);
  return result;
}

bool CFSPointMonitoringStatusDlg::LoadData(bool forward) {
  SetPointMonitoringActive(true);
  if (m_list.GetSafeHwnd()) m_list.Refill();
  StartMonitoring();
  return CFSDialog::LoadData(forward);
}

void CFSPointMonitoringStatusDlg::OnPageHidden() {
  StopAndJoinWorker();
  m_worker.reset();
  SetPointMonitoringActive(false);
}

void CFSPointMonitoringStatusDlg::OnDestroy() {
  StopAndJoinWorker();
  SetPointMonitoringActive(false);
  CFSDialog::OnDestroy();
}

int CFSPointMonitoringStatusDlg::GetBackPageId() {
  if (CFSWizard* wizard = GetWizard()) wizard->OnCancel();
  return 0;
}

bool CFSPointMonitoringStatusDlg::OnKey(unsigned key, unsigned repeat, unsigned flags) {
  if (key == kCtrlM && (::GetKeyState(VK_CONTROL) & 0x8000) != 0) m_testMailRequest.store(true);
  return CFSDialog::OnKey(key, repeat, flags);
}

void CFSPointMonitoringStatusDlg::OnTsEvent(TSConnection* connection, int event, std::intptr_t value) {
  switch (event) {
    case kTsEventWarning1: SendMonitoringEmail(Text(kTextWarning1), CString()); return;
    case kTsEventWarning2: SendMonitoringEmail(Text(kTextWarning2), CString()); return;
    case kTsEventWarning3: SendMonitoringEmail(Text(kTextWarning3), CString()); return;
    default: CFSDialog::OnTsEvent(connection, event, value);
  }
}

BOOL CFSPointMonitoringStatusDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kCmdStopMonitoring: OnStop(); return TRUE;
    case kCmdStartMonitoring: OnStart(); return TRUE;
    case kShowMapCommand: OnShowMap(); return TRUE;
    case kViewLogCommand: OnViewLog(); return TRUE;
    default: return CFSDialog::OnCommand(wParam, lParam);
  }
}

LRESULT CFSPointMonitoringStatusDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgRunOnPage:
      (*reinterpret_cast<const std::function<void()>*>(lParam))();
      return 0;
    case kMsgSendProgress:
    case kMsgSendFinished:
      TakeEmailRecord<ZtProgressRecord>(lParam);  // freed unseen
      return 0;
    default: return CFSDialog::WindowProc(message, wParam, lParam);
  }
}

void CFSPointMonitoringStatusDlg::OnPage(const std::function<void()>& work) {
  HWND window = GetSafeHwnd();
  if (!window || !::IsWindow(window)) return;
  ::SendMessage(window, kMsgRunOnPage, 0, reinterpret_cast<LPARAM>(&work));
}

void CFSPointMonitoringStatusDlg::SetStatusText(const CString& text) {
  OnPage([this, &text] { SetStatusTextHere(text); });
}

void CFSPointMonitoringStatusDlg::SetStatusTextHere(const CString& text) {
  if (text.CompareNoCase(m_statusText) == 0) return;
  m_statusText = text;
  SetDlgItemText(kStatusTextControl, text);
  if (HWND map = m_mapView.load()) {
    const CString shown = text == Text(kTextStopped) ? Text(kTextMapStopped) : text;
    ::SendMessage(map, kMsgMonitoringTitle, reinterpret_cast<WPARAM>(&shown), 0);
  }
}

void CFSPointMonitoringStatusDlg::SetStatusById(unsigned id) { SetStatusText(Text(id)); }

void CFSPointMonitoringStatusDlg::SetCell(int row, int column, const CString& text) {
  OnPage([this, row, column, &text] {
    if (m_list.GetSafeHwnd()) m_list.SetItemText(row, column, text);
  });
}

CString CFSPointMonitoringStatusDlg::Cell(int row, int column) {
  CString text;
  OnPage([this, row, column, &text] {
    if (m_list.GetSafeHwnd()) text = m_list.GetItemText(row, column);
  });
  return text;
}

void CFSPointMonitoringStatusDlg::UpdateKeys() {
  OnPage([this] {
    CKeyBar* keys = GetKeyBar();
    if (!keys) return;
    if (IsRunning()) {
      keys->m_pOkKey->m_commandId = kCmdStopMonitoring;
      keys->m_pOkKey->SetTextById(kStopKeyLabel, TRUE);
      keys->ShowOkKey();
      keys->HideCancelKey();
    } else {
      m_phase.store(static_cast<int>(MonitoringPhase::Stopped));
      SetStatusTextHere(Text(kTextStopped));
      keys->m_pOkKey->m_commandId = kCmdStartMonitoring;
      keys->m_pOkKey->SetTextById(kStartKeyLabel, TRUE);
      keys->ShowOkKey();
      keys->m_pCancelKey->m_commandId = kCmdBack;
      keys->m_pCancelKey->SetTextById(kBackKeyLabel, FALSE);
      keys->ShowCancelKey();
    }
    keys->Invalidate();
  });
}

void CFSPointMonitoringStatusDlg::OnStop() {
  m_running.store(false);
  m_phase.store(static_cast<int>(MonitoringPhase::StopRequested));
  SetStatusById(kTextStopping);
}

void CFSPointMonitoringStatusDlg::OnStart() { StartMonitoring(); }

void CFSPointMonitoringStatusDlg::OnViewLog() {
  CFSViewLogDlg viewer(this);
  viewer.DoModal();
}

bool CFSPointMonitoringStatusDlg::WorkerEnded() const { return m_workerEnded.load(); }

void CFSPointMonitoringStatusDlg::StartMonitoring() {
  StopAndJoinWorker();
  m_worker.reset();
  m_running.store(true);
  m_workerEnded.store(false);
  UpdateKeys();
  m_worker = std::make_unique<marvek::Thread>("monitoring", [this] { MonitoringThreadProc(); });
}

void CFSPointMonitoringStatusDlg::MonitoringThreadProc() {
  RunCycles();
  m_running.store(false);
  UpdateKeys();
  m_workerEnded.store(true);
}

void CFSPointMonitoringStatusDlg::StopAndJoinWorker() {
  if (!m_worker || !m_worker->Joinable()) return;
  m_running.store(false);
  // The worker may be sending to the page: serve its messages until it has ended.
  HANDLE handle = m_worker->Handle();
  while (::MsgWaitForMultipleObjects(1, &handle, FALSE, 100, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
    MSG msg;
    ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // delivers the messages sent meanwhile
  }
  m_worker->Join();
}

int CFSPointMonitoringStatusDlg::PointCount() const { return m_points ? static_cast<int>(m_points->size()) : 0; }

void CFSPointMonitoringStatusDlg::SleepWhileRunning(std::uint32_t ms) {
  const std::uint32_t start = GetTickCountSafe();
  while (IsRunning() && GetTickCountSafe() - start < ms) ::Sleep(std::min<std::uint32_t>(500, ms - (GetTickCountSafe() - start)));
}

void CFSPointMonitoringStatusDlg::SendStatusReportIfDue(std::uint32_t& lastReport) {
  if (!Settings().EmailProgress) return;
  const std::uint32_t interval = static_cast<std::uint32_t>(Settings().EmailProgressTimeInterval) * kMinute;
  if (GetTickCountSafe() - lastReport <= interval) return;
  SetStatusById(kTextSendingMail);
  SendStatusReport();
  lastReport = GetTickCountSafe();
}

bool CFSPointMonitoringStatusDlg::RunCycles() {
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return false;
  connection->SetEDMMode(0, false, false);
  if (connection->IsDeviceCapable(kCapabilityNewerPlatform) && connection->IsDeviceCapable(kCapabilityServo))
    connection->SetServoMode(true);
  std::uint32_t lastReport = GetTickCountSafe();
  while (IsRunning()) {
    const int cycle = ++m_cycle;
    const std::uint32_t cycleStart = GetTickCountSafe();
    for (int i = 0; i < PointCount() && IsRunning(); ++i) {
      CheckControllerBattery();
      CheckInstrumentLink();
      const CPointRecord& point = *(*m_points)[static_cast<std::size_t>(i)];
      const CString name = point.GetPointName();
      const CLocation reference = point.GetPosition();
      SendStatusReportIfDue(lastReport);

      const CString keptStatus = Cell(i, 1), keptCycle = Cell(i, 2);
      CString cycleText;
      cycleText.Format(kTextCycleCell, cycle);
      OnPage([this, i, &cycleText] {
        if (!m_list.GetSafeHwnd()) return;
        m_list.SetItemText(i, 1, Text(kTextMeasuring));
        for (int column = 3; column < 6; ++column) m_list.SetItemText(i, column, kNoValue);
        m_list.SetItemText(i, 2, cycleText);
        m_list.EnsureVisible(i, FALSE);
      });

      m_phase.store(static_cast<int>(MonitoringPhase::Turning));
      CString status;
      status.Format(kTextTurning, cycle, name);
      SetStatusText(status);
      TurnTsToPoint(0, reference);
      if (!IsRunning()) {
        SetCell(i, 1, keptStatus);
        SetCell(i, 2, keptCycle);
        --m_cycle;
        break;
      }

      m_phase.store(static_cast<int>(MonitoringPhase::Measuring));
      status.Format(kTextMeasuringPoint, cycle, name);
      SetStatusText(status);
      ::Sleep(2000);
      TSOBSERVATION observation;
      CLocation measured = reference;
      const bool averaging = Settings().UseAveragingMode && Averaging().measure;
      m_averaged = false;
      if (connection->IsSimulated()) {
        if (Settings().UseAveragingMode && Averaging().rehearse) {
          Averaging().rehearse(observation, *this);
          m_averaged = true;
        }
        UpdateSimulatedPointing();
        ::Sleep(2000);
      } else {
        const bool taken = averaging ? Averaging().measure(observation, *this) : TakeMonitoringTsShot(observation);
        m_averaged = averaging && taken;
        if (!taken) {
          ReportFailedPoint(cycle, name, i);
          continue;
        }
        // The station set-up belongs to the user-interface thread: the grid point is made there.
        OnPage([&] { TsObservationToGrid(observation, kNullValue, kNullValue, CTsManager::Station(), measured); });
      }
      OnPage([this, &measured, &reference] {
        m_lastMeasured = measured;
        m_lastReference = reference;
        if (HWND map = m_mapView.load())
          ::SendMessage(map, kMsgMonitoringPositions, reinterpret_cast<WPARAM>(&m_lastMeasured),
                        reinterpret_cast<LPARAM>(&m_lastReference));
        DocumentServicesInUse().RedrawMap();
      });
      EvaluatePoint(measured, i, cycle, name, reference);
    }
    if (!IsRunning()) break;
    WaitForNextCycle(cycleStart, lastReport);
  }
  connection->SetEDMMode(1, false, false);
  return true;
}

void CFSPointMonitoringStatusDlg::WaitForNextCycle(std::uint32_t cycleStart, std::uint32_t& lastReport) {
  const std::uint32_t interval = static_cast<std::uint32_t>(Settings().TimeInterval) * kMinute;
  const std::uint32_t passed = GetTickCountSafe() - cycleStart;
  if (passed >= interval) {
    // A cycle without points and without an interval would spin: it waits one slice.
    if (PointCount() == 0) ::Sleep(500);
    return;
  }
  const std::uint32_t remaining = interval - passed;
  m_phase.store(static_cast<int>(MonitoringPhase::Waiting));
  const auto showWaiting = [this](std::uint32_t left) {
    CString status;
    status.Format(kTextWaiting, m_cycle.load() + 1, FormatDuration(left / 1000));
    SetStatusText(status);
  };
  showWaiting(remaining);
  const std::uint32_t waitStart = GetTickCountSafe();
  while (IsRunning()) {
    const std::uint32_t waited = GetTickCountSafe() - waitStart;
    if (waited >= remaining) break;
    if (m_testMailRequest.exchange(false)) SendTestEmails();
    CheckControllerBattery();
    CheckInstrumentLink();
    showWaiting(remaining - std::min(remaining, GetTickCountSafe() - waitStart));
    ::Sleep(500);
    SendStatusReportIfDue(lastReport);
  }
}

void CFSPointMonitoringStatusDlg::EvaluatePoint(const CLocation& measured, int row, int cycle, const CString& name,
                                                const CLocation& reference) {
  const auto& settings = Settings();
  const double dE = reference.x - measured.x, dN = reference.y - measured.y, dZ = reference.z - measured.z;
  const double hd = Distance2D(measured, reference);
  double dh = kNullValue;
  const bool heights = HeightDifference(reference, measured, dh);
  const double sd = heights ? std::sqrt(hd * hd + dh * dh) : kNullValue;
  const bool within = heights && hd <= settings.HTolerance && std::fabs(dh) <= settings.VTolerance;
  const bool averagingOk = !settings.UseAveragingMode || !m_averaged || TsAveraging().withinTolerance;
  const bool good = within && averagingOk;
  if (good) {
    SetCell(row, 1, Text(kTextWithin));
  } else {
    if (settings.UseEmail) {
      SetStatusById(kTextSendingMail);
      if (settings.ErrorReportingOption == 1)
        SendMovedPointDistancesEmail(name, hd, dh, sd);
      else
        SendMovedPointEmail(name, dE, dN, dZ);
    }
    SetCell(row, 1, Text(kTextMoved));
  }
  const bool distances = settings.ErrorReportingOption == 1;
  const bool northEast = gSite.Display.CoordsAreNorthEast;
  const CString values[3] = {distances ? FormatDistance(hd) : FormatDistance(northEast ? dN : dE),
                             distances ? FormatDistance(dh) : FormatDistance(northEast ? dE : dN),
                             distances ? FormatHeight(sd) : FormatHeight(dZ)};
  const CPointRecord* point = row < PointCount() ? (*m_points)[static_cast<std::size_t>(row)] : nullptr;
  OnPage([&, this] {
    if (m_list.GetSafeHwnd())
      for (int column = 0; column < 3; ++column) m_list.SetItemText(row, column + 3, values[column]);
    const double deviations[3] = {distances ? hd : dN, distances ? dh : dE, distances ? sd : dZ};
    ReportMonitoringResult(row == 0, static_cast<unsigned>(cycle), name, Text(good ? kWordWithin : kWordMoved),
                           CLocation(dE, dN, dZ), deviations);
    CFSDocument* document = GetDocument();
    if (!document || !point) return;
    MEASURED_POSITION current;
    CopyMeasuredPosition(current, CurrentPositionRecord());
    CMeasureRecord record = BuildMeasureRecord(current, measured, name, CString(), CMeasureRecord::kNull);
    record.secondPosition = reference;
    record.state = good ? 1 : 2;
    record.elevation1 = reference.z;
    record.distance = hd;
    record.elevation2 = dh;
    record.height1 = settings.HTolerance;
    if (settings.UseAveragingMode) {
      RawShotList shots;
      for (const TsRepShotData& reading : TsRepeatedShots()) shots.push_back(RawShot{reading.observation, reading.setNumber, reading.setCount, {}});
      LogRecordWithRaw(Text(kRecordKind), Text(kRecordMethod), document->GetRecordFile(), record, shots);
    } else {
      WriteRecordLine(Text(kRecordKind), Text(kRecordMethod), document->GetRecordFile(), record, false);
    }
  });
}

void CFSPointMonitoringStatusDlg::ReportFailedPoint(int cycle, const CString& name, int row) {
  SetCell(row, 1, Text(kTextMoved));
  OnPage([&] {
    const double none[3] = {kNullValue, kNullValue, kNullValue};
    ReportMonitoringResult(row == 0, static_cast<unsigned>(cycle), name, Text(kWordFailed),
                           CLocation(kNullValue, kNullValue, kNullValue), none);
  });
  if (Settings().UseEmail) {
    SetStatusById(kTextSendingMail);
    SendMonitoringEmail(Formatted(kTextFailedPoint, name), CString());
  }
}

void CFSPointMonitoringStatusDlg::CheckControllerBattery() {
  PowerStatus status;
  if (!Power().GetStatus(status)) return;
  if (status.batteryLifePercent >= 20 || LowBatteryMailSent() || !Settings().UseEmail) return;
  SetStatusById(kTextSendingMail);
  SendMonitoringEmail(Text(kTextLowBattery), CString());
  SetLowBatteryMailSent(true);
}

void CFSPointMonitoringStatusDlg::CheckInstrumentLink() {
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection || !Settings().UseEmail) return;
  if (!LinkLostReported() && connection->IsLinkLost()) {
    SetStatusById(kTextSendingMail);
    SendMonitoringEmail(Text(kTextLinkLost), CString());
    SetLinkLostReported(true);
  } else if (LinkLostReported() && !connection->IsLinkLost()) {
    SetStatusById(kTextSendingMail);
    SendMonitoringEmail(Text(kTextLinkRestored), CString());
    SetLinkLostReported(false);
  }
}

// ---- mails ----

bool CFSPointMonitoringStatusDlg::SendMonitoringEmail(CString text, CString subject) {
  ZtRefPtr<ZtEmail> message(new ZtEmail);
  message->m_to = GetDefaultToAddress();
  message->SetSubject(subject.IsEmpty() ? Text(kTextDefaultSubject) : subject);
  message->m_strText = text;
  const bool sent = Sender() ? Sender()(*this, message) : SendEmailUnattended(*this, message);
  OnPage([this, sent] {
    sent ? m_titleBar.HideMailFailedIndicator() : m_titleBar.ShowMailFailedIndicator();
  });
  return sent;
}

CString FormatAveragingSummary() {
  const TsAveragingResults& results = TsAveraging();
  CString text = Text(results.withinTolerance ? kTextAveragingWithin : kTextAveragingOutside);
  CString details;
  details.Format(kTextAveragingDetails, FormatAngle(results.sigmaHa, -1), FormatAngle(results.sigmaVa, -1),
                 FormatLength(results.sigmaSd), FormatDistance(results.horizontalPrecision),
                 FormatHeight(results.verticalPrecision));
  return text + details;
}

void CFSPointMonitoringStatusDlg::SendMovedPointEmail(const CString& name, double dE, double dN, double dZ) {
  CString text;
  if (gSite.Display.CoordsAreNorthEast)
    text.Format(kTextMovedNorthEast, name, FormatDistance(dN), FormatDistance(dE), FormatHeight(dZ));
  else
    text.Format(kTextMovedEastNorth, name, FormatDistance(dE), FormatDistance(dN), FormatHeight(dZ));
  if (Settings().UseAveragingMode) text += FormatAveragingSummary();
  SendMonitoringEmail(text, CString());
}

void CFSPointMonitoringStatusDlg::SendMovedPointDistancesEmail(const CString& name, double horizontal, double height,
                                                               double slope) {
  CString text;
  text.Format(kTextMovedDistances, name, FormatDistance(horizontal), FormatDistance(height), FormatHeight(slope));
  if (Settings().UseAveragingMode) text += FormatAveragingSummary();
  SendMonitoringEmail(text, CString());
}

void CFSPointMonitoringStatusDlg::SendStatusReport() {
  CString text;
  OnPage([this, &text] {
    if (!m_list.GetSafeHwnd()) return;
    for (int row = 0; row < m_list.GetItemCount(); ++row)
      text.AppendFormat(u"%s\t%s\t%s\n", m_list.GetItemText(row, 0), m_list.GetItemText(row, 1),
                        m_list.GetItemText(row, 2));
  });
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return;
  CString instrumentBattery = Text(kTextNone);
  bool behindOldRadio = false;
  if (connection->IsDeviceCapable(kCapabilityRemoteRadio) && connection->IsRadioLink()) {
    bool remote = false;
    connection->IsRemoteRadioTolby(remote);
    // The firmware versions compare as plain text.
    behindOldRadio = remote && !(connection->GetRadioFirmwareVersion().Compare(kRadioFirmwareLimit) > 0);
  }
  if (!behindOldRadio) {
    bool external = true;
    int level = 100;
    connection->GetBatteryLevel(external, level);
    instrumentBattery = external ? Text(kTextNoBatteryLevel) : PercentText(level);
  }
  text += Formatted(kTextInstrumentBattery, instrumentBattery);
  PowerStatus power;
  const bool readable = Power().GetStatus(power);
  const CString controller = !readable || power.acLineStatus != 0 || power.batteryLifePercent == 255
                                 ? Text(kTextExternalPower)
                                 : PercentText(power.batteryLifePercent);
  text += Formatted(kTextControllerBattery, controller);
  SendMonitoringEmail(text, Text(kTextReportSubject));
}

void CFSPointMonitoringStatusDlg::SendTestEmails() {
  SetStatusText(u"Sending Testing Emails ......");
  CString alerts;
  for (unsigned id : {kTextWarning1, kTextWarning2, kTextWarning3, kTextLowBattery, kTextLinkLost, kTextLinkRestored}) {
    if (!alerts.IsEmpty()) alerts += u"\n";
    alerts += Text(id);
  }
  SendMonitoringEmail(alerts, CString());
  SendMonitoringEmail(Formatted(kTextFailedPoint, u"failed_point"), CString());
  SendStatusReport();
  SendMovedPointEmail(u"fake_point", 0.01, 0.01, 0.01);
  SendMovedPointDistancesEmail(u"fake_point", 0.01, 0.01, 0.01);
}

bool SendSetupTestEmail() {
  ZtRefPtr<ZtEmail> message(new ZtEmail);
  message->m_to = GetDefaultToAddress();
  message->SetSubject(Text(kTextTestSubject));
  message->m_strText = Text(kTextTestBody);
  bool cancelled = false;
  return SendEmail(message, cancelled);
}

}  // namespace marvek::comms
