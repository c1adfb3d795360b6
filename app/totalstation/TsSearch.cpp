/*
 * Runs the instrument's target search and the map dialog from which the operator aims it.
 * OpenTsSearch picks the dialog or the settings, and both lead to SearchAndLockTarget, which
 * blocks in a polling loop while the search runs. The dialog shows its pointing from m_ha and m_va
 * and hands it to m_stepper as the start of arrow-key steps. Waits through KeepTsUiAlive handle
 * window messages, so events can arrive in the middle of a method; m_searchStarted, m_closed and
 * s_closingAfterLock guard the closing against that.
 */
#include "app/totalstation/TsSearch.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/foundation/values/NumberText.h"
#include "app/foundation/values/Units.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/totalstation/TsLibrary.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/totalstation/TsPointingDlgs.h"
#include "app/totalstation/TsRoboticState.h"
#include "app/totalstation/TsStatusItem.h"
#include "app/totalstation/TsTargets.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "platform/core/Clock.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/WinUser.h"

namespace {

constexpr unsigned kNoConnectionText = 5935;
constexpr unsigned kLockedText = 6387;
constexpr unsigned kPassiveText = 6063;
constexpr unsigned kSearchingText = 5881, kSearchingIdText = 6389;
constexpr unsigned kWorkingTitle = 5277;
constexpr unsigned kTurningBackText = 5947;
constexpr unsigned kFoundText = 5882;
constexpr unsigned kNotFoundText = 5883, kNotFoundIdText = 6390;
constexpr unsigned kRetryLabel = 12006, kNoLabel = 12005;
constexpr unsigned kStartText = 12012;
constexpr unsigned kSettingsTitle = 5885;
constexpr unsigned kPromptText = 5879, kTurnToText = 6017;
constexpr unsigned kAnglesText = 7181;
constexpr unsigned kCloseText = 5027;
constexpr unsigned kMeasureFailedText = 5974, kInstrumentErrorText = 5965;
constexpr UINT kSettingsBitmap = 14500;
constexpr int kSearchSound = 6;
constexpr unsigned kFoundWaitMs = 4000, kLockCloseMs = 3000, kKeyUpWaitMs = 200, kNewerAnglesWaitMs = 500;
constexpr COLORREF kRed = RGB(255, 0, 0);

// Seconds by horizontal range (rows) and vertical range (columns), whole degrees.
constexpr int kHorizontalRows[] = {2, 5, 10, 15, 30, 60, 90};
constexpr int kVerticalColumns[] = {2, 5, 10, 15, 30, 60};
// Rows and columns must stay in step with the two arrays above, whose positions GetSearchTimeout
// uses as indexes.
constexpr int kSeconds[7][6] = {
    {7, 9, 14, 22, 41, 80},     {8, 11, 16, 24, 43, 89},    {10, 12, 18, 26, 45, 93},   {10, 11, 19, 27, 49, 98},
    {12, 17, 21, 30, 55, 110},  {14, 20, 26, 39, 68, 133},  {19, 27, 33, 50, 83, 158},
};
constexpr unsigned kNoEntryMs = 300000;

CString FormatWithId(unsigned textId) {
  CString text;
  text.Format(LoadResString(textId), gAllSites.TotalStation.PrismId);
  return text;
}

}  // namespace

// Both ranges must match an entry exactly after truncation: 15 by 10 gives row 3, column 2 and so
// 19000 ms. Nothing is interpolated, so 20 by 10, or the 180 degrees the settings also offer, ends
// at 300000 ms.
unsigned GetSearchTimeout(double horizontalDegrees, double verticalDegrees) {
  const int h = static_cast<int>(horizontalDegrees), v = static_cast<int>(verticalDegrees);
  for (int row = 0; row < 7; ++row) {
    if (kHorizontalRows[row] != h) continue;
    for (int column = 0; column < 6; ++column) {
      if (kVerticalColumns[column] == v) return static_cast<unsigned>(kSeconds[row][column]) * 1000u;
    }
  }
  return kNoEntryMs;
}

// False covers a refusal, a failure, a miss and a cancel alike. Only a cancel during the running
// search sets `cancelled`; leaving the settings dialog does not.
bool SearchAndLockTarget(bool& cancelled) {
  cancelled = false;
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) {
    ShowMessageById(kNoConnectionText);
    return false;
  }
  const bool newer = connection->IsNerixInstrument();
  // An older instrument that already holds a lock needs no search; a newer one searches even then.
  if (!newer && connection->IsTargetLocked()) {
    ShowMessageById(kLockedText);
    return true;
  }
  auto& ts = gAllSites.TotalStation;
  if (!connection->HasCapability13()) {
    // Repeats until a passive type is stored or the operator leaves the settings. The connection
    // is fetched again after each dialog, as it may have gone meanwhile.
    while (!IsPassiveTargetType(ts.PrismType)) {
      ShowMessageById(kPassiveText);
      CFSTsSearchSettingsDlg settings;
      if (settings.DoModal() != IDOK) return false;
      connection = CTsManager::CurrentConnection();
      if (!connection) return false;
    }
  }
  CString text = LoadResString(kSearchingText);
  const int type = ts.PrismType;
  // The target's id goes to the instrument, and into the progress text, only for type 7 or type 10
  // in mode 3 on newer instruments, or type 11 with one of the two capabilities.
  if ((newer && (type == 7 || (type == 10 && ts.PrismMode == 3))) ||
      ((connection->HasCapability26() || connection->SupportsRemoteTargetModes()) && type == 11)) {
    text = FormatWithId(kSearchingIdText);
    connection->SetTargetId(ts.PrismId, ts.PrismMode);
  }
  CCancelDialog progress;
  progress.Create(LoadResString(kWorkingTitle), text);
  double ha = kTsNull, va = kTsNull;
  // These angles are the centre of the search and the place to turn back to after a cancel, so no
  // search starts without them.
  if (!connection->MeasureAngles(ha, va)) {
    progress.DestroyWindow();
    ReportTsFailure(*connection, kMeasureFailedText);
    return false;
  }
  // A simulated instrument skips the search, so this stays true and it goes straight to locking.
  bool found = true;
  // Read before the servo is changed, since a cancel and a miss both put this value back.
  const bool lockWasOn = connection->IsServoOn();
  const bool simulated = connection->IsSimulated();
  if (newer)
    connection->SetServoMode(true);
  else if (!simulated)
    connection->SetServoMode(false);
  // Holds the search flag up for the scope of the search and drops it on each way out, early
  // returns included. The turn back after a cancel still runs under it; the found and not-found
  // steps do not.
  struct Running {
    Running() { SetTsSearchRunning(true); }
    ~Running() { SetTsSearchRunning(false); }
  };
  if (!simulated) {
    Running running;
    // Around the pointing: the library's search centres its window on the angles it is given.
    TsOperationPtr search = connection->SearchAroundAsync(ha, va, false, GetSearchTimeout(ts.HorzSearchRange, ts.VertSearchRange));
    if (!search) {
      progress.DestroyWindow();
      ReportTsFailure(*connection, kInstrumentErrorText);
      return false;
    }
    while (!search->IsFinished()) {
      if (progress.CheckCancel()) {
        CWaitDialog wait(LoadResString(kTurningBackText), false, 0, 100);
        // The search is stopped before the turn back so that the two don't compete for the
        // instrument; the servo is restored last.
        search->Cancel();
        TurnTsToAngles(ha, va);
        connection->SetServoMode(lockWasOn);
        cancelled = true;
        return false;
      }
      Sleep(50);
    }
    found = connection->SearchWasTargetFound(search);
  }
  if (found) {
    CWaitDialog wait(LoadResString(kFoundText), false, 0, 100);
    PlayNotifySound(kSearchSound);
    connection->SetServoMode(true);
    if (!IsControlPanelCommandDisabled(kPanelDrCommand) && connection->GetDRMode()) connection->SetDRMode(false, false, true);
    // Keeps the found text on screen for 4 s while messages are still handled.
    KeepTsUiAlive(kFoundWaitMs);
    return true;
  }
  connection->SetServoMode(lockWasOn);
  PlayNotifySound(kSearchSound);
  const CString question = newer && type == 7 ? FormatWithId(kNotFoundIdText) : LoadResString(kNotFoundText);
  progress.DestroyWindow();
  if (ShowMessage(question, MB_YESNO, LoadResString(kRetryLabel), LoadResString(kNoLabel)) == IDYES)
    OpenTsSearch(false, 0);
  return false;
}

void OpenTsSearch(bool fromPanel, double haOffset) {
  if (CTsManager::IsStationOriented()) {
    CFSTsSearchDlg search(haOffset);
    if (fromPanel) MarkTsStatusItemBusy(search);
    search.DoModal();
    return;
  }
  // Only a cancelled search brings the settings back; a success, a miss or a failure ends the
  // loop.
  for (;;) {
    CFSTSTenacorSettingsDlg settings;
    settings.m_okText = kStartText;
    if (fromPanel) MarkTsStatusItemBusy(settings);
    if (settings.DoModal() != IDOK) return;
    bool cancelled = false;
    if (SearchAndLockTarget(cancelled) || !cancelled) return;
  }
}

// ---- the search settings and bar ----------------------------------------------------------------------

CFSTsSearchSettingsDlg::CFSTsSearchSettingsDlg(CWnd* parent) : CFSTSTenacorSettingsDlg(parent) {
  m_titleText = kSettingsTitle;
}

// The prompt takes 60 percent of the screen width, for example 600 of 1000 pixels.
CFSTsSearchBar::CFSTsSearchBar()
    : m_prompt(static_cast<int>(0.6 * ::GetSystemMetrics(SM_CXSCREEN))),
      m_settings(kSettingsBitmap, kSettingsCommand),
      m_turnTo(LoadResString(kTurnToText), kTurnToCommand, -1) {
  RemoveItem(&m_textItem);
  RemoveMapButton();
  m_prompt.SetText(LoadResString(kPromptText));
  AddItem(&m_prompt, 0);
  AddItem(&m_settings, 0);
  AddItem(&m_turnTo, 0);
}

// The items are members and are destroyed after this body, so the bar lets go of them first.
CFSTsSearchBar::~CFSTsSearchBar() { RemoveAllItems(); }

// ---- the search dialog --------------------------------------------------------------------------------

bool CFSTsSearchDlg::s_closingAfterLock = false;

CFSTsSearchDlg::CFSTsSearchDlg(double haOffset, CWnd* parent)
    : CFSMapDlg(parent), m_haOffset(haOffset), m_results(::GetSystemMetrics(SM_CXSCREEN)) {
  SetTitleBar(&m_searchBar);
  m_resultsBar.AddItem(&m_results, 0);
  AddBottomBar(&m_resultsBar);
  if (CKeyBar* keys = GetKeyBar()) {
    keys->m_pCancelKey->SetTextById(kCloseText, FALSE);
    keys->m_pOkKey->SetTextById(kStartText, FALSE);
  }
}

// m_results is declared after m_resultsBar and therefore destroyed before it, so the bar must drop
// the item here.
CFSTsSearchDlg::~CFSTsSearchDlg() {
  m_stepper.Cancel();
  m_resultsBar.RemoveAllItems();
}

BOOL CFSTsSearchDlg::OnInitDialog() {
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) {
    CFSMapDlg::OnInitDialog();
    ShowMessageById(kNoConnectionText);
    EndDialog(IDCANCEL);
    return TRUE;
  }
  // Without orientation the angles start as null, and ClearPlanMapObjects draws no line.
  if (CTsManager::IsStationOriented()) {
    connection->MeasureAngles(m_ha, m_va);
    m_stepper.ha = m_ha;
    m_stepper.va = m_va;
  }
  m_registered = connection->RegisterDataChangedNotification(this);
  CFSMap& map = GetGlobalMap();
  // The map's target is put aside while the dialog is open; Restore brings it back.
  m_savedTarget = map.GetTargetPosition();
  map.SetMapTargetPosition(CLocation(kNullValue, kNullValue, kNullValue));
  ShowAngles();
  CFSMapDlg::OnInitDialog();
  return TRUE;
}

// A null angle is passed on without the offset, as adding to it would make it look like a real
// value. The offset touches only the text: a pointing of 30 degrees with an offset of 90 reads
// 120, while m_ha stays 30.
void CFSTsSearchDlg::ShowAngles() {
  CString text;
  text.Format(LoadResString(kAnglesText), FormatAngle(m_ha == kNullValue ? m_ha : NormalizeAngle(m_ha + m_haOffset)).GetString(),
              FormatAngle(m_va).GetString());
  m_results.SetText(text);
}

// The line is added after the base call, so that the clearing doesn't take it away again.
void CFSTsSearchDlg::ClearPlanMapObjects() {
  CFSMapDlg::ClearPlanMapObjects();
  ++m_redraws;
  if (!CTsManager::HasStation() || !CTsManager::Station().IsValid() || m_ha == kNullValue) return;
  GetPlanControl().AddMapInfiniteLine(CTsManager::Station(), AzimuthToDisplay(CirclePointingToAzimuth(m_ha)), kRed, 0,
                                      false);
}

// Returns false, leaving the tap untaken, in pan mode, without a station or when no direction
// results. The line and the text change before the instrument is told to turn; the vertical angle
// is kept.
bool CFSTsSearchDlg::OnMapTap(UINT flags, const CLocation& world) {
  (void)flags;
  if (GetPlanControl().IsPanMode() || !CTsManager::HasStation()) return false;
  double direction = kNullValue;
  Inverse2D(world, CTsManager::Station(), direction);
  if (direction == kNullValue) return false;
  m_ha = CirclePointingToAzimuthNormalized(AzimuthToDisplay(direction));
  m_stepper.ha = m_ha;
  RedrawMapViews();
  ShowAngles();
  TurnTsToAngles(m_ha, m_va);
  return true;
}

// A failed measurement leaves the stepper's angles alone, but the text and the map are still
// refreshed.
void CFSTsSearchDlg::MeasureAndRedraw() {
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return;
  if (connection->MeasureAngles(m_ha, m_va)) {
    m_stepper.ha = m_ha;
    m_stepper.va = m_va;
  }
  ShowAngles();
  RedrawMapViews();
}

// A release counts only after a press taken here. It clears held before kStop, so that a finished
// step can't start another, and waits 200 ms before the angles are read. Key repeats also reach
// Step, which ignores them while a turn runs.
bool CFSTsSearchDlg::OnArrowKey(UINT key, bool down) {
  if (GetPlanControl().IsZoomWindowMode() || GetPlanControl().IsPanMode()) return false;
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return false;
  if (!down) {
    if (!m_stepper.held) return false;
    m_stepper.held = false;
    m_stepper.Step(TsKeyStepper::kStop);
    KeepTsUiAlive(kKeyUpWaitMs);
    MeasureAndRedraw();
    return true;
  }
  const UINT command = ArrowKeyCommand(key);
  if (!command) return false;
  m_stepper.held = true;
  m_stepper.Step(command);
  // With this capability the stepper doesn't update its angles itself, so they are measured after
  // each press.
  if (connection->HasCapability14()) MeasureAndRedraw();
  return true;
}

BOOL CFSTsSearchDlg::PreTranslateMessage(MSG* msg) {
  if (ArrowKeyMessageCommand(*msg) && OnArrowKey(static_cast<UINT>(msg->wParam), msg->message == WM_KEYDOWN))
    return TRUE;
  return CFSMapDlg::PreTranslateMessage(msg);
}

// Codes 1 and 2 take the angles the connection already has. Code 23 measures before OnStepDone,
// since that may start the next step from the stepper's angles. Code 37 waits 500 ms before
// measuring.
LRESULT CFSTsSearchDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kTsDataChangedMessage) return CFSMapDlg::WindowProc(message, wParam, lParam);
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) return 0;
  switch (LOWORD(wParam)) {
    case 1:
    case 2:
      connection->GetLastAngles(m_ha, m_va);
      ShowAngles();
      break;
    case 23:
      MeasureAndRedraw();
      m_stepper.OnStepDone();
      break;
    case 37:
      KeepTsUiAlive(kNewerAnglesWaitMs);
      MeasureAndRedraw();
      break;
    default: break;
  }
  return 0;
}

// The 3 s wait handles messages, so more lock events can arrive inside it. The static flag makes
// this and any other search dialog ignore them, and m_closed does so afterwards.
void CFSTsSearchDlg::OnTsEvent(TSConnection* connection, int event, std::intptr_t value) {
  if (event == kTsEventTargetLock && value != 0 && !m_searchStarted && !s_closingAfterLock && !m_closed) {
    s_closingAfterLock = true;
    {
      CWaitDialog wait(LoadResString(kLockedText), false, 0, 100);
      KeepTsUiAlive(kLockCloseMs);
    }
    s_closingAfterLock = false;
    Close(IDOK);
  }
  CFSMapDlg::OnTsEvent(connection, event, value);
}

BOOL CFSTsSearchDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case CFSTsSearchBar::kTurnToCommand: {
      CFSTsTurnToDlg turnTo(m_haOffset, this);
      turnTo.m_ha = m_ha;
      turnTo.m_va = m_va;
      MarkTsStatusItemBusy(turnTo);
      if (turnTo.DoModal() == IDOK) {
        // The line depends on the horizontal angle alone, so the map is redrawn only if that
        // changed.
        if (turnTo.m_resultHA != m_ha) {
          m_ha = turnTo.m_resultHA;
          RedrawMapViews();
        }
        m_va = turnTo.m_resultVA;
        m_stepper.ha = m_ha;
        m_stepper.va = m_va;
        ShowAngles();
      }
      return TRUE;
    }
    case CFSTsSearchBar::kSettingsCommand: {
      CFSTsSearchSettingsDlg settings(this);
      settings.DoModal();
      return TRUE;
    }
    default: break;
  }
  return CFSMapDlg::OnCommand(wParam, lParam);
}

// Works once, from Close or OnDestroy, whichever comes first. The saved target returns only if the
// map has no valid one now, so a target set in the meantime is kept.
void CFSTsSearchDlg::Restore() {
  if (m_closed) return;
  m_closed = true;
  m_stepper.Cancel();
  CFSMap& map = GetGlobalMap();
  if (!map.GetTargetPosition().IsValid() && m_savedTarget.IsValid()) map.SetMapTargetPosition(m_savedTarget);
  if (m_registered) {
    if (TSConnection* connection = CTsManager::CurrentConnection()) connection->UnRegisterDataChangeNotification(this);
    m_registered = false;
  }
}

void CFSTsSearchDlg::Close(int result) {
  Restore();
  EndDialog(result);
}

// m_searchStarted is set first so that the lock this search brings doesn't close the dialog
// through OnTsEvent. Only a cancel clears it and keeps the dialog open; found, missed and failed
// searches close it with IDOK.
void CFSTsSearchDlg::OnOK() {
  m_searchStarted = true;
  bool cancelled = false;
  if (!SearchAndLockTarget(cancelled) && cancelled) {
    m_searchStarted = false;
    return;
  }
  Close(IDOK);
}

void CFSTsSearchDlg::OnCancel() { Close(IDCANCEL); }

void CFSTsSearchDlg::OnDestroy() {
  Restore();
  CFSMapDlg::OnDestroy();
}
