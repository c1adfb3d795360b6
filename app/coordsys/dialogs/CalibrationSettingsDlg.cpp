/*
 * Edits the calibration tolerances and the tilt-plane point count in one dialog with two variants.
 * The constructor loads the members from the settings, OnInitDialog refines them and prepares the
 * controls, DoDataExchange moves them to and from the controls with range checks, and OnOK stores
 * them once SaveData succeeds. The GNSS variant writes to both the all-sites and the site
 * settings, the other variant to the all-sites settings alone. The combo box works with item
 * numbers, which are converted to point counts on the way in and out.
 */
#include "app/coordsys/dialogs/CalibrationSettingsDlg.h"

#include "app/coordsys/calibration/CalibrationGnss.h"
#include "app/coordsys/calibration/SiteCalibration.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

// The order is that of the combo strings added in OnInitDialog and of the cases in
// TiltCountOfItem; all three have to change together.
constexpr int kTiltCounts[] = {0, 3, 4, 5, 10};
constexpr int kRtk = 5;
constexpr int kRtkPreciseVertical = 9;

// Tolerance ranges, metres.
constexpr double kGnssMinimum = 0.05, kGnssMaximum = 10.0;
constexpr double kRtkMinimum = 0.005, kRtkMaximum = 0.15;

template <class Control>
void Bind(Control& control, int id, CWnd* dialog) {
  // Runs from OnInitDialog and again on every data exchange; the handle test keeps a control from
  // being subclassed twice.
  if (!control.GetSafeHwnd()) control.SubclassDlgItem(static_cast<UINT>(id), dialog);
}

void ShowControl(HWND dialog, int id, bool show) {
  if (HWND control = ::GetDlgItem(dialog, id)) ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

}  // namespace

// The GNSS tolerances loaded here are provisional, as OnInitDialog passes them through
// ApplyCalibrationDefaults, which may replace them.
CFSCalibrationSettingsDlg::CFSCalibrationSettingsDlg(bool gnssVariant, CWnd* parent)
    : CFSDialog(kTemplateId, parent), m_gnssVariant(gnssVariant) {
  m_tiltPointCount = gAllSites.Calibration.NumPtTiltPlane;
  if (gnssVariant) {
    m_horizontalTolerance = gSite.Calibration.LocGpsHorzTolerance;
    m_verticalTolerance = gSite.Calibration.LocGpsVertTolerance;
    m_caption = LoadResString(IDS_CALIBRATION_SETTINGS_GNSS);
  } else {
    m_horizontalTolerance = gAllSites.Calibration.HorzTolerance;
    m_verticalTolerance = gAllSites.Calibration.VertTolerance;
    m_fixedScale = gAllSites.Calibration.FixedScale ? 1 : 0;
    m_caption = LoadResString(IDS_CALIBRATION_SETTINGS_RTK);
  }
  m_calibrationType = GetCalibrationType();
}

int CFSCalibrationSettingsDlg::TiltCountOfItem(int item) {
  switch (item) {
    case 0: return 0;
    case 1: return 3;
    case 2: return 4;
    case 4: return 10;
    // Covers item 3 and also a combo without a selection, whose index is -1.
    default: return 5;
  }
}

int CFSCalibrationSettingsDlg::ItemOfTiltCount(int count) {
  for (int item = 0; item < static_cast<int>(std::size(kTiltCounts)); ++item)
    if (kTiltCounts[item] == count) return item;
  // A count not in the list appears as item 3: a stored 7 is shown as 5, and OnOK then saves 5.
  return 3;
}

bool CFSCalibrationSettingsDlg::HasVerticalTolerance() const {
  // In the GNSS variant types up to 4 and type 6 have a vertical tolerance; type 5 and types from
  // 7 on do not.
  return !m_gnssVariant || (m_calibrationType != 5 && m_calibrationType < 7);
}

void CFSCalibrationSettingsDlg::ApplyCalibrationDefaults(int calibrationType) {
  // The site's own tolerances come first, then the all-sites ones if they were saved for this same
  // type, then the built-in pair for types up to 10. For a higher type the members keep their
  // values.
  if (gSite.Calibration.LocGpsToleranceSet) {
    m_horizontalTolerance = gSite.Calibration.LocGpsHorzTolerance;
    m_verticalTolerance = gSite.Calibration.LocGpsVertTolerance;
  } else if (calibrationType == gAllSites.Calibration.LocGpsCalType) {
    m_horizontalTolerance = gAllSites.Calibration.LocGpsHorzTolerance;
    m_verticalTolerance = gAllSites.Calibration.LocGpsVertTolerance;
  } else if (calibrationType <= 10) {
    const CalibrationTolerancePair pair = DefaultGnssTolerances(calibrationType);
    m_horizontalTolerance = pair.horizontal;
    m_verticalTolerance = pair.vertical;
  }
}

BOOL CFSCalibrationSettingsDlg::OnInitDialog() {
  Bind(m_tiltCombo, kTiltCombo, this);
  Bind(m_horizontalEdit, kHorizontalEdit, this);
  Bind(m_verticalEdit, kVerticalEdit, this);
  CFSDialog::OnInitDialog();
  if (m_gnssVariant) {
    const int mode = TheCalibrationGnss().GetCorrectionMode();
    const bool tilt = mode == kRtk || mode == kRtkPreciseVertical;
    if (!tilt) SetDlgItemText(kTiltLabel, LoadResString(IDS_TILT_PLANE_RTK_ONLY));
    // A hidden combo is still filled and exchanged, so OnOK writes back the count that was loaded
    // if it is one of the listed ones.
    ShowControl(m_hWnd, kTiltCombo, tilt);
    m_calibrationType = GetCalibrationType();
    ApplyCalibrationDefaults(m_calibrationType);
    m_verticalEdit.EnableWindow(HasVerticalTolerance());
  } else {
    ShowControl(m_hWnd, kTiltLabel, true);
    ShowControl(m_hWnd, kTiltCombo, true);
  }
  ShowControl(m_hWnd, kFixedScaleCheck, !m_gnssVariant);
  m_tiltCombo.ResetContent();
  m_tiltCombo.AddString(LoadResString(IDS_TILT_PLANE_OFF));
  for (const char16_t* count : {u"3", u"4", u"5", u"10"}) m_tiltCombo.AddString(count);
  m_tiltItem = ItemOfTiltCount(m_tiltPointCount);
  // The defaults and the tilt item were set after the base class initialised the dialog, so they
  // have to be sent to the controls here.
  UpdateData(FALSE);
  return TRUE;
}

void CFSCalibrationSettingsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  Bind(m_tiltCombo, kTiltCombo, this);
  Bind(m_horizontalEdit, kHorizontalEdit, this);
  Bind(m_verticalEdit, kVerticalEdit, this);
  const double minimum = m_gnssVariant ? kGnssMinimum : kRtkMinimum;
  const double maximum = m_gnssVariant ? kGnssMaximum : kRtkMaximum;
  DDX_HorizDistance(dx, kHorizontalEdit, m_horizontalTolerance);
  DDV_MinMaxThousandths(m_horizontalTolerance, minimum, maximum, dx);
  // When skipped, m_verticalTolerance keeps its loaded value, and OnOK still stores that.
  if (HasVerticalTolerance()) {
    DDX_NonNegativeVertDistance(dx, kVerticalEdit, m_verticalTolerance);
    DDV_MinMaxThousandths(m_verticalTolerance, minimum, maximum, dx);
  }
  // An empty combo cannot hold an index, so m_tiltItem is left alone until OnInitDialog has added
  // the strings.
  if (m_tiltCombo.GetCount() > 0) DDX_CBIndex(dx, kTiltCombo, m_tiltItem);
  DDX_Check(dx, kFixedScaleCheck, m_fixedScale);
}

void CFSCalibrationSettingsDlg::OnOK() {
  // On failure nothing has been stored and the dialog stays open.
  if (!SaveData()) return;
  m_tiltPointCount = TiltCountOfItem(m_tiltItem);
  auto& all = gAllSites.Calibration;
  if (m_gnssVariant) {
    SetSetting(all.LocGpsHorzTolerance, m_horizontalTolerance);
    SetSetting(all.LocGpsVertTolerance, m_verticalTolerance);
    // Saved along with the tolerances because ApplyCalibrationDefaults reuses them only for the
    // type recorded here.
    SetSetting(all.LocGpsCalType, m_calibrationType);
    SetSetting(all.NumPtTiltPlane, m_tiltPointCount);
    SetSiteLocGpsHorzTolerance(m_horizontalTolerance);
    SetSiteSetting(gSite.Calibration.LocGpsVertTolerance, m_verticalTolerance);
    SetSiteSetting(gSite.Calibration.LocGpsCalType, m_calibrationType);
  } else {
    SetSetting(all.HorzTolerance, m_horizontalTolerance);
    SetSetting(all.VertTolerance, m_verticalTolerance);
    SetSetting(all.NumPtTiltPlane, m_tiltPointCount);
    SetSetting(all.FixedScale, m_fixedScale != 0);
  }
  CFSDialog::OnOK();
}
