/*
 * Measures control points and either stores them or compares a stored one with a fresh
 * measurement. OK runs the derived dialog's Measure(), which settles name and code, gets a
 * position from the total station or the receiver and passes it to CheckOrStore(). There m_check
 * decides between ConfirmCheck() and StorePoint(), and RecordMeasurement() writes the record
 * file's line. m_check and m_selected also drive the key bar and the map marker, so a change to
 * them has to be followed by ApplyMode() or RefreshCheckPoint(). The base-move form takes its own
 * way out of Measure() and closes the dialog.
 */
#include "app/fieldwork/ControlPointDlgs.h"

#include <algorithm>
#include <cmath>

#include "app/fieldwork/PointPrompts.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/gnss/Acquisition.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/gnss/PositionService.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/pickers/PickSource.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/report/RecordFile.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/totalstation/TsAveraging.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/totalstation/TsMethodPreparation.h"
#include "app/ui/InstrumentHooks.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/Dc.h"

namespace {

constexpr unsigned kMeasureTitle = 5840, kOkKeyText = 5805;
constexpr unsigned kMeasureItem = 8051, kCheckItem = 8052;
// Texts of this dialog whose given numbers are other areas' texts here.
constexpr unsigned kModePrompt = 32101, kTurnText = 32102, kCheckTitle = 32103, kMoveBaseTitle = 32104;
constexpr unsigned kCheckRecordText = 32105, kTurnWaitText = 15947;
constexpr unsigned kNoCheckPointText = 15267, kCheckNorthFirst = 15367, kCheckEastFirst = 15368;
constexpr unsigned kCheckReportTitle = 15365, kAddFailedText = 5362, kPointListTitle = 7335;
constexpr unsigned kRecordKind = 6963, kControlRecordText = 6964;
constexpr int kTurnButtonWidth = 40;
constexpr COLORREF kMarkerColour = 0xFF0000;
constexpr int kMarkerSize = 10;
constexpr int kAveragingMethod = 7, kStandingMethod = 6, kReflectorlessMethod = 8;
constexpr int kTotalStationKind = 1;

// Elevation is left out on purpose of the test: a control point may have plan only, elevation only
// or both, and plan and height are handled separately below.
bool HasPlan(const CLocation& p) { return IsValidValue(p.x) && IsValidValue(p.y); }

CString Length(double value) { return IsValidValue(value) ? FormatDistance(value, true) : CString(u"---"); }

// The averaging's readings as the record file's raw shots.
RawShotList AveragingShots() {
  RawShotList shots;
  for (const TsRepShotData& reading : TsRepeatedShots()) {
    RawShot shot;
    shot.observation = reading.observation;
    shot.round = reading.setNumber;
    shot.rounds = reading.setCount;
    // The order is fixed: indexes 0 to 2 hold the means of the horizontal angle, vertical angle
    // and slope distance, 3 to 5 their residuals in the same order.
    const double values[6] = {reading.meanHa, reading.meanVa, reading.meanSd,
                              reading.residualHa, reading.residualVa, reading.residualSd};
    for (int i = 0; i < 6; ++i) shot.extra[i] = values[i];
    shots.push_back(shot);
  }
  return shots;
}

}  // namespace

// ---- the title bar ----

CFSMeasureCtrlPtsTitleBar::CFSMeasureCtrlPtsTitleBar() : m_gap(kNameGap) { AddItem(&m_gap, 3); }

// The window goes first, while the item list is still complete. m_gap is a member of this class
// and is destroyed before the base part, so it has to leave the bar's items here.
CFSMeasureCtrlPtsTitleBar::~CFSMeasureCtrlPtsTitleBar() {
  if (GetSafeHwnd()) DestroyWindow();
  RemoveItem(&m_gap);
}

// Lays out once with the title in its full font, measures both texts and, if the name does not
// fit, shrinks the title and lays out again. With 100 pixels for the name, a title of 60 and a
// name of 140, the room is 160; the title gets 160 * 60 / 200 = 48 and the name the remaining 112.
void CFSMeasureCtrlPtsTitleBar::Layout() {
  // Drops the font fitted by an earlier call; otherwise each layout would measure the already
  // shrunken title and shrink it further.
  m_titleButton.ResetFittedFont();
  CFSMeasureTitleBar::Layout();
  if (!GetSafeHwnd() || !ContainsItem(&m_textItem)) return;
  const int left = ContainsItem(&m_heightButton) ? m_heightButton.m_rect.right + 1 + kNameGap : 0;
  m_textItem.m_rect.left = std::max<int>(m_textItem.m_rect.left, left);
  CClientDC dc(this);
  const auto width = [&dc](CFont* font, const CString& text) {
    CFont* before = dc.SelectObject(font);
    const int cx = dc.GetTextExtent(text).cx;
    dc.SelectObject(before);
    return cx;
  };
  // The text item draws its text 1 pixel inside its rectangle at either side.
  const int nameRoom = m_textItem.m_rect.right - m_textItem.m_rect.left - 2;
  const int name = width(m_textItem.m_baseFont, m_textItem.GetText());
  const int title = m_titleButton.m_text.IsEmpty() ? 0 : width(m_titleButton.m_font, m_titleButton.m_text);
  // When the name fits, or there is no title to take room from, the first layout stands.
  if (name <= nameRoom || title == 0) return;
  const int room = nameRoom + title;
  // The lower bound of 1 keeps the width positive when a very narrow bar makes the room zero or
  // negative.
  m_titleButton.FitFont(&dc, m_titleButton.m_text, std::max(1, room * title / (title + name)), m_height);
  CFSMeasureTitleBar::Layout();
  // The second base layout has placed the items anew, so the limit at the height button is applied
  // again.
  m_textItem.m_rect.left = std::max<int>(m_textItem.m_rect.left, left);
}

// Name and code are kept apart from the joined text because NextCode() later supplies the code of
// the next stored point.
void CFSMeasureCtrlPtsTitleBar::SetNextPoint(const CString& name, const CString& code) {
  m_name = name;
  m_code = code;
  CString text = name;
  if (!code.IsEmpty()) text += u"  " + code;
  ShowTitleText(m_textItem, text);
}

// ---- what both dialogs share ----

CFSMeasureCtrlPtsDlgBase::CFSMeasureCtrlPtsDlgBase(unsigned titleId, bool check)
    : m_titleId(titleId),
      m_check(check),
      m_checkButton(kCheckPointBitmap, kCmdChooseCheckPoint),
      m_turnButton(LoadResString(kTurnText), kCmdTurnToPoint, kTurnButtonWidth) {
  SetTitleBar(&m_titleBar);
  m_titleBar.RemoveMapButton();
  // The dialogs' remembered bars (the rover's position among them at first), as the measure
  // dialog shows them: without a choice both bars would show the steering bar, blank here.
  int first = 0, second = 0;
  GetRememberedValueBars(first, second);
  FirstToolbar().ShowEntry(first);
  SecondToolbar().ShowEntry(second);
}

CFSMeasureCtrlPtsDlgBase::~CFSMeasureCtrlPtsDlgBase() {
  // Both buttons are members of this class and end before the base part does, so the key bar must
  // not keep pointers to them.
  if (CKeyBar* keys = GetKeyBar()) {
    keys->RemoveItem(&m_checkButton);
    keys->RemoveItem(&m_turnButton);
  }
}

BOOL CFSMeasureCtrlPtsDlgBase::OnInitDialog() {
  const BOOL result = CFSFieldWorkDlg::OnInitDialog();
  SetTitle(LoadResString(m_titleId).GetString());
  if (CKeyBar* keys = GetKeyBar()) CKeyBar::SetOkKeyText(keys, LoadResString(kOkKeyText), false);
  m_titleBar.SetNextPoint(NextControlPointName(), GetLastPointCode());
  // ApplyMode() is virtual; called from the constructor it would not reach the total-station
  // dialog's override. It also needs the window, since the marker is put on the map only when one
  // exists.
  ApplyMode();
  return result;
}

CString CFSMeasureCtrlPtsDlgBase::NextControlPointName() {
  // An empty setting falls back to a fixed first name. Without a document there is nothing to
  // compare with, and the proposal is returned as it is.
  CString proposed = GetControlPointNameSetting();
  if (proposed.IsEmpty()) proposed = u"Control1";
  CFSDocument* document = GetDocument();
  return document ? document->GetUniquePointName(proposed, nullptr) : proposed;
}

bool CFSMeasureCtrlPtsDlgBase::HasCheckPointButton() const {
  const CKeyBar* keys = GetKeyBar();
  return keys && keys->ContainsItem(const_cast<CFSBitmapButton*>(&m_checkButton));
}

bool CFSMeasureCtrlPtsDlgBase::HasTurnButton() const {
  const CKeyBar* keys = GetKeyBar();
  return keys && keys->ContainsItem(const_cast<CFSTextButtonItem*>(&m_turnButton));
}

// May be called with the same arguments repeatedly: a button is added only when absent and removed
// only when present, so no item enters the key bar twice.
void CFSMeasureCtrlPtsDlgBase::PutButtons(bool checkButton, bool turnButton) {
  CKeyBar* keys = GetKeyBar();
  if (!keys) return;
  const auto put = [keys](CFSToolbarItem& item, bool on) {
    if (on && !keys->ContainsItem(&item)) keys->AddItem(&item, 1);
    if (!on && keys->ContainsItem(&item)) keys->RemoveItem(&item);
  };
  put(m_checkButton, checkButton);
  put(m_turnButton, turnButton);
  keys->Layout();
  if (keys->GetSafeHwnd()) keys->Invalidate(TRUE);
}

void CFSMeasureCtrlPtsDlgBase::ApplyMode() {
  // Leaving check mode forgets the chosen point, so a later return to it starts without a
  // selection and with the OK key hidden.
  if (!m_check) m_selected = nullptr;
  RefreshCheckPoint();
}

// The record is only pointed to, not owned. Null clears the choice, which in check mode hides the
// OK key and the turn button.
void CFSMeasureCtrlPtsDlgBase::SelectPoint(CPointRecord* point) {
  m_selected = point;
  RefreshCheckPoint();
}

// Brings key bar and marker in line with m_check and m_selected. Store mode shows OK and neither
// button; check mode shows the choose button, and OK only once a point is chosen.
void CFSMeasureCtrlPtsDlgBase::RefreshCheckPoint() {
  // The map is given a plain pointer to the list in m_marker, so its objects are cleared before
  // make_unique below frees the previous list.
  if (GetSafeHwnd()) ClearPlanMapObjects();
  CKeyBar* keys = GetKeyBar();
  if (!m_check) {
    PutButtons(false, false);
    if (keys) keys->ShowOkKey();
    return;
  }
  const bool chosen = m_selected != nullptr;
  PutButtons(true, chosen && CanTurn());
  if (keys) chosen ? keys->ShowOkKey() : keys->HideOkKey();
  if (chosen && GetSafeHwnd()) {
    m_marker = std::make_unique<CMapObjectList>();
    const CLocation& at = m_selected->GetPosition();
    CreateMapSizedPointObj(at, *m_marker, kMarkerSize, kMarkerColour, false, true);
    SetMapObjects(m_marker.get());
  }
}

bool CFSMeasureCtrlPtsDlgBase::OnMapTap(UINT flags, const CLocation& world) {
  if (!m_check) return CFSFieldWorkDlg::OnMapTap(flags, world);
  // In check mode the tap counts as handled even when it hits no control point; a miss leaves the
  // earlier choice in place.
  if (CPointRecord* point = marvek::modes::PickSourceInUse().HitPoint(world, kControlKinds)) SelectPoint(point);
  return true;
}

BOOL CFSMeasureCtrlPtsDlgBase::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kCmdChooseCheckPoint:
      if (CPointRecord* point = marvek::modes::PickSourceInUse().SelectPointByKind(kControlKinds, kPointListTitle)) {
        // An elevation-only point can be chosen from the list too, but has no plan position to pan
        // to.
        if (HasPlan(point->GetPosition())) GetGlobalMap().PanToPosition(point->GetPosition(), 0, true);
        SelectPoint(point);
      }
      return TRUE;
    case kCmdTurnToPoint:
      if (m_selected) TurnTsToPoint(kTurnWaitText, m_selected->GetPosition());
      return TRUE;
    default: return CFSFieldWorkDlg::OnCommand(wParam, lParam);
  }
}

// The base OnOK() is not called, so the dialog stays open after a measurement, whether it
// succeeded or not.
void CFSMeasureCtrlPtsDlgBase::OnOK() { Measure(); }

// Check mode takes both values from the chosen record, where GetPointName() gives the name and
// GetName() serves as the code. Store mode works out the name afresh and takes the code shown in
// the title bar.
bool CFSMeasureCtrlPtsDlgBase::ChooseNameAndCode(CString& name, CString& code) {
  if (m_check) {
    if (!m_selected) {
      ShowMessageById(kNoCheckPointText, MB_OK);
      return false;
    }
    name = m_selected->GetPointName();
    code = m_selected->GetName();
    return true;
  }
  name = NextControlPointName();
  code = m_titleBar.NextCode();
  return true;
}

bool CFSMeasureCtrlPtsDlgBase::PromptNameAndCode(CString& name, CString& code) {
  // A checked point keeps its stored name and code, so nothing is asked. On Cancel below, the
  // arguments stay unchanged and the callers drop the measurement before anything is recorded.
  if (m_check || !m_askNameAndCode) return true;
  CFSSurveyPointCode dialog(this);
  dialog.m_pointName = name;
  dialog.m_code = code;
  if (dialog.DoModal() != IDOK) return false;
  name = dialog.m_pointName;
  code = dialog.m_code;
  return true;
}

// Needs m_selected to be set, which ChooseNameAndCode() has ensured earlier in Measure(). The
// differences are absolute: a stored elevation of 100.000 and a measured 100.012 or 99.988 both
// show 0.012.
bool CFSMeasureCtrlPtsDlgBase::ConfirmCheck(const CLocation& measured) {
  const CLocation& point = m_selected->GetPosition();
  double dE = kNullValue, dN = kNullValue, dZ = kNullValue;
  // Plan and elevation are compared independently. For an elevation-only point dE and dN stay null
  // and appear as dashes, while dZ is still shown.
  if (HasPlan(point)) {
    dE = std::fabs(measured.x - point.x);
    dN = std::fabs(measured.y - point.y);
  }
  if (IsValidValue(point.z) && IsValidValue(measured.z)) dZ = std::fabs(measured.z - point.z);
  const CString name = m_selected->GetPointName();
  const bool northFirst = gSite.Display.CoordsAreNorthEast;
  CString text;
  // The text and the order of its arguments switch together; changing one without the other would
  // label the north difference as east.
  text.FormatMessage(LoadResString(northFirst ? kCheckNorthFirst : kCheckEastFirst), name.GetString(),
                     Length(northFirst ? dN : dE).GetString(), Length(northFirst ? dE : dN).GetString(),
                     Length(dZ).GetString());
  if (ShowMessage(text.GetString(), MB_OKCANCEL) != IDOK) return false;
  // The CLocation carries differences here, not a place, and keeps the order east, north,
  // elevation whatever the display setting.
  ReportTsControlPoint(LoadResString(kCheckReportTitle), name, CLocation(dE, dN, dZ));
  return true;
}

void CFSMeasureCtrlPtsDlgBase::RecordMeasurement(const CString& name, const CString& code, const CLocation& position,
                                                 const MEASURED_POSITION& measured, bool raw) {
  CFSDocument* document = GetDocument();
  if (!document) return;
  const CMeasureRecord line = MakePositionRecord(name, code, position, measured);
  const unsigned description = m_check ? kCheckRecordText : kControlRecordText;
  if (raw)
    LogRecordWithRawByIds(document->GetRecordFile(), kRecordKind, description, line, AveragingShots());
  else
    LogRecordByIds(document->GetRecordFile(), kRecordKind, description, line);
}

// The order matters: a check cancelled in ConfirmCheck() leaves neither a report nor a record
// line. In store mode the record line is written before the point is added, so it exists even if
// StorePoint() then fails.
bool CFSMeasureCtrlPtsDlgBase::CheckOrStore(const CString& name, const CString& code, const CLocation& grid,
                                            const MEASURED_POSITION& measured, bool raw, bool totalStation,
                                            double height) {
  if (m_check && !ConfirmCheck(grid)) return false;
  RecordMeasurement(name, code, grid, measured, raw);
  if (m_check) {
    RedrawMapViews();
    return true;
  }
  return StorePoint(name, code, grid, measured, totalStation, height);
}

bool CFSMeasureCtrlPtsDlgBase::StorePoint(const CString& name, const CString& code, const CLocation& grid,
                                          const MEASURED_POSITION& measured, bool totalStation, double height) {
  CFSDocument* document = GetDocument();
  // On failure the name setting is not advanced, so the same name is offered for the next try.
  if (!document || !document->AddControlPoint(grid, name, code)) {
    PlayNotifySound(6);
    ShowMessageById(kAddFailedText, MB_OK);
    return false;
  }
  const RTK_POSITION& gnss = measured.rtkPosition;
  // A total-station shot has no geodetic position of its own, so the report receives nulls instead
  // of the receiver fields.
  const CLocation geodetic =
      totalStation ? CLocation(kNullValue, kNullValue, kNullValue) : CLocation(gnss.latitude, gnss.longitude, gnss.height);
  ReportControlPointMeasured(name, geodetic, grid, code, height, totalStation);
  // The successor of the name actually used, which the user may have edited, becomes the setting.
  // It must be stored before the next line, because NextControlPointName() reads it back.
  SetControlPointName(document->GetUniquePointName(document->NextPointName(name), nullptr));
  m_titleBar.SetNextPoint(NextControlPointName(), code);
  RedrawMapViews();
  return true;
}

// ---- with a total station ----

CFSTsMeasureCtrlPtsDlg::CFSTsMeasureCtrlPtsDlg(CWnd* parent) : CFSMeasureCtrlPtsDlgBase(kMeasureTitle) {
  (void)parent;
}

bool CFSTsMeasureCtrlPtsDlg::IsTsDrModeOn() { return IsTsInDrMode(); }

BOOL CFSTsMeasureCtrlPtsDlg::OnInitDialog() {
  // The method is settled before the base call, whose ApplyMode() consults it. Reflectorless mode
  // forces 8, averaging (7) is kept and everything else becomes 6: method 4 without reflectorless
  // turns into 6.
  if (IsTsDrModeOn())
    ::SetMeasurementMode(kReflectorlessMethod);
  else if (::MeasurementMode() != kAveragingMethod)
    ::SetMeasurementMode(kStandingMethod);
  PrepareInstrumentForFieldWork();
  CTsManager::SetManualShotEdmMode(0);
  return CFSMeasureCtrlPtsDlgBase::OnInitDialog();
}

// Checking needs the averaging method, so in a standing or reflectorless method the dialog can
// only store points.
bool CFSTsMeasureCtrlPtsDlg::CheckModeAllowed() { return ::MeasurementMode() == kAveragingMethod; }

void CFSTsMeasureCtrlPtsDlg::ApplyMode() {
  // A check mode that the method does not permit is switched off here, before the base version
  // updates the selection, buttons and marker.
  if (!CheckModeAllowed()) {
    m_check = false;
    m_titleBar.SetTitleText(LoadResString(m_titleId));
  } else {
    m_titleBar.SetTitleText(LoadResString(m_check ? kCheckItem : kMeasureItem));
  }
  CFSMeasureCtrlPtsDlgBase::ApplyMode();
}

void CFSTsMeasureCtrlPtsDlg::RunModeMenu() {
  CFSAutoMenuDlg menu;
  menu.SetPrompt(LoadResString(kModePrompt));
  menu.SetButtonStyle(false);
  menu.AddItem(LoadResString(kMeasureItem), true);
  menu.AddItem(LoadResString(kCheckItem), true);
  if (menu.DoModal() != IDOK) return;
  // The selection counts from 1, so 2 is the check entry. ApplyMode() may still turn the mode back
  // to measuring if the method is not averaging.
  m_check = menu.TakeSelection() == 2;
  ApplyMode();
}

BOOL CFSTsMeasureCtrlPtsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kCmdModeMenu) {
    RunModeMenu();
    return TRUE;
  }
  return CFSMeasureCtrlPtsDlgBase::OnCommand(wParam, lParam);
}

// Runs the acquisition just for its success; the position it delivers is discarded, and Measure()
// takes a separate shot.
bool CFSTsMeasureCtrlPtsDlg::InstrumentReady() {
  MEASURED_POSITION measured;
  InitMeasuredPosition(measured);
  CLocation grid;
  return marvek::gnss::AcquirePosition(measured, grid, this, false, false, true);
}

bool CFSTsMeasureCtrlPtsDlg::TakeShot(TSOBSERVATION& shot) { return TakeTsMeasurement(shot, false, true); }

// Any step that fails or is cancelled ends the measurement before something is recorded or stored.
bool CFSTsMeasureCtrlPtsDlg::Measure() {
  if (!InstrumentReady()) return false;
  CString name, code;
  if (!ChooseNameAndCode(name, code)) return false;
  TSOBSERVATION shot;
  if (!TakeShot(shot)) return false;
  MEASURED_POSITION measured;
  // The current position record supplies the surrounding data; the new shot then replaces its
  // observation, so the copy has to come first.
  CopyMeasuredPosition(measured, CurrentPositionRecord());
  measured.tsObservation = shot;
  if (!PromptNameAndCode(name, code)) return false;
  CLocation grid;
  // The grid position is computed from this shot and the current station, not taken from the
  // copied record.
  TsObservationToGrid(shot, kNullValue, kNullValue, CTsManager::Station(), grid);
  return CheckOrStore(name, code, grid, measured, ::MeasurementMode() == kAveragingMethod, true,
                      CTsManager::TargetHeight());
}

// ---- with GNSS ----

CFSGpsMeasureCtrlPtsDlg::CFSGpsMeasureCtrlPtsDlg(bool check, bool moveBase)
    : CFSMeasureCtrlPtsDlgBase(check ? kCheckTitle : moveBase ? kMoveBaseTitle : kMeasureTitle, check),
      m_moveBase(moveBase) {}

bool CFSGpsMeasureCtrlPtsDlg::MeasurePosition(MEASURED_POSITION& measured, CLocation& grid) {
  return marvek::gnss::AcquirePosition(measured, grid, this, true, false, true);
}

bool CFSGpsMeasureCtrlPtsDlg::Measure() {
  CString name, code;
  if (!ChooseNameAndCode(name, code)) return false;
  MEASURED_POSITION measured;
  InitMeasuredPosition(measured);
  CLocation grid;
  if (!MeasurePosition(measured, grid)) return false;
  if (!PromptNameAndCode(name, code)) return false;
  // A moved base is not added to the control points. Its record line is written, and the geodetic
  // position, name and code go to the MoveBase settings. When checking, the ordinary path below
  // applies.
  if (m_moveBase && !m_check) {
    RecordMeasurement(name, code, grid, measured, false);
    const RTK_POSITION& p = measured.rtkPosition;
    SetSiteSetting(gSite.MoveBase.Latitude, p.latitude);
    SetSiteSetting(gSite.MoveBase.Longitude, p.longitude);
    SetSiteSetting(gSite.MoveBase.Height, p.height);
    SetSiteSetting(gSite.MoveBase.PointName, name);
    SetSiteSetting(gSite.MoveBase.PointCode, code);
    SetSiteSetting(gSite.MoveBase.NeedToSaveBasePoint, true);
    // Set before the dialog closes, so that BaseMeasured() tells a finished base measurement from
    // a dialog that was left without one.
    m_baseMeasured = true;
    EndDialog(IDOK);
    return true;
  }
  return CheckOrStore(name, code, grid, measured, false, false, GetCurrentAntennaHeight());
}

void RunMeasureControlPoints() {
  // The choice is made once at opening; a connection gained or lost later does not change the
  // dialog type.
  if (marvek::ui::InstrumentHooksInUse().HasTsConnection()) {
    CFSTsMeasureCtrlPtsDlg dialog;
    dialog.DoModal();
    return;
  }
  CFSGpsMeasureCtrlPtsDlg dialog(false, false);
  dialog.DoModal();
}
