/*
 * Measures points on a machine into the instrument's own record and then hands the instrument
 * over. The wizard reads the record once, runs the pages of the chosen procedures and sends the
 * record back after an accepted one, except the transfer. On a page, a tap selects a point; the
 * measure key sets up the target, takes the shot and stores it there, and the pair check then
 * flags points that clash. The page borrows the instrument's settings and puts them back in
 * OnDestroy. The transfer adds the atmosphere to a fresh read of the record before the connection
 * is released.
 */
#include "app/totalstation/TsMeasureUp.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/foundation/files/IconHandle.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/PlanPredicates.h"
#include "app/totalstation/TsConnect.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsMachineSetup.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/controls/ZtBitmap.h"
#include "common/values/NullValue.h"
#include "platform/core/Clock.h"
#include "platform/core/app/AppServices.h"

namespace {

constexpr unsigned kTargetIdLabel = 15376, kTooCloseText = 15378, kSameIdText = 15377;
constexpr unsigned kNotMeasuredText = 15374, kFlaggedText = 15375, kGeometryOkText = 15373;
constexpr unsigned kNoBlockText = 15372, kWriteRefusedText = 7071, kHandOverWaitText = 7074;
constexpr unsigned kStartupRefusedText = 7075, kBluetoothHandedText = 7076, kHandedText = 6797;
constexpr unsigned kNoInstrumentText = 5935, kOkKeyText = 5031;
constexpr unsigned kNotMeasuredIcon = 545, kMeasuredIcon = 14332, kFlaggedIcon = 544;
constexpr int kActiveTargetType = 11, kReflectorlessType = 8, kActiveTargetMode = 4;
constexpr int kMachineStartupMode = 2;
constexpr DWORD kTransferPauseMs = 1000;
constexpr COLORREF kSelectionColour = 0xFF0000;

void SetDrAndLaser(TSConnection& connection, bool dr, bool laser) {
  connection.SetDRMode(dr, false, false);
  connection.SetLaserPointerState(laser);
}

}  // namespace

// ---- the picture ----

CFSMeasureUpCtrl::CFSMeasureUpCtrl(UINT pictureId) : m_pictureId(pictureId) {}

void CFSMeasureUpCtrl::SetMeasureKey(CFSToolbarButton* key, CFSToolbar* bar) {
  m_measureKey = key;
  m_keyBar = bar;
  // A point may have been selected before the key was handed over, so the key starts in step with
  // the selection.
  EnableMeasureKey(m_selected >= 0);
}

void CFSMeasureUpCtrl::EnableMeasureKey(bool enable) {
  if (!m_measureKey) return;
  enable ? m_measureKey->Enable() : m_measureKey->Disable();
  if (m_keyBar && m_keyBar->GetSafeHwnd()) m_keyBar->Invalidate(TRUE);
}

void CFSMeasureUpCtrl::AddPoint(int x, int y, bool byTargetId) {
  MeasureUpPoint point;
  point.x = x;
  point.y = y;
  point.byTargetId = byTargetId;
  m_points.push_back(point);
  EnableMeasureKey(false);
}

void CFSMeasureUpCtrl::StoreMeasurement(int targetId, const TSOBSERVATION& observation) {
  // Without a selection, or with an index past the points, the shot is dropped.
  if (m_selected < 0 || m_selected >= static_cast<int>(m_points.size())) return;
  MeasureUpPoint& point = m_points[static_cast<std::size_t>(m_selected)];
  point.measured = true;
  point.observation = observation;
  // SelectMeasureUpTarget gives -1 for a reflectorless shot; the point then keeps the id it has.
  if (targetId > 0) point.targetId = targetId;
  // With the selection gone and the key disabled, the next shot needs a new tap and cannot
  // overwrite this point unasked.
  m_selected = -1;
  EnableMeasureKey(false);
  if (GetSafeHwnd()) Invalidate(TRUE);
}

// True for an empty list as well, as is AllOk, so a page that defines no points passes
// CheckComplete.
bool CFSMeasureUpCtrl::AllMeasured() const {
  for (const MeasureUpPoint& point : m_points)
    if (!point.measured) return false;
  return true;
}

bool CFSMeasureUpCtrl::AllOk() const {
  for (const MeasureUpPoint& point : m_points)
    if (!point.ok) return false;
  return true;
}

void CFSMeasureUpCtrl::SetAllOk() {
  for (MeasureUpPoint& point : m_points) point.ok = true;
}

// Returns true for the failure, the reverse of CheckPairs. Both points must be measured, since the
// distance comes from their reduced observations, and the caller must pass valid indexes. A
// distance of exactly 0.2 passes.
bool CFSMeasureUpCtrl::CheckPairDistance(int i, int j, CString& message) {
  const CLocation a = ObservationToLocalPoint(m_points[static_cast<std::size_t>(i)].observation);
  const CLocation b = ObservationToLocalPoint(m_points[static_cast<std::size_t>(j)].observation);
  if (Distance3D(a, b) >= kPairDistance) return false;
  message = LoadResString(kTooCloseText);
  return true;
}

bool CFSMeasureUpCtrl::CheckPairs(CString& message, int count) {
  // The bound is cut to the list's size: of 5 points, a count of 3 checks the pairs 0-1, 0-2 and
  // 1-2, while a count of 9 or -1 checks all ten pairs.
  const int last = count < 0 ? static_cast<int>(m_points.size()) : std::min(count, static_cast<int>(m_points.size()));
  for (int i = 0; i + 1 < last; ++i) {
    for (int j = i + 1; j < last; ++j) {
      MeasureUpPoint& a = m_points[static_cast<std::size_t>(i)];
      MeasureUpPoint& b = m_points[static_cast<std::size_t>(j)];
      // Unmeasured points are passed over, so the check can run after a shot while other points
      // are still open.
      if (!a.measured || !b.measured) continue;
      bool failed = CheckPairDistance(i, j, message);
      if (!failed && a.byTargetId && b.byTargetId && a.targetId == b.targetId) {
        message = LoadResString(kSameIdText);
        failed = true;
      }
      if (failed) {
        // Stops at the first bad pair, so a further clash shows up only in a later run, once this
        // one is cured.
        a.ok = b.ok = false;
        if (GetSafeHwnd()) Invalidate(TRUE);
        return false;
      }
    }
  }
  return true;
}

// A miss leaves the earlier selection and the key as they are.
bool CFSMeasureUpCtrl::SelectAt(POINT at) {
  for (std::size_t i = 0; i < m_points.size(); ++i) {
    const double d = std::hypot(static_cast<double>(at.x - m_points[i].x), static_cast<double>(at.y - m_points[i].y));
    // Exactly 10 pixels still counts: a tap 6 across and 8 down from a point gives 10 and selects
    // it. Where two points are both in reach, the one added first wins, not the nearer one.
    if (d > kSelectPixels) continue;
    m_selected = static_cast<int>(i);
    if (GetSafeHwnd()) Invalidate(TRUE);
    EnableMeasureKey(true);
    return true;
  }
  return false;
}

void CFSMeasureUpCtrl::OnLButtonDown(UINT flags, CPoint point) {
  SelectAt(POINT{point.x, point.y});
  CWnd::OnLButtonDown(flags, point);
}

void CFSMeasureUpCtrl::OnPaint() {
  CPaintDC dc(this);
  RECT client{};
  GetClientRect(&client);
  dc.FillSolidRect(&client, RGB(255, 255, 255));
  if (m_pictureId) {
    ZtBitmap picture;
    if (AttachResourceBitmap(&picture, m_pictureId))
      picture.Draw(&dc, (client.right - client.left) / 2, (client.bottom - client.top) / 2, TRUE, FALSE, 0);
  }
  IconHandle icons[3];
  const unsigned ids[3] = {kNotMeasuredIcon, kMeasuredIcon, kFlaggedIcon};
  for (int i = 0; i < 3; ++i) icons[i].Load(16, 16, nullptr, ids[i]);
  dc.SetBkMode(TRANSPARENT);
  for (std::size_t i = 0; i < m_points.size(); ++i) {
    const MeasureUpPoint& point = m_points[i];
    // The flag outranks the measured state, so a measured point of a failed pair shows the flagged
    // icon.
    const IconHandle& icon = !point.ok ? icons[2] : point.measured ? icons[1] : icons[0];
    icon.Draw(dc.GetSafeHdc(), point.x, point.y, true);
    if (static_cast<int>(i) == m_selected) {
      CPen pen(PS_SOLID, 2, kSelectionColour);
      CPen* before = dc.SelectObject(&pen);
      HGDIOBJ brush = dc.SelectObject(::GetStockObject(NULL_BRUSH));
      for (int r : {2, 12}) dc.Ellipse(point.x - r, point.y - r, point.x + r, point.y + r);
      // The old brush and pen go back before the local pen is destroyed, since GDI must not delete
      // an object that is still selected.
      dc.SelectObject(brush);
      dc.SelectObject(before);
    }
    if (point.byTargetId && point.targetId > 0) {
      CString label;
      label.Format(u"%s: %d", LoadResString(kTargetIdLabel).GetString(), point.targetId);
      SIZE size = dc.GetTextExtent(label);
      dc.TextOut(point.x + 15, point.y - size.cy / 2, label);
    }
  }
}

// ---- geometry ----

CLocation ObservationToLocalPoint(const TSOBSERVATION& o) {
  return CLocation(o.dHorzDist * std::cos(o.dHorzAngle), o.dHorzDist * std::sin(o.dHorzAngle), o.dVertDist);
}

double DistanceToSegment3D(const CLocation& p, const CLocation& a, const CLocation& b) {
  // Equal ends would make the divisor below zero, so this case leaves first.
  if (LocationsEqual(a, b)) return 0;
  const double ax = a.x - b.x, ay = a.y - b.y, az = a.z - b.z;
  // t runs from 0 at b to 1 at a. With b at the origin and a at (10, 0, 0), p = (3, 4, 0) gives t
  // = 30 / 100 = 0.3 and a distance of 4; p = (-3, 4, 0) gives -0.3, clamped to 0, and a distance
  // of 5 to b.
  const double t = std::clamp(((p.x - b.x) * ax + (p.y - b.y) * ay + (p.z - b.z) * az) / (ax * ax + ay * ay + az * az),
                              0.0, 1.0);
  return Distance3D(p, CLocation(b.x + t * ax, b.y + t * ay, b.z + t * az));
}

void CopyObservationAngles(const TSOBSERVATION& observation, TS_OBSERVATION& entry) {
  entry.horizontal = observation.dHorzAngle;
  entry.zenith = observation.dVertAngle;
  entry.slope = observation.dSlopeDist;
}

// Changes the shared target settings and leaves them changed. CFSMeasureUpDlg::OnDestroy puts them
// back, so call this only while a page holds the saved state.
int SelectMeasureUpTarget(int targetType) {
  auto& ts = gAllSites.TotalStation;
  if (targetType == kReflectorlessType && ts.PrismType == kReflectorlessType) return -1;
  CTsManager::SetTargetLossExpected(true);
  const bool active = targetType == kActiveTargetType;
  SetSetting(ts.PrismType, targetType);
  SetSetting(ts.PrismMode, active ? kActiveTargetMode : 0);
  CTsManager::SetManualShotEdmMode(active ? 1 : 0);
  if (!active) {
    SetSetting(ts.PrismId, 1);
    return -1;
  }
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return -1;
  marvek::CWaitCursor wait;
  // DR and laser go off before the scan for an active target. OnMeasure finds DR off after the
  // shot and turns it on again, with the laser as the wizard has it.
  SetDrAndLaser(*connection, false, false);
  int id = -1;
  connection->ScanTrackerChannel(id);
  // Only a positive id counts as found. Otherwise the id is returned as it stands, and neither a
  // target id nor a servo command goes to the instrument.
  if (id > 0) {
    SetSetting(ts.PrismId, 1);
    connection->SetTargetId(id, kActiveTargetMode);
    if (!connection->IsServoOn()) connection->SetServoMode(true);
  }
  return id;
}

// ---- the page ----

CFSMeasureUpDlg::CFSMeasureUpDlg(CFSMeasureUpWizard& wizard, UINT pictureId)
    : CFSDialog(kTemplateId),
      m_control(pictureId),
      m_wizard(wizard),
      m_measureKey(kMeasureBitmap, kCmdMeasure),
      m_laserKey(kLaserOffBitmap, kCmdLaser) {}

// The title bar was given the addresses of the two keys, which are members of this page, so they
// must leave it before they are destroyed.
CFSMeasureUpDlg::~CFSMeasureUpDlg() {
  if (CFSTitleBar* bar = GetTitleBar()) {
    bar->RemoveItem(&m_measureKey);
    bar->RemoveItem(&m_laserKey);
  }
}

BOOL CFSMeasureUpDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  if (!m_control.GetSafeHwnd()) m_control.SubclassDlgItem(kPictureControl, this);
  if (CFSTitleBar* bar = GetTitleBar()) {
    // The checks let this run again on the same page without adding a key twice.
    if (!bar->ContainsItem(&m_laserKey)) bar->AddItem(&m_laserKey, 1);
    if (!bar->ContainsItem(&m_measureKey)) bar->AddItem(&m_measureKey, 1);
    bar->Layout();
  }
  m_control.SetMeasureKey(&m_measureKey, GetTitleBar());
  if (CKeyBar* keys = GetKeyBar()) CKeyBar::SetOkKeyText(keys, LoadResString(kOkKeyText), false);
  const auto& ts = gAllSites.TotalStation;
  // Saved before the code below switches DR and laser, and before DefinePoints, where a machine
  // page may change more.
  m_saved.prismType = ts.PrismType;
  m_saved.prismMode = ts.PrismMode;
  m_saved.prismId = ts.PrismId;
  m_saved.edmMode = CTsManager::ManualShotEdmMode();
  if (TSConnection* connection = CTsManager::CurrentConnection()) {
    m_saved.servo = connection->IsServoOn();
    m_saved.dr = connection->GetDRMode();
    m_saved.laser = connection->GetLaserPointerState();
    SetDrAndLaser(*connection, true, m_wizard.m_laser);
  }
  // Set without a connection too, because the target settings and the EDM mode were saved in any
  // case.
  m_stateSaved = true;
  DefinePoints();
  RefreshLaserKey();
  return TRUE;
}

void CFSMeasureUpDlg::OnDestroy() {
  if (m_stateSaved) {
    auto& ts = gAllSites.TotalStation;
    SetSetting(ts.PrismType, m_saved.prismType);
    SetSetting(ts.PrismMode, m_saved.prismMode);
    SetSetting(ts.PrismId, m_saved.prismId);
    // Fetched anew, as the connection may have gone or been replaced while the page was open.
    if (TSConnection* connection = CTsManager::CurrentConnection()) {
      connection->SetServoMode(m_saved.servo);
      SetDrAndLaser(*connection, m_saved.dr, m_saved.laser);
    }
    CTsManager::SetManualShotEdmMode(m_saved.edmMode);
    CTsManager::SetTargetLossExpected(false);
    // A second OnDestroy would otherwise write the old state over settings made since.
    m_stateSaved = false;
  }
  CFSDialog::OnDestroy();
}

void CFSMeasureUpDlg::RefreshLaserKey() {
  TSConnection* connection = CTsManager::CurrentConnection();
  m_laserKey.SetBitmap(connection && connection->GetLaserPointerState() ? kLaserOnBitmap : kLaserOffBitmap);
  if (CFSTitleBar* bar = GetTitleBar(); bar && bar->GetSafeHwnd()) bar->Invalidate(TRUE);
}

int CFSMeasureUpDlg::GetNextPageId() { return CheckComplete() ? 0 : -1; }
bool CFSMeasureUpDlg::Validate() { return CheckComplete(); }

bool CFSMeasureUpDlg::CheckComplete() {
  if (!m_control.AllMeasured()) {
    ShowMessageById(kNotMeasuredText);
    return false;
  }
  if (!m_control.AllOk()) {
    ShowMessageById(kFlaggedText);
    return false;
  }
  return true;
}

bool CFSMeasureUpDlg::CheckGeometry() {
  // Old flags go first. After a bad point is measured again, its former partner would otherwise
  // stay flagged and keep CheckComplete from passing.
  m_control.SetAllOk();
  CString message;
  if (m_control.CheckPairs(message)) return true;
  ShowMessage(message.GetString());
  return false;
}

BOOL CFSMeasureUpDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kCmdMeasure: OnMeasure(); return TRUE;
    case kCmdLaser: OnLaser(); return TRUE;
    default: return CFSDialog::OnCommand(wParam, lParam);
  }
}

void CFSMeasureUpDlg::OnMeasure() {
  TSConnection* connection = CTsManager::CurrentConnection();
  const int selected = m_control.Selected();
  if (!connection || selected < 0) return;
  const bool byId = m_control.Points()[static_cast<std::size_t>(selected)].byTargetId;
  const int id = SelectMeasureUpTarget(byId ? kActiveTargetType : kReflectorlessType);
  TSOBSERVATION shot;
  const bool taken = TakeTsMeasurement(shot, false, false);
  // Fetched again because the connection may have been lost during the shot; the pointer from
  // before must not be used from here on.
  if ((connection = CTsManager::CurrentConnection()) != nullptr) {
    if (connection->IsServoOn()) connection->SetServoMode(false);
    // DR is off here when an active target was prepared. It is put back before the test of the
    // shot's result, so a failed shot does not leave the instrument in that state.
    if (!connection->GetDRMode()) {
      connection->SetDRMode(true, false, false);
      connection->SetLaserPointerState(m_wizard.m_laser);
    }
  }
  // A failed shot leaves the point and its selection alone, so the key can be pressed again at
  // once.
  if (!taken) return;
  m_control.StoreMeasurement(id, shot);
  if (CheckGeometry()) ShowMessageById(kGeometryOkText);
}

void CFSMeasureUpDlg::OnLaser() {
  if (TSConnection* connection = CTsManager::CurrentConnection())
    connection->SetLaserPointerState(!connection->GetLaserPointerState());
  // The wizard keeps the choice beyond this page: the next page's OnInitDialog applies it, and so
  // does OnMeasure after a shot to an active target.
  m_wizard.m_laser = !m_wizard.m_laser;
  RefreshLaserKey();
}

// ---- the wizard ----

CFSMeasureUpWizard::CFSMeasureUpWizard() {
  for (TS_TIME64* time : {&m_record.calibrationTime, &m_record.section4Time, &m_record.section5Time,
                          &m_record.section6Time, &m_record.section7Time})
    *time = 0;
}

// Names the base class on purpose: a plain DoModal would call the override below and start the
// whole measure-up again instead of showing the pages.
INT_PTR CFSMeasureUpWizard::RunProcedure() { return CFSWizard::DoModal(); }

INT_PTR CFSMeasureUpWizard::DoModal() {
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) {
    ShowMessageById(kNoInstrumentText);
    return -1;
  }
  // Without the instrument's record nothing may later be written over its blocks.
  if (!connection->GetScratchpadData(&m_record)) {
    if (!HandleTsFailure()) ShowMessage(connection->GetLastErrorText().GetString());
    return -1;
  }
  FillRecordVersion(m_record);
  // Runs after the read, so a machine kind sees the instrument's own data and its changes are not
  // overwritten by it.
  InitRecord();
  for (;;) {
    const int procedure = ChooseProcedure();
    if (procedure < 0) break;
    // The last procedure's pages go before BuildPages adds new ones. The current page is reset
    // with them, or it would still name a page of the old set.
    m_pages.clear();
    m_pCurrentPage = nullptr;
    BuildPages(procedure);
    // Anything but OK returns to the choice without sending the record.
    if (RunProcedure() != IDOK) continue;
    // Leaves before the send below: the transfer has already written its own copy of the record,
    // with the atmosphere, and may have released the instrument.
    if (procedure == GetTransferId()) break;
    if ((connection = CTsManager::CurrentConnection()) != nullptr) connection->SendScratchpadData(&m_record);
  }
  return -1;
}

// ---- the transfer ----

BOOL CFSMeasureUpNetworkRadioListDlg::OnInitDialog() {
  const BOOL result = CFSNetworkRadioListDlg::OnInitDialog();
  if (CKeyBar* keys = GetKeyBar()) CKeyBar::SetOkKeyText(keys, LoadResString(kOkKeyText), false);
  return result;
}

// The order matters: the transfer starts only after the list's own check has passed.
bool CFSMeasureUpNetworkRadioListDlg::Validate() { return CFSNetworkRadioListDlg::Validate() && TransferMeasureUp(); }

bool WriteMeasureUpAtmosphere() {
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return false;
  // Works on a fresh read, not on the wizard's m_record, so the measured blocks go back as the
  // instrument holds them.
  SCRATCHPADDATA record{};
  // A failed read may leave part of the record filled. Clearing the three flags makes it end like
  // a record without a measured block, and nothing is written.
  if (!connection->GetScratchpadData(&record)) record.platformPresent = record.moldPresent = record.calibrationPresent = 0;
  if (!record.platformPresent && !record.moldPresent && !record.calibrationPresent) {
    ShowMessageById(kNoBlockText);
    return false;
  }
  FillRecordVersion(record);
  FillRecordAtmosphere(record);
  record.atmospherePresent = 1;
  if (!connection->SendScratchpadData(&record)) {
    ShowMessageById(kWriteRefusedText);
    return false;
  }
  return true;
}

void HandOverToMachineControl() {
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return;
  // Asked now, because the connection may be released before the closing message needs the answer.
  const bool bluetooth = connection->IsBluetoothLink();
  // Held in an optional so that reset can close the wait dialog before a message opens.
  std::optional<CWaitDialog> wait(std::in_place, LoadResString(kHandOverWaitText), false, 0, 100);
  const bool taken = connection->SetStartupMode(kMachineStartupMode);
  if (taken) ReleaseToMachine();
  wait.reset();
  if (!taken) ShowMessageById(kStartupRefusedText);
  ShowMessageById(bluetooth ? kBluetoothHandedText : kHandedText);
}

// The atmosphere needs the connection, so it is written before the hand-over can release it. A
// failed write ends the transfer there: the start-up mode is not changed, the connection is not
// released and the driver is not started again.
bool TransferMeasureUp() {
  Sleep(kTransferPauseMs);
  if (!WriteMeasureUpAtmosphere()) return false;
  HandOverToMachineControl();
  StartNerixDriver(NerixDriverStart::kDefault);
  return true;
}
