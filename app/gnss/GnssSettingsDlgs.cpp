/*
 * Runs the GNSS settings dialogs and the menu that opens most of the correction ones. Each dialog
 * copies its stored values into members when constructed, exchanges them with its controls in
 * DoDataExchange and writes them back in SaveData. SaveData starts with the base class's SaveData
 * and stores nothing when that fails. Two dialogs do more than store: the accuracy pair is put
 * into force at once through the GNSS state, and the radio baud rate must be accepted by a
 * connected receiver before it is kept.
 */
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
// Shown for a rate outside the list, in the radio dialog and the modem dialog alike; the next text
// is for a listed rate that the receiver turned down.
constexpr UINT kBadBaudRateText = 7476;
constexpr UINT kBaudRateRefusedText = 7477;
constexpr int kPhoneNumberEdit = 2857, kInitEdit = 2859, kAnswerEdit = 2861, kDialEdit = 2863, kModemBaudEdit = 2865;
constexpr UINT kTooLongText = 7507;

// Accepts exact matches only: 19200 passes, 14400 does not. The list belongs to the radio dialog
// but also decides for the modem dialog, so a rate added there becomes valid in both.
bool IsRadioBaudRate(int rate) {
  const auto& rates = CFSRadioBaudRateDlg::kRadioBaudRates;
  return std::find(std::begin(rates), std::end(rates), rate) != std::end(rates);
}

// A text of a modem record's field (`size` with its terminator).
void DDX_ModemText(CDataExchange* dx, int control, CString& value, int size) {
  // The exchange comes first because, when saving, it fills `value`, whose length is then tested.
  // `size` counts the terminator, so a field of 32 takes 31 characters and refuses 32. Nothing is
  // tested while the dialog is being filled, so an overlong stored text still appears.
  DDX_Text(dx, control, value);
  if (dx->m_bSaveAndValidate && value.GetLength() > size - 1) FailFieldId(kTooLongText, dx);
}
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
  // Both values must be stored before the precision is applied, because ApplySolutionPrecision
  // reads the pair from gAllSites.GPS and not from this dialog. In state 11 the index is 7 and the
  // new pair becomes the current criteria; in state 4 the index is 1 and the low-accuracy pair is
  // merely set again.
  SetSetting(gAllSites.GPS.LocationGpsHorzAccuracy, m_horizontal);
  SetSetting(gAllSites.GPS.LocationGpsVertAccuracy, m_vertical);
  // The location-grade pair is in force for an autonomous solution: apply it again.
  ApplySolutionPrecision(SolutionIndexFromState(GpsConnectionState()), gAllSites.GPS.UseLowAccuracyCriteria);
  return true;
}

// ---- CFSGPSPositionCheckSettingsDlg ----

CFSGPSPositionCheckSettingsDlg::CFSGPSPositionCheckSettingsDlg(CWnd* parent)
    : CFSDialog(kTemplateId, parent), m_check(gSite.GPS.UseGpsPositionCheck ? 1 : 0) {}

// The check box is exchanged as an int, so the member is 0 or 1 and is turned back into a bool
// when saved.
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
  // Tested only when saving, after DDX_Text has put the typed number into m_baudRate. A stored
  // rate that is not in the list is therefore still displayed, but cannot be confirmed unchanged.
  if (dx->m_bSaveAndValidate && !IsRadioBaudRate(m_baudRate)) FailFieldId(kBadBaudRateText, dx);
}

bool CFSRadioBaudRateDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  // Without a receiver the && stops before the library call and the rate is simply stored. With
  // one, any result other than 1 shows the message and returns before SetSetting, so the stored
  // rate stays as it was.
  if (RTK_HRECEIVER receiver = GnssReceiver();
      receiver && rtkSetReceiverRadioPortBaudRate(receiver, GnssRadioConnection(), m_baudRate) != 1) {
    ShowMessageById(kBaudRateRefusedText, MB_OK);
    return false;
  }
  SetSetting(gAllSites.General.ThirdPartyRadioBaudRate, m_baudRate);
  return true;
}

// ---- CFSPPPConfigDlg ----

CFSPPPConfigDlg::CFSPPPConfigDlg(CWnd* parent)
    : CFSDialog(kTemplateId, parent),
      m_phoneNumber(gSite.RoverCellPhone.phoneNumber),
      m_initCommand(gSite.RoverCellPhone.initCommand),
      m_answerCommand(gSite.RoverCellPhone.answerCommand),
      m_dialCommand(gSite.RoverCellPhone.dialCommand),
      m_baudRate(gSite.RoverCellPhone.baudRate) {}

void CFSPPPConfigDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_ModemText(dx, kPhoneNumberEdit, m_phoneNumber, CellPhoneSettings::kPhoneNumberSize);
  DDX_ModemText(dx, kInitEdit, m_initCommand, CellPhoneSettings::kCommandSize);
  DDX_ModemText(dx, kAnswerEdit, m_answerCommand, CellPhoneSettings::kCommandSize);
  DDX_ModemText(dx, kDialEdit, m_dialCommand, CellPhoneSettings::kCommandSize);
  DDX_Text(dx, kModemBaudEdit, m_baudRate);
  // Follows the rate's own exchange, after the four texts have passed their length checks.
  if (dx->m_bSaveAndValidate && !IsRadioBaudRate(m_baudRate)) FailFieldId(kBadBaudRateText, dx);
}

bool CFSPPPConfigDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  // Starts from a copy of the site's record, so a field this dialog does not edit keeps its value
  // when the whole record is written back.
  CellPhoneSettings record = gSite.RoverCellPhone;
  record.phoneNumber = m_phoneNumber;
  record.initCommand = m_initCommand;
  record.answerCommand = m_answerCommand;
  record.dialCommand = m_dialCommand;
  record.baudRate = m_baudRate;
  SetSiteCellPhone(false, record);
  return true;
}

namespace marvek::gnss {

namespace {
constexpr int kLinkMenuTitle = 7485;
// Text ids of the menu entries. Their numeric order means nothing; the loop in
// RunCorrectionLinkMenu sets the order shown.
constexpr int kRadioBaudRateItem = 7475, kInternetConnectionItem = 7479, kVrsItem = 7508, kModemItem = 7501,
              kInternetBaseItem = 7494,
              kCorrectionFormatItem = 7473;
}  // namespace

// Shows the menu once and opens the chosen dialog modally. The result reports the choice, not the
// outcome: cancelling the opened dialog still gives true, while leaving the menu without OK gives
// false.
bool RunCorrectionLinkMenu(CWnd* parent) {
  CFSAutoMenuDlg menu(parent);
  SetTitleById(&menu, kLinkMenuTitle);
  // Entries are numbered from 1 in list order, and the switch below relies on those numbers: the
  // modem text is fourth, hence case 4. Inserting or moving an entry means renumbering the cases.
  int value = 1;
  for (int text :
       {kRadioBaudRateItem, kInternetConnectionItem, kVrsItem, kModemItem, kInternetBaseItem, kCorrectionFormatItem})
    menu.AddItem(LoadResString(text), true, nullptr, value++);
  if (menu.DoModal() != IDOK) return false;
  switch (menu.GetChosenValue()) {
    case 1: CFSRadioBaudRateDlg(parent).DoModal(); break;
    case 2: CFSInternetConnectionSettingsDlg(parent).DoModal(); break;
    case 3: CFSVrsConnectionSettingsDlg(parent).DoModal(); break;
    case 4: CFSPPPConfigDlg(parent).DoModal(); break;
    case 5: CFSInternetBaseSettingsDlg(parent).DoModal(); break;
    case 6: CPellumControlDlg(parent).DoModal(); break;
    default: return false;
  }
  return true;
}

}  // namespace marvek::gnss
