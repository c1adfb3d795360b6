/*
 * Copies the four static-mode settings from gSite into members on construction and lets the data
 * exchange move them between members and controls. SaveData writes them back once the base class
 * has accepted the input, so a dialog left by Cancel changes nothing in gSite.
 */
#include "app/gnss/StaticSettingsDlg.h"

#include "app/foundation/settings/SiteSettings.h"
#include "app/gnss/PrecisionDlg.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {
constexpr int kTimeEdit = 2803;
constexpr int kSecondsCheck = 2804;
constexpr int kHorizontalEdit = 2806;
constexpr int kVerticalEdit = 2808;
constexpr int kLongestTime = 9999;
}  // namespace

CFSStaticRecordingSettingsDlg::CFSStaticRecordingSettingsDlg(CWnd* parent)
    : CFSDialog(kTemplateId, parent),
      m_time(gSite.StaticMode.Time),
      m_useSecond(gSite.StaticMode.UseSecond ? 1 : 0),
      m_horizontal(gSite.StaticMode.HorzAccuracy),
      m_vertical(gSite.StaticMode.VertAccuracy) {}

void CFSStaticRecordingSettingsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_Text(dx, kTimeEdit, m_time);
  // Has to follow the DDX_Text of the same edit, because a failed check returns the focus to the
  // control exchanged last.
  DDV_MinMaxInt(dx, m_time, 1, kLongestTime);
  DDX_Check(dx, kSecondsCheck, m_useSecond);
  DDX_GnssPrecision(dx, kHorizontalEdit, m_horizontal);
  DDX_GnssPrecision(dx, kVerticalEdit, m_vertical);
}

bool CFSStaticRecordingSettingsDlg::SaveData() {
  // Leaves before the first store, so refused input cannot half-update the section.
  if (!CFSDialog::SaveData()) return false;
  SetSiteSetting(gSite.StaticMode.Time, m_time);
  SetSiteSetting(gSite.StaticMode.UseSecond, m_useSecond != 0);
  SetSiteSetting(gSite.StaticMode.HorzAccuracy, m_horizontal);
  SetSiteSetting(gSite.StaticMode.VertAccuracy, m_vertical);
  return true;
}
