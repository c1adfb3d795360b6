/*
 * Checks an existing station set-up against a known point and, when a saved direction is valid,
 * offers to turn the instrument back to it. RunCheckSetup asks for the kind of check, prepares the
 * instrument and runs the wizard. The point page stores the chosen point in the wizard; the height
 * page, added for a measured check, stores the target height and the averaging choice. The last
 * page's SaveData calls RunCheck, which reads angles or takes a shot, compares the result with the
 * point and lets the operator judge it. A false from RunCheck keeps the wizard open, so the check
 * can be repeated or another point chosen.
 */
#include "app/totalstation/TsCheckSetupWizard.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/modes/map/MapPopup.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/totalstation/TsSettingsDlgs.h"
#include "app/totalstation/TsSetupCheck.h"
#include "app/totalstation/TsSetupWizard.h"
#include "app/totalstation/TsStationSetup.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "platform/core/Clock.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

constexpr unsigned kPromptText = 5906, kAcceptText = 5805;
// "No point chosen" for the turn (the specified number is a seconds format of its own).
constexpr unsigned kNoPointText = 17101;
constexpr unsigned kTurnBackText = 5814, kTurnBackWaitText = 5815;
constexpr unsigned kMenuPrompt = 5904, kMenuTitle = 5905, kCheckPointItem = 5812, kBacksightItem = 5813;
constexpr int kAverageBox = 1069;
constexpr int kStandingMethod = 6;
constexpr std::int32_t kControlPointKinds = 0x181;

void ShowAcceptKey(CFSDialog& page) {
  if (CKeyBar* keys = page.GetKeyBar()) CKeyBar::SetOkKeyText(keys, LoadResString(kAcceptText), false);
}

}  // namespace

// ---- the check point page ----

CFSTsSelectCheckPtDlg::CFSTsSelectCheckPtDlg(CFSTsCheckSetupWizard& wizard)
    : CFSSelectPointDlg(kControlPointKinds), m_wizard(wizard) {
  m_listKindMask = kControlPointKinds;
}

bool CFSTsSelectCheckPtDlg::LoadData(bool forward) {
  if (!CFSSelectPointDlg::LoadData(forward)) return false;
  // In angles-only mode this is the last page and leaving it runs the check, so it carries the
  // accept key; otherwise the height page shows that key.
  if (m_wizard.m_anglesOnly) ShowAcceptKey(*this);
  ShowSetupTurnButton(*this);
  return true;
}

void CFSTsSelectCheckPtDlg::OnTsEvent(TSConnection* connection, int event, std::intptr_t value) {
  TSConnection* current = CTsManager::CurrentConnection();
  // All three conditions are needed: a running turn loses its target as a matter of course, and
  // with the servo off there is no lock to lose. The pop-up is raised and cleared here, before the
  // base class handles the event.
  if (current && current->IsServoOn() && !current->IsTargetLocked() && !CTsManager::IsTargetLossExpected())
    ShowTargetLostPopup();
  else if (IsTargetLostPopupShown())
    ClearMapPopupMessage();
  CFSSelectPointDlg::OnTsEvent(connection, event, value);
}

void CFSTsSelectCheckPtDlg::OnPositionChanged(const void* record, const CLocation& position, bool changed) {
  CFSSelectPointDlg::OnPositionChanged(record, position, changed);
  CPointRecord* chosen = GetSelectedPoint();
  // A direction needs both ends, so a missing point, a point without coordinates or an invalid
  // current position all fall back to the prompt.
  if (!chosen || !chosen->GetPosition().IsValid() || !position.IsValid()) {
    m_information.Hide(*this);
    GetSelectBar().SetTitleText(LoadResString(kPromptText));
    return;
  }
  m_information.Show(*this, chosen->GetPosition(), position);
}

bool CFSTsSelectCheckPtDlg::SaveData() {
  if (!GetSelectedPoint()) {
    ShowMessageById(kPromptText);
    return false;
  }
  m_wizard.m_checkPoint = GetSelectedPoint();
  // For a measured check this returns true at once and the wizard goes on to the height page; for
  // angles only the result of RunCheck decides whether the wizard may close.
  return !m_wizard.m_anglesOnly || m_wizard.RunCheck();
}

BOOL CFSTsSelectCheckPtDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) != kCmdTurn) return CFSSelectPointDlg::OnCommand(wParam, lParam);
  if (!GetSelectedPoint()) {
    ShowMessageById(kNoPointText);
    return TRUE;
  }
  // The turn is computed with the wizard's target height, so that height is made the current one
  // first.
  SetCurrentTargetHeight(m_wizard.m_targetHeight);
  TurnToSetupPoint(m_wizard.m_savedVertical, m_wizard.m_targetHeight, gAllSites.TsSetup.InstrumentHeight,
                   GetSelectedPoint()->GetPosition(), m_wizard.m_savedHorizontal);
  return TRUE;
}

// ---- the measuring page ----

CFSTsCheckPtHeightDlg::CFSTsCheckPtHeightDlg(CFSTsCheckSetupWizard& wizard)
    : CFSTargetInfoDlg(kTemplateId, wizard.m_targetHeight), m_wizard(wizard) {}

void CFSTsCheckPtHeightDlg::DoDataExchange(CDataExchange* dx) {
  CFSTargetInfoDlg::DoDataExchange(dx);
  DDX_Check(dx, kAverageBox, m_averageBox);
}

bool CFSTsCheckPtHeightDlg::LoadData(bool forward) {
  if (!CFSTargetInfoDlg::LoadData(forward)) return false;
  ShowAcceptKey(*this);
  return true;
}

bool CFSTsCheckPtHeightDlg::SaveData() {
  // The base page has to accept its fields before anything is stored; the height is then made
  // current before RunCheck takes the shot with it.
  if (!CFSTargetInfoDlg::SaveData()) return false;
  SetCurrentTargetHeight(m_wizard.m_targetHeight);
  m_wizard.m_average = m_averageBox != 0;
  return m_wizard.RunCheck();
}

// ---- the wizard ----

CFSTsCheckSetupWizard::CFSTsCheckSetupWizard(bool anglesOnly, CWnd* parent)
    : CFSWizard(parent),
      m_targetHeight(GetCurrentTargetHeight()),
      m_anglesOnly(anglesOnly),
      m_pointPage(*this),
      m_heightPage(*this) {
  // The height page is constructed from m_targetHeight, so that member must stay declared before
  // the pages in the class. Without the second page the point page is the last one, which its
  // SaveData relies on.
  AddPage(&m_pointPage);
  if (!anglesOnly) AddPage(&m_heightPage);
  SetMeasurementMode(kStandingMethod);
}

CFSTsCheckSetupWizard::~CFSTsCheckSetupWizard() = default;

bool CFSTsCheckSetupWizard::RunCheck() {
  TSConnection* connection = CTsManager::CurrentConnection();
  // Reached without an instrument or a chosen point, the check ends as failed and the page stays.
  if (!connection || !m_checkPoint) return false;
  const CLocation point = m_checkPoint->GetPosition();
  TsSetupCheckResult result;
  double reading = kNullValue;
  if (m_anglesOnly) {
    SYSTEMTIME time{};
    DWORD flags = 0;
    if (!ReadTsAnglesAndTime(reading, time, flags)) return false;
    // The circle reading is turned into an azimuth for the comparison, while the raw reading is
    // kept for EvaluateSetupCheck below.
    result = CompareCheckDirection(point, CirclePointingToAzimuth(reading));
  } else {
    if (!ChooseSetupShotMethod(m_average, false)) return false;
    TSOBSERVATION shot;
    if (!TakeSetupShot(shot)) return false;
    CLocation measured;
    // The shot is reduced to grid coordinates with the same target and instrument heights the
    // set-up uses, so a wrong height shows up as a height difference to the point.
    TsObservationToGrid(shot, m_targetHeight, gAllSites.TsSetup.InstrumentHeight, CTsManager::Station(), measured);
    result = CompareCheckShot(point, measured);
    reading = shot.dHorzAngle;
  }
  // True means that the operator wants another point. The page change needs a window, hence the
  // test of m_hWnd; the false then keeps the wizard from closing.
  if (EvaluateSetupCheck(CString(m_checkPoint->GetPointName()), point, result, reading)) {
    if (m_hWnd) ShowPage(&m_pointPage, false);  // another point
    return false;
  }
  // The tests run from left to right, so the question is not put when no direction was saved or
  // the point has no valid position.
  if (IsValidValue(m_savedHorizontal) && point.IsValid() && ShowMessageById(kTurnBackText, MB_YESNO) == IDYES) {
    CWaitDialog wait(LoadResString(kTurnBackWaitText), true, 0, 100);
    TurnTsToAngles(m_savedHorizontal, m_savedVertical);
    // The half second keeps the wait dialog up after the turn has been commanded; it closes at the
    // end of this block.
    Sleep(500);
  }
  return true;
}

bool RunCheckSetup() {
  CFSAutoMenuDlg menu;
  menu.SetTitleText(LoadResString(kMenuTitle));
  menu.SetPrompt(LoadResString(kMenuPrompt));
  menu.SetButtonStyle(false);
  menu.AddItem(LoadResString(kCheckPointItem), true);
  menu.AddItem(LoadResString(kBacksightItem), true);
  if (menu.DoModal() != IDOK) return false;
  const int choice = menu.TakeSelection();
  // Selections count from 1 in the order the items were added: 1 is the check point and 2 the
  // backsight, so choice == 2 below gives the angles-only wizard.
  if (choice != 1 && choice != 2) return false;
  PrepareInstrumentForSetup();
  CFSTsCheckSetupWizard wizard(choice == 2);
  // The wizard's own result is not passed on: true says only that a check was chosen and its
  // wizard was shown.
  wizard.DoModal();
  return true;
}
