/*
 * Edits the GNSS precision limits on working copies of the shared settings. The constructor loads
 * the copies, DoDataExchange moves them to and from the controls, and SaveData writes them back
 * once the base class has accepted the input. Until then gAllSites keeps its old values.
 */
#include "app/gnss/PrecisionDlg.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/gnss/GnssState.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {
constexpr int kHorizontalEdit = 2811;
constexpr int kVerticalEdit = 2813;
constexpr int kLowAccuracyCheck = 2814;
constexpr int kLowHorizontalEdit = 2816;
constexpr int kLowVerticalEdit = 2818;
constexpr double kSmallest = 0.001, kLargest = 99.0;  // metres
}  // namespace

// The range check comes after the transfer so that, on saving, it judges the value just read from
// the control: 0.0005 m is refused, 0.001 m accepted.
void DDX_GnssPrecision(CDataExchange* dx, int control, double& value) {
  DDX_FixedDecimalsDistance(dx, control, value);
  DDV_MinMaxValue(value, kSmallest, kLargest, dx);
}

CFSGPSPrecisionDlg::CFSGPSPrecisionDlg(CWnd* parent)
    : CFSDialog(kTemplateId, parent),
      m_horizontal(gAllSites.GPS.HorzAccuracy),
      m_vertical(gAllSites.GPS.VertAccuracy),
      m_useLowAccuracy(gAllSites.GPS.UseLowAccuracyCriteria ? 1 : 0),
      m_lowHorizontal(gAllSites.GPS.LowAccuracyRTKHorzAccuracy),
      m_lowVertical(gAllSites.GPS.LowAccuracyRTKVertAccuracy) {}

void CFSGPSPrecisionDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_GnssPrecision(dx, kHorizontalEdit, m_horizontal);
  DDX_GnssPrecision(dx, kVerticalEdit, m_vertical);
  DDX_Check(dx, kLowAccuracyCheck, m_useLowAccuracy);
  DDX_GnssPrecision(dx, kLowHorizontalEdit, m_lowHorizontal);
  DDX_GnssPrecision(dx, kLowVerticalEdit, m_lowVertical);
}

bool CFSGPSPrecisionDlg::SaveData() {
  // A refusal by the base class returns before the first store, so the settings are never half
  // updated.
  if (!CFSDialog::SaveData()) return false;
  SetSetting(gAllSites.GPS.HorzAccuracy, m_horizontal);
  SetSetting(gAllSites.GPS.VertAccuracy, m_vertical);
  SetSetting(gAllSites.GPS.UseLowAccuracyCriteria, m_useLowAccuracy != 0);
  SetSetting(gAllSites.GPS.LowAccuracyRTKHorzAccuracy, m_lowHorizontal);
  SetSetting(gAllSites.GPS.LowAccuracyRTKVertAccuracy, m_lowVertical);
  ApplySolutionPrecision(SolutionIndexFromState(GpsConnectionState()), m_useLowAccuracy != 0);
  return true;
}
