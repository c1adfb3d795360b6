/*
 * Judges the finished shots of a set-up and carries out what the user decides about them. LoadData
 * takes the values from the owner's helper, Check reduces them to m_within, and the text and the
 * choices both depend on that byte. Validate then repeats the menu through Choose, where no answer
 * asks again, false stays in the wizard and true lets it close. Accepting and abandoning mostly
 * set flags on the owner, which acts on them once its own modal loop has ended.
 */
#include "app/totalstation/TsSetupReport.h"

#include <cmath>

#include "app/coordsys/dialogs/CalibrationPtEditDlg.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/NumberText.h"
#include "app/modes/pickers/PointPickers.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsSetup.h"
#include "app/totalstation/TsSetupWizard.h"
#include "app/ui/bars/KeyBar.h"
#include "platform/core/app/AppServices.h"

namespace {

constexpr unsigned kTitle = 5917, kNextText = 5031, kBackText = 5032;
constexpr unsigned kResectionWithin = 5891, kResectionOut = 5916, kKnownWithin = 6840, kKnownOut = 6841;
constexpr unsigned kWithinPrompt = 6866, kOutPrompt = 5918;
constexpr unsigned kMoreItem = 5919, kAcceptItem = 6843, kReviewItem = 5295, kAbandonItem = 5921;
constexpr unsigned kAcceptOutQuestion = 6867, kAbandonQuestion = 32603, kStationName = 5817;
// The numbers follow the order in which the menu's constructor adds its items, so a change of
// order must be made in both places.
enum Item { kMore = 1, kAccept = 2, kReview = 3, kAbandon = 4 };

}  // namespace

// ---- the choices ----

CFSTsSetupShotOptsDlg::CFSTsSetupShotOptsDlg(bool withinTolerance, bool acceptable) {
  SetTitleText(LoadResString(kTitle));
  SetPrompt(LoadResString(withinTolerance ? kWithinPrompt : kOutPrompt));
  AddItem(LoadResString(kMoreItem), true);
  AddItem(LoadResString(kAcceptItem), acceptable);
  AddItem(LoadResString(kReviewItem), true);
  AddItem(LoadResString(kAbandonItem), true);
}

BOOL CFSTsSetupShotOptsDlg::OnInitDialog() {
  CFSAutoMenuDlg::OnInitDialog();
  if (CKeyBar* keys = GetKeyBar())
    if (keys->m_pCancelKey) keys->m_pCancelKey->SetTextById(kBackText, FALSE);
  return TRUE;
}

// ---- the report ----

CFSTsSetupShotReportDlg::CFSTsSetupShotReportDlg(CFSTsSetupWizard& owner, BYTE mode) : m_mode(mode), m_owner(owner) {
  SetTitle(LoadResString(kTitle));
}

// With residualsToo false only the coordinate values are fetched again, which keeps residuals just
// taken from the review list from being overwritten. A resection reads summary and RMS values, a
// known point the largest ones. Without a helper the members keep what they held.
void CFSTsSetupShotReportDlg::ReadHelperValues(bool residualsToo) {
  CTsSetupHelper* helper = m_owner.Helper();
  if (!helper) return;
  if (m_mode == kResection) {
    if (residualsToo) helper->GetResidualSummary(m_angle, m_horizontal, m_vertical);
    helper->GetCoordinateRms(m_east, m_north, m_elevation);
  } else {
    if (residualsToo) helper->GetResidualMaxima(m_angle, m_horizontal, m_vertical);
    helper->GetCoordinateMaxima(m_east, m_north, m_elevation);
  }
}

bool CFSTsSetupShotReportDlg::LoadData(bool forward) {
  if (!CFSHelpTextDlg::LoadData(forward)) return false;
  ReadHelperValues(true);
  // Check must come before ShowText, because m_within picks which message is formatted.
  Check();
  ShowText();
  if (CKeyBar* keys = GetKeyBar()) {
    keys->HideCancelKey();
    CKeyBar::SetOkKeyText(keys, LoadResString(kNextText), false);
  }
  return true;
}

void CFSTsSetupShotReportDlg::Check() {
  CTsSetupHelper* helper = m_owner.Helper();
  CLocation station(kNullValue, kNullValue, kNullValue);
  if (helper) helper->GetStation(station);
  const int used = helper ? helper->CountUsedShots() : 0;
  // A resection needs a computed station, and so does a known-point set-up with two or more used
  // shots. Without it the old values mean nothing, so all six go to null and the result is out of
  // tolerance. A known point with a single used shot passes on to the tests below.
  if ((m_mode == kResection || used >= 2) && !station.IsValid()) {
    m_angle = m_horizontal = m_vertical = m_east = m_north = m_elevation = kNullValue;
    m_within = 0;
    return;
  }
  // A single angles-only shot has no second shot to disagree with, so it counts as within.
  // ShotCount is tested here, not the number of used shots.
  if (m_horizontalOnly && helper && helper->ShotCount() == 1) {
    m_within = 1;
    return;
  }
  // The tolerance test lets null values pass, so the value that matters must be shown to exist
  // first: the angle for angles only, otherwise the horizontal residual. Without this a set-up
  // with no residuals would count as within.
  const double deciding = m_horizontalOnly ? m_angle : m_horizontal;
  m_within = IsValidValue(deciding) && IsWithinSetupTolerances(m_horizontalOnly != 0, m_angle, m_horizontal, m_vertical)
                 ? 1
                 : 0;
}

CString CFSTsSetupShotReportDlg::ReportText() const {
  const unsigned id = m_mode == kResection ? (m_within ? kResectionWithin : kResectionOut)
                                           : (m_within ? kKnownWithin : kKnownOut);
  CTsSetupHelper* helper = m_owner.Helper();
  CString text;
  // All four messages get the same six arguments in the same order: used shots, angle, horizontal,
  // north, east, elevation. North comes before east, and m_vertical is not passed. A new message
  // text must keep to these positions.
  text.FormatMessage(LoadResString(id), helper ? helper->CountUsedShots() : 0, FormatSignedAngle(m_angle).GetString(),
                     FormatDistance(m_horizontal).GetString(), FormatDistance(m_north).GetString(),
                     FormatDistance(m_east).GetString(), FormatHeight(m_elevation).GetString());
  return text;
}

void CFSTsSetupShotReportDlg::ShowText() {
  m_text = ReportText();
  // The text is kept in m_text even when the control has no window yet.
  if (m_textControl.GetSafeHwnd()) m_textControl.SetText(m_text);
}

// Decides whether accepting is offered at all. At least one used shot is needed; a result out of
// tolerance can still be accepted if its angle exists and, unless only angles are measured, its
// horizontal residual too.
bool CFSTsSetupShotReportDlg::Acceptable() const {
  CTsSetupHelper* helper = m_owner.Helper();
  if (!helper || helper->CountUsedShots() < 1) return false;
  if (m_within) return true;
  return m_horizontalOnly ? IsValidValue(m_angle) : IsValidValue(m_angle) && IsValidValue(m_horizontal);
}

bool CFSTsSetupShotReportDlg::Validate() {
  for (;;) {
    CFSTsSetupShotOptsDlg options(m_within != 0, Acceptable());
    // Cancelling the menu returns to the report page; it does not cancel the set-up.
    if (options.DoModal() != IDOK) return false;
    // The menu is built anew in each round, so a refused question brings back a fresh set of
    // choices.
    if (const std::optional<bool> answer = Choose(options.TakeSelection())) return *answer;
  }
}

std::optional<bool> CFSTsSetupShotReportDlg::Choose(int item) {
  CTsSetupHelper* helper = m_owner.Helper();
  switch (item) {
    case kMore: {
      CLocation station(kNullValue, kNullValue, kNullValue);
      if (helper) helper->GetStation(station);
      const int used = helper ? helper->CountUsedShots() : 0;
      // The set-up so far may guide the next shots once it is good enough: a resection needs two
      // used shots and a computed station, a known point one used shot and a result within
      // tolerance. Otherwise the point page opens with the manager's set-up untouched.
      const bool provisional = (m_mode == kResection && used > 1 && station.IsValid()) ||
                               (m_mode == kKnownPoint && used >= 1 && m_within);
      if (provisional) {
        if (const CResectionShot* backsight = helper->FindOrientationShot()) {
          // In force for the further shots, not stored: an abandon must not leave it for reuse.
          if (!CTsManager::HasCurrentConnection()) {
            PlayNotifySound(0);
            return false;
          }
          CTsManager::SetOrientationCorrection(0);
          CTsManager::SetStationPoint(station, LoadResString(kStationName));
          CTsManager::SetBacksightPoint(backsight->point, backsight->name);
          CTsManager::SetOrientationCorrection(backsight->circleReading);
        }
      }
      CFSDialog* page = m_owner.GetPointPage();
      // The last choice is cleared so that the next shot starts with a newly picked point.
      if (auto* picker = dynamic_cast<CFSSelectPointDlg*>(page)) picker->SelectPoint(nullptr);
      if (page && m_owner.GetSafeHwnd()) m_owner.ShowPage(page, false);
      return false;
    }
    case kAccept: {
      // Only a result out of tolerance asks for confirmation; any reply but Yes goes back to the
      // menu with nothing changed on the owner.
      if (!m_within && ShowMessageById(kAcceptOutQuestion, MB_YESNO) != IDYES) return std::nullopt;
      m_owner.SetWriteReport(true);
      m_owner.SetSetupResiduals(m_angle, m_horizontal, m_vertical);
      // A known station without elevation gets one from the target, if that has an elevation and a
      // vertical distance was measured. With target elevation 100, vertical distance 2, instrument
      // height 1.5 and target height 1.8, the station is at 100 - (2 + 1.5 - 1.8) = 98.3.
      if (m_mode == kKnownPoint && !m_owner.m_stationLocation.IsValid3D() && m_owner.m_targetPoint &&
          m_owner.m_targetPoint->GetPosition().IsValid3D() && IsValidValue(m_owner.m_referenceVerticalDistance)) {
        const double elevation = m_owner.m_targetPoint->GetPosition().z -
                                 (m_owner.m_referenceVerticalDistance + m_owner.m_instrumentHeight - m_owner.m_targetHeight);
        CLocation located = m_owner.m_stationLocation;
        located.z = elevation;
        m_owner.SetStation(located, m_owner.m_stationName);
        m_owner.SetStationElevation(elevation);
      }
      // The finishing is only requested here; the wizard's DoModal carries it out after its pages
      // have closed.
      m_owner.m_finishPending = true;
      m_owner.m_orientAtFinish = true;
      return true;
    }
    case kReview: {
      if (!helper) return false;
      // The list works on this object through a pointer, so it is declared before the list and
      // outlives it.
      CTsSetupCalibration setup(helper);
      CFSTSCalibrationPtEditDlg list(m_mode == kKnownPoint, m_mode == kResection);
      list.SetSetup(&setup);
      for (int i = 0; i < helper->ShotCount(); ++i) {
        const CResectionShot& shot = *helper->Shot(i);
        // The residuals below are looked up by name, so a shot without one cannot be listed.
        if (shot.name.IsEmpty()) continue;
        double angle = kNullValue, distance = kNullValue, height = kNullValue, east = kNullValue, north = kNullValue,
               elevation = kNullValue;
        helper->GetShotResiduals(shot.name, angle, distance, height);
        helper->GetShotCoordinateResiduals(shot.name, east, north, elevation);
        // Kind 3 is a full point, 2 a point with plan position but no elevation, 1 one with
        // elevation only. Only a resection tells them apart; a known point's rows stay at 3, with
        // both use flags true.
        int kind = 3;
        if (m_mode == kResection && shot.point.IsValid() && !IsValidValue(shot.point.z)) kind = 2;
        if (m_mode == kResection && !shot.point.IsValid() && IsValidValue(shot.point.z)) kind = 1;
        const bool resection = m_mode == kResection;
        list.AddRow(shot.name, angle, distance, height, std::fabs(east), std::fabs(north), kind, shot.use,
                    resection ? shot.useHorizontal : true, resection ? shot.useElevation : true);
      }
      if (list.DoModal() == IDOK) {
        m_angle = list.GetResult(1);
        m_horizontal = list.GetResult(2);
        m_vertical = list.GetResult(3);
        ReadHelperValues(false);
      }
      // The check and the text are renewed after a cancelled list as well.
      Check();
      ShowText();
      return false;
    }
    case kAbandon:
      if (ShowMessageById(kAbandonQuestion, MB_YESNO) != IDYES) return std::nullopt;
      // The flag makes the wizard's DoModal drop this set-up and bring back the one in force
      // before it.
      m_owner.m_abandon = true;
      return true;
    default: return true;
  }
}
