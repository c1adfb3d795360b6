/*
 * Moves measuring settings between their stores, small dialogs and the connected instrument. Each
 * dialog's constructor copies stored values into members, DoDataExchange shows them or reads and
 * range-checks what was typed, and SaveData writes them back once the base class's SaveData has
 * succeeded. SetSetting serves the values kept for all sites, SetSiteSetting those of the current
 * site. LoadData, where overridden, fits members and controls to the instrument or the options.
 * The reflectorless dialog also writes before OK, when a limit is measured, and so needs its own
 * OnCancel.
 */
#include "app/totalstation/TsSettingsDlgs.h"

#include <cmath>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/foundation/values/Units.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsMeasurement.h"
#include "app/totalstation/TsReduction.h"
#include "app/ui/dialogs/NameExchange.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "app/ui/parse/ValueParsers.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

// ---- reflectorless settings ----
constexpr int kWeakSignalCheck = 1189;
constexpr int kMinimumEdit = 1000;
constexpr int kMaximumEdit = 1001;
constexpr int kStdDevEdit = 1002;
constexpr int kTargetHeightEdit = 2506;
constexpr int kMeasureMinimumButton = 1005;
constexpr int kMeasureMaximumButton = 1006;
// Both limits are checked against this range, and MeasureLimit opens the instrument to it before
// its shot.
constexpr double kWidestMinimum = 2.0, kWidestMaximum = 5000.0;  // metres
constexpr unsigned kMaximumNotAboveMinimumText = 6049;

// ---- set-up tolerances ----
constexpr int kHorizontalEdit = 2522;
constexpr int kVerticalEdit = 2523;
constexpr int kAngleOffsetEdit = 2525;
constexpr double kSmallestTolerance = 0.005, kLargestTolerance = 0.05;  // metres

// ---- aiming ----
constexpr int kTurnIn3dRadio = 1033;

// ---- distance corrections ----
constexpr int kCurvatureCheck = 1069;
constexpr int kSeaLevelCheck = 1455;
// The same number as kWeakSignalCheck. Control ids need to be unique only within one dialog, so
// the groups of constants here overlap.
constexpr int kScaleFactorCheck = 1189;
constexpr int kScaleFactorEdit = 1000;
constexpr double kSmallestScale = 0.9, kLargestScale = 1.1;
constexpr unsigned kConfirmCorrectionsText = 7307;
constexpr unsigned kCorrectionsFixedText = 7306;
constexpr unsigned kCorrectionsFixedTitle = 5659;
constexpr unsigned kNotReadableText = 12000;

// ---- averaging ----
constexpr int kSetsEdit = 2811;
constexpr int kAngleToleranceEdit = 2812;
constexpr int kDistanceToleranceEdit = 2813;
constexpr int kTenacorCheck = 1069;
constexpr int kMostSets = 100;
constexpr unsigned kOlderInstrumentNoTenacorText = 15429;
constexpr unsigned kTargetNeedsTenacorText = 15430;
// With these target types the averaging dialog clears its check and disables it.
constexpr int kTargetTypeWithoutLock1 = 8, kTargetTypeWithoutLock2 = 13;
// With this target type the averaging dialog refuses OK while the check is clear.
constexpr int kTargetTypeNeedingLock = 11;

// The result can be null, so callers test it first; without a connection the dialogs still edit
// and store their settings.
TSConnection* Current() { return CTsManager::CurrentConnection(); }

// A control that the dialog lacks is passed over.
void EnableControl(CWnd* dialog, int id, bool enable) {
  if (CWnd* control = dialog->GetDlgItem(id)) control->EnableWindow(enable ? TRUE : FALSE);
}

void ShowControl(CWnd* dialog, int id, bool show) {
  if (CWnd* control = dialog->GetDlgItem(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

bool IsChecked(CDialog* dialog, int id) { return dialog->IsDlgButtonChecked(id) == BST_CHECKED; }

// The project shows angles in gons.
bool ShowsGons() { return GetCurrentUnitContext().GetAngleUnit() != 0; }

// A tolerance in metres: not negative, 5 to 50 mm in whole millimetres.
void DDX_DistanceTolerance(CDataExchange* dx, int control, double& value) {
  DDX_NonNegativeVertDistance(dx, control, value);
  DDV_MinMaxThousandths(value, kSmallestTolerance, kLargestTolerance, dx);
}

// The scale factor with six decimals, read only while its check is set.
void DDX_ScaleFactor(CDataExchange* dx, double& value, bool on) {
  // Makes the edit the current control of the exchange, to which a failed check returns the
  // operator.
  HWND edit = dx->PrepareEditCtrl(kScaleFactorEdit);
  if (!dx->m_bSaveAndValidate) {
    CString text;
    text.Format(u"%.6f", value);
    ::SetWindowText(edit, text);
    return;
  }
  // With the check clear the text is not even parsed, so unreadable text in the disabled field
  // cannot block OK and the old factor stays. The caller must therefore have read the check before
  // it calls this.
  if (!on) return;
  CString text;
  dx->m_pDlgWnd->GetDlgItemText(kScaleFactorEdit, text);
  // Parsed into a local, so that the member changes only after the text has proved readable and in
  // range.
  double typed = 0.0;
  if (!ParseNumber(text, typed)) FailFieldId(kNotReadableText, dx);
  DDV_MinMaxValue(typed, kSmallestScale, kLargestScale, dx);
  value = typed;
}

}  // namespace

double DefaultAveragingAngleTolerance() { return ShowsGons() ? AngleToRadians(0.0015) : AngleToRadians(0.0005); }

void DDX_AngleTolerance(CDataExchange* dx, int control, double& value) {
  DDX_SignedAngle(dx, control, value);
  // The limits apply to typed values only; a stored value outside them can still be shown.
  if (!dx->m_bSaveAndValidate) return;
  // Limits in the project's own unit: 1" to 5' (DDD.MMSS), or 0.0003 to 0.0925 gon. They are
  // compared as shown, so that a limit typed as it stands is accepted.
  const double minimum = ShowsGons() ? 0.0003 : 0.0001;
  // DDD.MMSS figures can be compared as plain numbers because they rise with the angle: 4'59" is
  // 0.0459 and 5' is 0.05.
  const double maximum = ShowsGons() ? 0.0925 : 0.05;
  // The value has gone from text to radians and comes back here, which can shift the last digits:
  // a typed 0.05 may return a trace above 0.05. The slack absorbs that. A negative angle falls
  // below the minimum and is refused.
  const double shown = SignedAngleToDisplay(value);
  constexpr double kShownSlack = 1e-9;
  if (shown < minimum - kShownSlack || shown > maximum + kShownSlack) DDV_SignedAngleRange(value, minimum, maximum, dx);
}

// ---- CFSTsDRSettings ----------------------------------------------------------------------------------

CFSTsDRSettings::CFSTsDRSettings(CWnd* parent)
    : CFSDialog(kTemplateId, parent),
      m_weakSignal(gAllSites.TotalStation.DREnableWeakSignal ? 1 : 0),
      m_minimum(gAllSites.TotalStation.DRMinDistance),
      m_maximum(gAllSites.TotalStation.DRMaxDistance),
      m_stdDev(gAllSites.TotalStation.DRStandardDeviation),
      m_targetHeight(GetSlotHeight(8)),
      m_openingMinimum(m_minimum),
      m_openingMaximum(m_maximum) {}

void CFSTsDRSettings::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_Check(dx, kWeakSignalCheck, m_weakSignal);
  DDX_HorizDistance(dx, kMinimumEdit, m_minimum);
  // Each limit is checked here on its own against 2 to 5000 m; how the two compare is left to
  // SaveData.
  DDV_MinMaxThousandths(m_minimum, kWidestMinimum, kWidestMaximum, dx);
  DDX_HorizDistance(dx, kMaximumEdit, m_maximum);
  DDV_MinMaxThousandths(m_maximum, kWidestMinimum, kWidestMaximum, dx);
  DDX_HorizDistance(dx, kStdDevEdit, m_stdDev);
  DDV_MinMaxThousandths(m_stdDev, 0.001, 0.999, dx);
  DDX_VertDistanceWithin99(dx, kTargetHeightEdit, m_targetHeight);
}

// Without the capability the check is cleared as well as disabled, so that a following OK stores
// the setting as off. With no connection it stays available.
bool CFSTsDRSettings::LoadData(bool forward) {
  TSConnection* connection = Current();
  if (connection && !connection->HasCapability8()) {
    m_weakSignal = 0;
    EnableControl(this, kWeakSignalCheck, false);
  }
  return CFSDialog::LoadData(forward);
}

// Works on the instrument at once, before OK. The accepted wide range is also stored, so that
// settings and instrument agree while the dialog stays open; OnCancel undoes both, and SaveData
// replaces both with the final limits.
void CFSTsDRSettings::MeasureLimit(bool minimum) {
  TSConnection* connection = Current();
  if (!connection) return;
  // Opened first, because the range in force could keep out the very target whose distance is to
  // become the new limit.
  if (connection->SetSearchRange(kWidestMinimum, kWidestMaximum, kNullValue)) {
    SetSetting(gAllSites.TotalStation.DRMinDistance, kWidestMinimum);
    SetSetting(gAllSites.TotalStation.DRMaxDistance, kWidestMaximum);
  }
  // The manual shot's mode is borrowed for this one shot and restored below whether or not the
  // shot succeeds. A return added in between would leave mode 0 in force.
  const int edmModeBefore = CTsManager::ManualShotEdmMode();
  CTsManager::SetManualShotEdmMode(0);
  TSOBSERVATION observation;
  int sound = kNoTsSound;
  if (TsMeasure(observation, sound, true, false, true)) {
    // The fields are taken in before the measured distance is assigned. The other way round, the
    // old text would overwrite the new limit; without this step, UpdateData(FALSE) would wipe what
    // the operator had typed in the other fields.
    SaveDataQuietly(false);
    (minimum ? m_minimum : m_maximum) = observation.dSlopeDist;
    UpdateData(FALSE);
  }
  CTsManager::SetManualShotEdmMode(edmModeBefore);
}

bool CFSTsDRSettings::SaveData() {
  // The base class comes first: when it reports failure, nothing is stored or sent.
  if (!CFSDialog::SaveData()) return false;
  // Equal limits are refused too, for instance 50 m and 50 m, since they leave no range. The test
  // stands before the first SetSetting, so a refusal changes nothing.
  if (m_maximum <= m_minimum) {
    ShowMessageById(kMaximumNotAboveMinimumText, MB_OK);
    return false;
  }
  SetSetting(gAllSites.TotalStation.DREnableWeakSignal, m_weakSignal != 0);
  SetSetting(gAllSites.TotalStation.DRMinDistance, m_minimum);
  SetSetting(gAllSites.TotalStation.DRMaxDistance, m_maximum);
  SetSetting(gAllSites.TotalStation.DRStandardDeviation, m_stdDev);
  SetSiteDRTargetHeight(m_targetHeight);
  // The settings are stored with or without an instrument; a connected one is brought into line
  // right away.
  if (TSConnection* connection = Current()) {
    connection->SetWeakSignalModeEnabled(m_weakSignal != 0);
    connection->SetSearchRange(m_minimum, m_maximum, m_stdDev);
  }
  return true;
}

void CFSTsDRSettings::OnCancel() {
  // A limit measured meanwhile opened the instrument's range: the range of the opening goes back.
  if (TSConnection* connection = Current()) {
    // The stored range goes back only when the instrument has accepted its own, the same rule as
    // in MeasureLimit. The opening values are copies from the constructor that no edit or
    // measurement touches.
    if (connection->SetSearchRange(m_openingMinimum, m_openingMaximum, kNullValue)) {
      SetSetting(gAllSites.TotalStation.DRMinDistance, m_openingMinimum);
      SetSetting(gAllSites.TotalStation.DRMaxDistance, m_openingMaximum);
    }
  }
  CFSDialog::OnCancel();
}

BOOL CFSTsDRSettings::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && (id == kMeasureMinimumButton || id == kMeasureMaximumButton)) {
    MeasureLimit(id == kMeasureMinimumButton);
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

// ---- CFSTsSetupTolerancesDlg ---------------------------------------------------------------------------

CFSTsSetupTolerancesDlg::CFSTsSetupTolerancesDlg(CWnd* parent)
    : CFSDialog(kTemplateId, parent),
      m_horizontal(gAllSites.TotalStation.HorzSetupTol),
      m_vertical(gAllSites.TotalStation.VertSetupTol),
      m_angleOffset(gAllSites.TotalStation.AngleOffsetSetupTol) {}

void CFSTsSetupTolerancesDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  // The horizontal tolerance has the same 5 to 50 mm limits as the vertical one but uses an
  // exchange for horizontal distances that refuses zero, which is why it does not go through
  // DDX_DistanceTolerance.
  DDX_NonZeroHorizDistance(dx, kHorizontalEdit, m_horizontal);
  DDV_MinMaxThousandths(m_horizontal, kSmallestTolerance, kLargestTolerance, dx);
  DDX_DistanceTolerance(dx, kVerticalEdit, m_vertical);
  DDX_AngleTolerance(dx, kAngleOffsetEdit, m_angleOffset);
}

bool CFSTsSetupTolerancesDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  // CTsSetupCalibration::WithinTolerance compares the set-up's residuals with these three values.
  SetSetting(gAllSites.TotalStation.HorzSetupTol, m_horizontal);
  SetSetting(gAllSites.TotalStation.VertSetupTol, m_vertical);
  SetSetting(gAllSites.TotalStation.AngleOffsetSetupTol, m_angleOffset);
  return true;
}

// ---- CFSTsAutoAimOptionsDlg ----------------------------------------------------------------------------

CFSTsAutoAimOptionsDlg::CFSTsAutoAimOptionsDlg(CWnd* parent)
    : CFSDialog(kTemplateId, parent), m_choice(gAllSites.TotalStation.TurnIn3d ? 0 : 1) {}

void CFSTsAutoAimOptionsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  // The id is that of the group's first button, and the member receives the zero-based index of
  // the chosen one. The constructor and SaveData both map index 0 to TurnIn3d.
  DDX_Radio(dx, kTurnIn3dRadio, m_choice);
}

bool CFSTsAutoAimOptionsDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  SetSetting(gAllSites.TotalStation.TurnIn3d, m_choice == 0);
  return true;
}

// ---- CFSDistanceCorrectionOptsDlg ----------------------------------------------------------------------

CFSDistanceCorrectionOptsDlg::CFSDistanceCorrectionOptsDlg(CWnd* parent)
    : CFSDialog(kTemplateId, parent),
      m_curvature(gSite.TotalStation.ApplyCnRCorrection ? 1 : 0),
      m_seaLevel(gSite.TotalStation.ApplyMSLCorrection ? 1 : 0),
      m_scaleOn(gSite.TotalStation.ApplyScaleFactor ? 1 : 0),
      m_scaleFactor(gSite.TotalStation.ScaleFactor),
      m_openingSeaLevel(m_seaLevel),
      m_openingScaleOn(m_scaleOn),
      m_openingCurvature(m_curvature),
      m_openingScaleFactor(m_scaleFactor) {}

void CFSDistanceCorrectionOptsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_Check(dx, kCurvatureCheck, m_curvature);
  DDX_Check(dx, kSeaLevelCheck, m_seaLevel);
  DDX_Check(dx, kScaleFactorCheck, m_scaleOn);
  // Must follow the exchange of the scale check, because m_scaleOn decides whether the factor is
  // read.
  DDX_ScaleFactor(dx, m_scaleFactor, m_scaleOn != 0);
}

bool CFSDistanceCorrectionOptsDlg::LoadData(bool forward) {
  const bool loaded = CFSDialog::LoadData(forward);
  // The curvature check is shown but cannot be changed here, so its stored value passes through
  // unaltered.
  EnableControl(this, kCurvatureCheck, false);
  EnableControl(this, kScaleFactorEdit, m_scaleOn != 0);
  return loaded;
}

BOOL CFSDistanceCorrectionOptsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kScaleFactorCheck && HIWORD(wParam) == BN_CLICKED) {
    // The member follows the click at once instead of waiting for OK, so that the edit field opens
    // or closes immediately.
    m_scaleOn = IsChecked(this, kScaleFactorCheck) ? 1 : 0;
    EnableControl(this, kScaleFactorEdit, m_scaleOn != 0);
    Invalidate(FALSE);
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

bool CFSDistanceCorrectionOptsDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  // OK still closes the dialog in this case, but nothing is written. The scale factor counts as a
  // change only while its check is set.
  if (gSite.TotalStation.CorrecitonOptionsSet) {
    // Confirmed once for the site: the options stay as they were; a change is only told.
    const bool changed = m_curvature != m_openingCurvature || m_seaLevel != m_openingSeaLevel ||
                         m_scaleOn != m_openingScaleOn || (m_scaleOn && m_scaleFactor != m_openingScaleFactor);
    if (changed) ShowMessageByIds(kCorrectionsFixedText, kCorrectionsFixedTitle, MB_OK);
    return true;
  }
  // Refusing the confirmation keeps the dialog open with nothing stored. Past this point the flag
  // is set, and later visits end in the branch above.
  if (ShowMessageById(kConfirmCorrectionsText, MB_OKCANCEL) != IDOK) return false;
  SetCorrectionOptionsSet();
  SetSiteSetting(gSite.TotalStation.ApplyCnRCorrection, m_curvature != 0);
  SetSiteSetting(gSite.TotalStation.ApplyMSLCorrection, m_seaLevel != 0);
  SetSiteSetting(gSite.TotalStation.ApplyScaleFactor, m_scaleOn != 0);
  // With the check clear the site keeps its earlier factor; the report still receives the member
  // together with the flag that it is off.
  if (m_scaleOn) SetSiteSetting(gSite.TotalStation.ScaleFactor, m_scaleFactor);
  ReportDistanceCorrections(m_seaLevel != 0, GetMSLScaleFactor(), m_scaleOn != 0, m_scaleFactor);
  return true;
}

// ---- CFSTsAveragingSettingsDlg -------------------------------------------------------------------------

CFSTsAveragingSettingsDlg::CFSTsAveragingSettingsDlg(bool noTenacor, CWnd* parent)
    : CFSDialog(kTemplateId, parent),
      m_sets(gSite.AveragingMode.NumOfSets),
      m_angleTolerance(gSite.AveragingMode.AngleTolerance),
      m_distanceTolerance(gSite.AveragingMode.DistanceTolerance),
      m_tenacor(gSite.AveragingMode.TurnOnTenacor ? 1 : 0),
      m_noTenacor(noTenacor) {
  // A site without a tolerance starts from the default, which is stored only on OK.
  if (!IsValidValue(m_angleTolerance)) m_angleTolerance = DefaultAveragingAngleTolerance();
}

void CFSTsAveragingSettingsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_IntText(dx, kSetsEdit, m_sets);
  DDV_MinMaxInteger(m_sets, 1, kMostSets, dx);
  DDX_AngleTolerance(dx, kAngleToleranceEdit, m_angleTolerance);
  DDX_DistanceTolerance(dx, kDistanceToleranceEdit, m_distanceTolerance);
  DDX_Check(dx, kTenacorCheck, m_tenacor);
}

bool CFSTsAveragingSettingsDlg::LoadData(bool forward) {
  if (TSConnection* connection = Current()) {
    ShowControl(this, kTenacorCheck, connection->IsServoCapable());
    const int target = gAllSites.TotalStation.PrismType;
    // The lock is ruled out by the caller or by the target, so the check is both cleared and
    // disabled.
    if (m_noTenacor || target == kTargetTypeWithoutLock1 || target == kTargetTypeWithoutLock2) {
      m_tenacor = 0;
      EnableControl(this, kTenacorCheck, false);
    } else if (!connection->IsNerixInstrument()) {
      // Cleared but left enabled: an attempt to set it reaches OnCommand, which tells the operator
      // why it is refused.
      m_tenacor = 0;
    }
  }
  return CFSDialog::LoadData(forward);
}

BOOL CFSTsAveragingSettingsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kTenacorCheck && HIWORD(wParam) == BN_CLICKED) {
    TSConnection* connection = Current();
    // The box has already toggled itself when the click arrives, so a refused tick has to be taken
    // out again. Clearing the box never brings the message.
    if (IsChecked(this, kTenacorCheck) && connection && !connection->IsNerixInstrument()) {
      ShowMessageById(kOlderInstrumentNoTenacorText, MB_OK);
      CheckDlgButton(kTenacorCheck, BST_UNCHECKED);
    }
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

bool CFSTsAveragingSettingsDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  // Tested before anything is stored; the dialog stays open until the check is set or the operator
  // cancels.
  if (gAllSites.TotalStation.PrismType == kTargetTypeNeedingLock && m_tenacor == 0) {
    ShowMessageById(kTargetNeedsTenacorText, MB_OK);
    return false;
  }
  SetSiteSetting(gSite.AveragingMode.NumOfSets, m_sets);
  SetSiteSetting(gSite.AveragingMode.TurnOnTenacor, m_tenacor != 0);
  SetSiteSetting(gSite.AveragingMode.AngleTolerance, m_angleTolerance);
  SetSiteSetting(gSite.AveragingMode.DistanceTolerance, m_distanceTolerance);
  ReportAveragingSettings(m_sets, m_angleTolerance, m_distanceTolerance, m_tenacor != 0);
  return true;
}
