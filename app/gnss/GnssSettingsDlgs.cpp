#include "app/gnss/GnssSettingsDlgs.h"

#include <algorithm>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteGnssSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/InternetLink.h"
#include "app/gnss/PrecisionDlg.h"
#include "app/ui/dialogs/AutoMenuDlg.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "platform/core/app/AppServices.h"
#include "libs/roverlink/export/Roverlink.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {
constexpr int kLocationHorizontalEdit = 2834;
constexpr int kLocationVerticalEdit = 2836;
constexpr int kPositionCheck = 2837;
constexpr int kPellumCheck = 2838;
constexpr int kBaudRateEdit = 2840;
constexpr UINT kBadBaudRateText = 7476;
constexpr UINT kBaudRateRefusedText = 7477;
}  // namespace

// ---- CFSLocationGpsSettingDlg ----

CFSLocationGpsSettingDlg::CFSLocationGpsSettingDlg(CWnd* parent)
    : CFSDialog(kTemplateId, parent),
      m_horizontal(gAllSites.GPS.LocationGpsHorzAccuracy),
      m_vertical(gAllSites.GPS.LocationGpsVertAccuracy) {}

void CFSLocationGpsSettingDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_GnssPrecision(dx, kLocationHorizontalEdit, m_horizontal);
  DDX_GnssPrecision(dx, kLocationVerticalEdit, m_vertical);
}

bool CFSLocationGpsSettingDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  SetSetting(gAllSites.GPS.LocationGpsHorzAccuracy, m_horizontal);
  SetSetting(gAllSites.GPS.LocationGpsVertAccuracy, m_vertical);
  // The location-grade pair is in force for an autonomous solution: apply it again.
  ApplySolutionPrecision(SolutionIndexFromState(GpsConnectionState()), gAllSites.GPS.UseLowAccuracyCriteria);
  return true;
}

// ---- CFSGPSPositionCheckSettingsDlg ----

CFSGPSPositionCheckSettingsDlg::CFSGPSPositionCheckSettingsDlg(CWnd* parent)
    : CFSDialog(kTemplateId, parent), m_check(gSite.GPS.UseGpsPositionCheck ? 1 : 0) {}

void CFSGPSPositionCheckSettingsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_Check(dx, kPositionCheck, m_check);
}

bool CFSGPSPositionCheckSettingsDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  SetSiteGpsPositionCheck(m_check != 0);
  return true;
}

// ---- CPellumControlDlg ----

CPellumControlDlg::CPellumControlDlg(CWnd* parent)
    : CFSDialog(kTemplateId, parent), m_usePellum(gAllSites.GPS.UsePellum ? 1 : 0) {}

void CPellumControlDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_Check(dx, kPellumCheck, m_usePellum);
}

bool CPellumControlDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  SetSetting(gAllSites.GPS.UsePellum, m_usePellum != 0);
  return true;
}

// ---- CFSRadioBaudRateDlg ----

CFSRadioBaudRateDlg::CFSRadioBaudRateDlg(CWnd* parent)
    : CFSDialog(kTemplateId, parent), m_baudRate(gAllSites.General.ThirdPartyRadioBaudRate) {}

void CFSRadioBaudRateDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_Text(dx, kBaudRateEdit, m_baudRate);
  if (dx->m_bSaveAndValidate && std::find(std::begin(kRadioBaudRates), std::end(kRadioBaudRates), m_baudRate) ==
                                     std::end(kRadioBaudRates))
    FailFieldId(kBadBaudRateText, dx);
}

bool CFSRadioBaudRateDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  if (RTK_HRECEIVER receiver = GnssReceiver();
      receiver && rtkSetReceiverRadioPortBaudRate(receiver, GnssRadioConnection(), m_baudRate) != 1) {
    ShowMessageById(kBaudRateRefusedText, MB_OK);
    return false;
  }
  SetSetting(gAllSites.General.ThirdPartyRadioBaudRate, m_baudRate);
  return true;
}

namespace marvek::gnss {

namespace {
constexpr int kLinkMenuTitle = 7485;
constexpr int kRadioBaudRateItem = 7475, kInternetConnectionItem = 7479, kCorrectionFormatItem = 7473;
}  // namespace

bool RunCorrectionLinkMenu(CWnd* parent) {
  CFSAutoMenuDlg menu(parent);
  SetTitleById(&menu, kLinkMenuTitle);
  int value = 1;
  for (int text : {kRadioBaudRateItem, kInternetConnectionItem, kCorrectionFormatItem})
    menu.AddItem(LoadResString(text), true, nullptr, value++);
  if (menu.DoModal() != IDOK) return false;
  switch (menu.GetChosenValue()) {
    case 1: CFSRadioBaudRateDlg(parent).DoModal(); break;
    case 2: CFSInternetConnectionSettingsDlg(parent).DoModal(); break;
    case 3: CPellumControlDlg(parent).DoModal(); break;
    default: return false;
  }
  return true;
}

}  // namespace marvek::gnss
