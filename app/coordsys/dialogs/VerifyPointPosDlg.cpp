/*
 * Measures the rover's position on a picked control point and compares it with the point's
 * coordinates. The constructor switches the measurement mode and the destructor puts it back, so
 * the dialog object has to live as long as the check. OnOK does the whole run: it takes the point,
 * measures, computes the differences, reports them and then either closes or goes back to picking.
 * Missing coordinates travel through it as null values, and a null difference is left out of the
 * verdict.
 */
#include "app/coordsys/dialogs/VerifyPointPosDlg.h"

#include <cmath>

#include "app/coordsys/calibration/CalibrationAccessors.h"
#include "app/coordsys/calibration/CalibrationBaseMove.h"
#include "app/coordsys/calibration/CalibrationGnss.h"
#include "app/coordsys/calibration/SiteCalibration.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Location.h"
#include "app/foundation/values/MeasuredPosition.h"
#include "app/foundation/values/NumberText.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/report/ReportWriters.h"
#include "app/ui/dialogs/MessageDlg.h"
#include "common/values/NullValue.h"
#include "platform/core/app/AppServices.h"

namespace {

constexpr unsigned kNoGnssText = 5184;
constexpr unsigned kCalibrateAgainText = 5186;
constexpr unsigned kCalibrateAgainTitle = 5187;
constexpr unsigned kOkText = 5032;
constexpr unsigned kNoOkText = 12005;
constexpr unsigned kOutText = 5269;
constexpr unsigned kWithinText = 5270;
constexpr unsigned kDifferencesText = 5271;
constexpr unsigned kPickAnotherText = 5272;
constexpr unsigned kOutTitle = 5273;
constexpr unsigned kWithinTitle = 5274;
constexpr unsigned kNoPositionText = 5402;
constexpr unsigned kContinueText = 5060;
const char16_t kHelpPage[] = u"FS_Setup.htm";
constexpr int kRtk = 5;
constexpr int kStaticMode = 3;
constexpr int kStandingSlot = 2;

// Decides both the measurement mode set in the constructor and the way OnOK measures. The two
// agree as long as the correction mode and the NMEA use stay the same while the dialog is open.
bool StaticOccupation(CalibrationGnss& gnss) { return gnss.GetCorrectionMode() == kRtk && !gnss.IsUsingNmea(); }

double AbsoluteOrNull(double value) { return IsValidValue(value) ? std::fabs(value) : kNullValue; }

// A value with its unit that a wrapped line does not break: the spaces in it become no-break
// spaces.
CString Unbroken(CString value) {
  value.Replace(u' ', u'\u00A0');
  return value;
}

}  // namespace

bool ShowVerifyPointPosDlg() {
  CalibrationGnss& gnss = TheCalibrationGnss();
  if (!gnss.IsPositionServiceRunning()) {
    ShowMessageById(kNoGnssText);
    return false;
  }
  gnss.SetAntennaHeightSlot(kStandingSlot);
  CFSVerifyPointPosDlg dialog;
  return dialog.DoModal() == IDOK;
}

void ShowCalibrationHelpMessage() {
  ShowMessageByIds(kCalibrateAgainText, kCalibrateAgainTitle, MB_OK, CString(), CString(), kHelpPage);
}

CFSVerifyPointPosDlg::CFSVerifyPointPosDlg(CWnd* parent, marvek::modes::CPickSource* source)
    : CFSSelectPointDlg(CFSSelectCtrlPtDlg::kControlPointKinds, parent, source),
      m_continueButton(LoadResString(kContinueText), IDOK, -1) {
  if (CKeyBar* keys = GetKeyBar()) keys->AddItem(&m_continueButton, 1);
  CalibrationGnss& gnss = TheCalibrationGnss();
  // Read before the next line changes it; the destructor restores it after a cancelled dialog too.
  m_savedMeasurementMode = gnss.GetMeasurementMode();
  gnss.SetMeasurementMode(StaticOccupation(gnss) ? kStaticMode : 0);
}

CFSVerifyPointPosDlg::~CFSVerifyPointPosDlg() { TheCalibrationGnss().SetMeasurementMode(m_savedMeasurementMode); }

BOOL CFSVerifyPointPosDlg::OnInitDialog() {
  CFSSelectPointDlg::OnInitDialog();
  ShowTargetArrow();
  return TRUE;
}

void CFSVerifyPointPosDlg::OnCancel() {
  if (m_selectedPoint) {
    ClearChoice();
    return;
  }
  CFSSelectPointDlg::OnCancel();
}

void CFSVerifyPointPosDlg::OnPositionChanged(const void* record, const CLocation& position, bool changed) {
  CFSSelectPointDlg::OnPositionChanged(record, position, changed);
  if (!changed) return;
  if (position.IsValid() || PositionStatus() != 0)
    RedrawMapViews();
  else
    TheCalibrationGnss().StartConnectTimer(kNoPositionText);
}

void CFSVerifyPointPosDlg::ClearPlanMapObjects() {
  CFSMapDlg::ClearPlanMapObjects();
  // Follows the base call, which would otherwise clear what is marked here.
  MarkChoice(kSelectedColour, kOkText, kNoOkText);
}

void CFSVerifyPointPosDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Runs before m_selectedPoint is read, so that a name typed but not yet applied can still count.
  m_selectBar.ApplyTypedName();
  const CPointRecord* point = m_selectedPoint;
  if (!point) return;
  const CLocation p = point->GetPosition();
  const CString name = point->GetPointName();
  // A point with north and east, or without an elevation, is checked in plan (and in height when
  // it has one); a point with an elevation alone in height only.
  const bool plan = p.IsValid() || !IsValidValue(p.z);

  CalibrationGnss& gnss = TheCalibrationGnss();
  MEASURED_POSITION measured;
  InitMeasuredPosition(measured);
  if (StaticOccupation(gnss)) {
    if (!gnss.MeasureStatic(name, name, m_firstOccupation, measured)) return;
    // Cleared only after a successful measurement: when MeasureStatic fails, the next attempt is
    // still the first occupation.
    m_firstOccupation = false;
  } else if (!gnss.AcquirePosition(plan ? 2 : 3, true, measured)) {
    return;
  }
  // The comparison uses the grid position kept by the GNSS object, not `measured`, so it is read
  // only after the measurement has succeeded.
  const CLocation m = gnss.LastMeasuredGridPosition();
  // Without the measured grid position there is nothing to compare: the check says so and the
  // dialog stays open, rather than count the missing differences as out of tolerance.
  if (plan ? !m.IsValid() : !IsValidValue(m.z)) {
    ShowMessageByIds(kNoPositionText, kWithinTitle, MB_OK, CString(), CString(), kHelpPage);
    return;
  }

  double north = kNullValue, east = kNullValue, height = kNullValue;
  double horizontal = kNullValue, vertical = kNullValue;
  if (plan) {
    // x is east and y is north. A point at x 1000.00, y 2000.00 measured at x 1000.03, y 1999.96
    // gives 0.03 east, 0.04 north and 0.05 horizontal.
    east = AbsoluteOrNull(m.x - p.x);
    north = AbsoluteOrNull(m.y - p.y);
    if (p.IsValid3D()) height = AbsoluteOrNull(m.z - p.z);
    horizontal = Distance2D(p, m);
    // Both positions need all three coordinates; a point without an elevation is judged by its
    // horizontal distance alone.
    if (p.IsValid3D() && m.IsValid3D()) vertical = std::fabs(m.z - p.z);
  } else {
    height = IsValidValue(m.z) ? std::fabs(m.z - p.z) : kNullValue;
  }
  CString differences;
  differences.Format(LoadResString(kDifferencesText).GetString(), Unbroken(FormatDistance(north, true)).GetString(),
                     Unbroken(FormatDistance(east, true)).GetString(), Unbroken(FormatHeight(height, true)).GetString());

  // Outside RTK the site's pair has to be chosen before GetCalibrationTolerances reads it.
  if (gnss.GetCorrectionMode() != kRtk) SetCalibrationGpsTolerances();
  const CalibrationTolerancePair tolerance = GetCalibrationTolerances();
  // Only a difference greater than the tolerance is out: 0.051 against 0.050 is, an equal value is
  // not. A null vertical tolerance switches the height test off.
  const bool out = (IsValidValue(horizontal) && horizontal > tolerance.horizontal) ||
                   (IsValidValue(vertical) && IsValidValue(tolerance.vertical) && vertical > tolerance.vertical);

  const auto& base = gSite.BaseStationFromRover;
  // Written before the result is shown, so the check is reported whatever the operator answers,
  // and once more for each further point tried.
  ReportCalibrationPointCheck(GetRoverBaseStationName(), name, horizontal, vertical,
                              CLocation(base.BaseLatitude, base.BaseLongitude, base.BaseHeight));

  CString text = LoadResString(out ? kOutText : kWithinText) + u"\r\n" + differences;
  if (out) {
    text += u"\r\n" + LoadResString(kPickAnotherText);
    const CString title = LoadResString(kOutTitle);
    if (RunMessageDlg(text, MB_YESNO, CString(), CString(), &title) == IDYES) {
      ClearChoice();
      return;
    }
    ShowCalibrationHelpMessage();
  } else {
    const CString title = LoadResString(kWithinTitle);
    RunMessageDlg(text, MB_OK, CString(), CString(), &title);
  }
  // Also reached out of tolerance when the operator declines another point, so IDOK, and true from
  // ShowVerifyPointPosDlg, mean that the check was finished, not that it was passed.
  EndDialog(IDOK);
}
