/*
 * Guides the measure-up of a kerb and gutter machine as a wizard and collects the shots in one
 * SCRATCHPADDATA record. ChooseProcedure asks for the procedure and BuildPages lines up its pages.
 * Each measuring page defines its points, numbered from 1, tests them in CheckGeometry and copies
 * them into its own part of the wizard's m_record when the user moves on. The pages reach the
 * wizard through m_kerb, which also carries the mast distance and the side-shift choice to later
 * pages, so the platform page has to come before the side-shift ones.
 */
#include "app/totalstation/TsKerbMeasureUp.h"

#include <cmath>

#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/PlanPredicates.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsManager.h"
#include "common/values/NullValue.h"
#include "platform/core/Clock.h"
#include "platform/core/app/AppServices.h"

namespace {

constexpr UINT kPlatformPicture = 14330, kMoldPicture = 14331;
constexpr unsigned kTooCloseText = 15378, kNoInstrumentText = 5935;
constexpr double kSegmentDistance = 0.1, kMastTolerance = 0.1;

const char16_t* const kBodyLower = u"Machine body point is expected to be lower than mast points.";
const char16_t* const kSameLine = u"Mold points cannot be on the same line.";

// A point is higher than another when its zenith angle is smaller.
double Zenith(const TSOBSERVATION& shot) { return shot.dVertAngle; }

CString Text(const char16_t* text) { return CString(text); }

}  // namespace

// ---- the pages ----

CFSKerbMeasureUpPage::CFSKerbMeasureUpPage(CFSKerbAndGutterMeasureUpWizard& wizard, UINT pictureId,
                                           std::vector<PointDef> points)
    : CFSMeasureUpDlg(wizard, pictureId), m_kerb(wizard), m_definitions(std::move(points)) {}

// Clearing first keeps a repeated call from adding the points twice. The order of the definitions
// fixes the point numbers that the checks and the record use.
void CFSKerbMeasureUpPage::DefinePoints() {
  m_control.Points().clear();
  for (const PointDef& point : m_definitions) m_control.AddPoint(point.x, point.y, point.byTargetId);
}

// `n` counts from 1 as in the messages, and must not exceed the page's point count; 0 would wrap
// to a huge index. The reference is good only until DefinePoints clears the list.
const TSOBSERVATION& CFSKerbMeasureUpPage::Shot(int n) const {
  return m_control.Points()[static_cast<std::size_t>(n - 1)].observation;
}

bool CFSKerbMeasureUpPage::Measured(int n) const { return m_control.Points()[static_cast<std::size_t>(n - 1)].measured; }

// Marks the given points as not ok, repaints the control if it has a window, and shows the
// message. The result is always false, so that a check can return the call directly.
bool CFSKerbMeasureUpPage::Fail(std::initializer_list<int> points, const CString& message) {
  for (int n : points) m_control.Points()[static_cast<std::size_t>(n - 1)].ok = false;
  if (m_control.GetSafeHwnd()) m_control.Invalidate(TRUE);
  ShowMessage(message.GetString());
  return false;
}

// The record is touched only after the check has passed; -1 reports that the page may not be left
// yet.
int CFSKerbMeasureUpPage::GetNextPageId() {
  if (!CheckComplete()) return -1;
  StoreInRecord();
  return 0;
}

// Points 1 and 2 are the upper and lower point of one mast, 3 and 4 those of the other, and 5 is
// the machine body. Points 6 and 7, the masts' targets, are the ones flagged for measuring by
// target id.
CFSInstallMeasureUpDlg::CFSInstallMeasureUpDlg(CFSKerbAndGutterMeasureUpWizard& wizard)
    : CFSKerbMeasureUpPage(wizard, kPlatformPicture,
                           {{100, 47, false}, {100, 80, false}, {217, 60, false}, {217, 90, false},
                            {200, 126, false}, {100, 16, true}, {217, 27, true}}) {}

bool CFSInstallMeasureUpDlg::CheckGeometry() {
  if (!CFSMeasureUpDlg::CheckGeometry()) return false;
  // Unmeasured points are left out, so the rules also work on a partly measured page. With point 5
  // at a zenith angle of 1.60 and point 2 at 1.65, point 2 lies lower and both are marked. Equal
  // angles pass here, but not in the mast tests below.
  if (Measured(5)) {
    for (int n = 1; n <= 7; ++n)
      if (Measured(n) && Zenith(Shot(n)) > Zenith(Shot(5))) return Fail({5, n}, Text(kBodyLower));
  }
  // Each mast: its upper point above its lower one and below the mast's target.
  const int masts[2][3] = {{1, 2, 6}, {3, 4, 7}};
  // On the first mast, points 6, 1 and 2 must have growing zenith angles, such as 1.40, 1.50 and
  // 1.60. Both tests involve the upper point, so a mast without it is passed over.
  for (const auto& mast : masts) {
    const int upper = mast[0], lower = mast[1], target = mast[2];
    if (!Measured(upper)) continue;
    CString text;
    if (Measured(lower) && !(Zenith(Shot(upper)) < Zenith(Shot(lower)))) {
      text.Format(u"Point %d is expected to be higher than point %d.", upper, lower);
      return Fail({lower, upper}, text);
    }
    if (Measured(target) && !(Zenith(Shot(target)) < Zenith(Shot(upper)))) {
      text.Format(u"Point %d is expected to be lower than point %d.", upper, target);
      return Fail({target, upper}, text);
    }
  }
  return true;
}

void CFSInstallMeasureUpDlg::StoreInRecord() {
  // Shots 1 to 7 fill entries 0 to 6 of the platform array; entries 7 and 8 are left to the
  // side-shift page.
  for (int n = 1; n <= 7; ++n) CopyObservationAngles(Shot(n), m_kerb.m_record.platform[n - 1]);
  m_kerb.m_record.platformPresent = 1;
  m_kerb.m_referenceMastDistance = Distance3D(ObservationToLocalPoint(Shot(7)), ObservationToLocalPoint(Shot(6)));
}

CFSSideShiftInstallMeasureUpDlg::CFSSideShiftInstallMeasureUpDlg(CFSKerbAndGutterMeasureUpWizard& wizard)
    : CFSKerbMeasureUpPage(wizard, kPlatformPicture, {{217, 60, false}, {217, 90, false}}) {}

bool CFSSideShiftInstallMeasureUpDlg::CheckGeometry() {
  if (!CFSMeasureUpDlg::CheckGeometry()) return false;
  // The reference distance is null until the platform page has stored its shots, and nothing is
  // compared before that.
  if (Measured(1) && Measured(2) && IsValidValue(m_kerb.m_referenceMastDistance)) {
    const double d = Distance3D(ObservationToLocalPoint(Shot(1)), ObservationToLocalPoint(Shot(2)));
    if (std::fabs(d - m_kerb.m_referenceMastDistance) > kMastTolerance)
      return Fail({2, 1}, Text(u"Distance between rear mast points is different from the previous step, please "
                               u"re-measure."));
  }
  return true;
}

void CFSSideShiftInstallMeasureUpDlg::StoreInRecord() {
  CopyObservationAngles(Shot(1), m_kerb.m_record.platform[7]);
  CopyObservationAngles(Shot(2), m_kerb.m_record.platform[8]);
}

CFSMoldMeasureUpDlg::CFSMoldMeasureUpDlg(CFSKerbAndGutterMeasureUpWizard& wizard)
    : CFSKerbMeasureUpPage(wizard, kMoldPicture,
                           {{50, 124, false}, {104, 164, false}, {172, 152, false}, {163, 127, false},
                            {230, 125, false}}) {}

// Unlike the other pages, this one does not call the base check: it resets the marks itself, runs
// CheckPairs and adds its own distance test for points 4 and 5.
bool CFSMoldMeasureUpDlg::CheckGeometry() {
  m_control.SetAllOk();
  CString pairMessage;
  const bool pairs = m_control.CheckPairs(pairMessage, 3);
  bool close = false;
  if (Measured(4) && Measured(5) &&
      Distance3D(ObservationToLocalPoint(Shot(4)), ObservationToLocalPoint(Shot(5))) < CFSMeasureUpCtrl::kPairDistance) {
    m_control.Points()[3].ok = m_control.Points()[4].ok = false;
    close = true;
  }
  // Both tests have run by now, so one message covers them; when both fail, the text for points 4
  // and 5 is the one shown.
  if (!pairs || close) {
    if (m_control.GetSafeHwnd()) m_control.Invalidate(TRUE);
    ShowMessage((close ? LoadResString(kTooCloseText) : pairMessage).GetString());
    return false;
  }
  // The test waits until all three points are measured. A distance of 0.08 is refused, while
  // exactly 0.1 passes.
  if (Measured(1) && Measured(2) && Measured(3) &&
      DistanceToSegment3D(ObservationToLocalPoint(Shot(2)), ObservationToLocalPoint(Shot(1)),
                          ObservationToLocalPoint(Shot(3))) < kSegmentDistance)
    return Fail({3, 2, 1}, Text(kSameLine));
  return true;
}

void CFSMoldMeasureUpDlg::StoreInRecord() {
  for (int n = 1; n <= 5; ++n) CopyObservationAngles(Shot(n), m_kerb.m_record.mold[n - 1]);
  m_kerb.m_record.moldPresent = 1;
}

// Points 1 and 2 are the masts' targets and 3 is the machine body, at the same picture positions
// as points 6, 7 and 5 of the platform page. Points 4 to 6 lie on the mold.
CFSCalibrationMeasureUpDlg::CFSCalibrationMeasureUpDlg(CFSKerbAndGutterMeasureUpWizard& wizard)
    : CFSKerbMeasureUpPage(wizard, kPlatformPicture,
                           {{100, 16, true}, {217, 27, true}, {200, 126, false}, {161, 153, false},
                            {174, 167, false}, {206, 160, false}}) {}

bool CFSCalibrationMeasureUpDlg::CheckGeometry() {
  if (!CFSMeasureUpDlg::CheckGeometry()) return false;
  if (Measured(4) && Measured(5) && Measured(6) &&
      DistanceToSegment3D(ObservationToLocalPoint(Shot(5)), ObservationToLocalPoint(Shot(4)),
                          ObservationToLocalPoint(Shot(6))) < kSegmentDistance)
    return Fail({6, 5, 4}, Text(kSameLine));
  // Both targets must be at least as high as the body point: a zenith angle larger than that of
  // point 3 fails, an equal one passes.
  if (Measured(1) && Measured(2) && Measured(3) &&
      (Zenith(Shot(1)) > Zenith(Shot(3)) || Zenith(Shot(2)) > Zenith(Shot(3))))
    return Fail({3, 2, 1}, Text(kBodyLower));
  return true;
}

void CFSCalibrationMeasureUpDlg::StoreInRecord() {
  SCRATCHPADDATA& record = m_kerb.m_record;
  // FILETIME units since 1601 to seconds since 1970.
  constexpr std::int64_t kTicksPerSecond = 10000000, kUnixEpochSeconds = 11644473600;
  // A clock value of 116444736000000000 gives 11644473600 seconds and so 0, the start of 1970. The
  // integer division drops fractions of a second.
  record.calibrationTime = marvek::CurrentClock().UtcNow() / kTicksPerSecond - kUnixEpochSeconds;
  // The record wants the body point between the two targets: entry 1 takes shot 3 and entry 2
  // takes shot 2, while the rest keep their order.
  const int order[6] = {1, 3, 2, 4, 5, 6};
  for (int entry = 0; entry < 6; ++entry) CopyObservationAngles(Shot(order[entry]), record.calibration[entry]);
  record.calibrationPresent = 1;
}

// ---- the side-shift choice ----

CFSSideShiftDlg::CFSSideShiftDlg(CFSKerbAndGutterMeasureUpWizard& wizard) : m_kerb(wizard) {
  SetTitleText(u"Mold Side Shift");
  SetPrompt(u"If your machine allows side shift of the mold, please extend it to the maximum\n\nChoose an option to "
            u"proceed:");
  AddItem(u"Take measurements with side shift extended", true, nullptr, 1);
  AddItem(u"Side shift is not available", true, nullptr, 2);
}

// Any value but the two items' own is refused and changes nothing. Skipping zeroes entries 7 and
// 8, so that shots from an earlier pass through the side-shift page do not stay in the record.
// Choosing 1 after going back lifts the skip again.
bool CFSSideShiftDlg::ApplyChoice(int choice) {
  if (choice != 1 && choice != 2) return false;
  m_kerb.m_skipSideShift = choice == 2;
  if (m_kerb.m_skipSideShift) {
    for (int entry : {7, 8}) m_kerb.m_record.platform[entry] = TS_OBSERVATION{0, 0, 0};
  }
  return true;
}

int CFSSideShiftDlg::GetNextPageId() { return ApplyChoice(GetChosenValue()) ? 0 : -1; }

// ---- the wizard ----

namespace {

void SetHelpPage(CFSHelpTextDlg& page, const char16_t* title, const char16_t* text) {
  page.SetTitle(title);
  page.m_text = text;
}

}  // namespace

CFSKerbAndGutterMeasureUpWizard::CFSKerbAndGutterMeasureUpWizard()
    : m_platform(*this),
      m_sideShiftChoice(*this),
      m_sideShift(*this),
      m_mold(*this),
      m_calibration(*this),
      m_referenceMastDistance(kNullValue) {
  SetHelpPage(m_sideShiftNotice, u"Mold Side Shift",
              u"If the machine allows side shift of the mold, please ensure that side shift is minimal.");
  SetHelpPage(m_levelNotice, u"Mold Position", u"Please ensure that the body of the machine is level before continuing.");
  SetHelpPage(m_completion, u"Measurements Complete",
              u"The measure up procedure has been completed successfully. You can retrieve the measurements using "
              u"machine software.");
}

// Sets only the format numbers and an empty mold name. The presence flags are set by the pages as
// they store their shots.
void CFSKerbAndGutterMeasureUpWizard::InitRecord() {
  m_record.platformFormat = 1;
  m_record.moldFormat = 1;
  m_record.moldName[0] = u'\0';
  m_record.calibrationFormat = 1;
}

int CFSKerbAndGutterMeasureUpWizard::ChooseProcedure() {
  CFSAutoMenuDlg menu;
  menu.SetTitleText(u"Machine Dimensions Calibration");
  menu.SetPrompt(u"Select a measure up procedure to perform");
  menu.AddItem(u"Platform measurements", true, nullptr, kPlatform);
  menu.AddItem(u"Mold measurements", true, nullptr, kMold);
  menu.AddItem(u"Calibration measurements", true, nullptr, kCalibration);
  menu.AddItem(u"Transfer measurements", true, nullptr, kTransfer);
  if (menu.DoModal() != IDOK) return -1;
  return menu.GetChosenValue();
}

// The skip flag is reset so that an earlier choice cannot carry over. The transfer procedure
// returns before the completion page is added, and an unknown procedure adds no page at all.
void CFSKerbAndGutterMeasureUpWizard::BuildPages(int procedure) {
  m_skipSideShift = false;
  switch (procedure) {
    case kPlatform:
      // The casts give the braced list a single element type, which the loop needs because the
      // pages are of different classes.
      for (CFSDialog* page : {static_cast<CFSDialog*>(&m_sideShiftNotice), static_cast<CFSDialog*>(&m_platform),
                              static_cast<CFSDialog*>(&m_sideShiftChoice), static_cast<CFSDialog*>(&m_sideShift)})
        AddPage(page);
      break;
    case kMold: AddPage(&m_mold); break;
    case kCalibration:
      AddPage(&m_levelNotice);
      AddPage(&m_calibration);
      break;
    case kTransfer: AddPage(&m_transfer); return;
    default: return;
  }
  AddPage(&m_completion);
}

void CFSKerbAndGutterMeasureUpWizard::OnPageChange(CFSDialog* oldPage, CFSDialog** newPage) {
  // Only the step from the choice to the side-shift page is redirected. It happens before the base
  // class is called, so the base already sees the completion page as the new one.
  if (oldPage == &m_sideShiftChoice && *newPage == &m_sideShift && m_skipSideShift) *newPage = &m_completion;
  CFSMeasureUpWizard::OnPageChange(oldPage, newPage);
}

void RunKerbAndGutterMeasureUp() {
  TSConnection* connection = CTsManager::CurrentConnection();
  // No instrument and one without remote target modes get the same message, and the wizard is not
  // created.
  if (!connection || !connection->SupportsRemoteTargetModes()) {
    ShowMessageById(kNoInstrumentText);
    return;
  }
  CFSKerbAndGutterMeasureUpWizard wizard;
  wizard.DoModal();
}
