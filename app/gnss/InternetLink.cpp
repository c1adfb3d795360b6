/*
 * Keeps the state of the GNSS internet link, dials and hangs up for it, and edits the settings
 * behind it in three dialogs. One shared LinkState holds the work flag, the modem, the rover's
 * correction connection and a note that a connection was dialled here. EnsureInternetConnection
 * sets that note and HangUpInternetConnection uses it up, so a connection that was already up is
 * left alone. The dialogs copy settings into members when constructed, exchange and check them in
 * DoDataExchange, and write them back in SaveData.
 */
#include "app/gnss/InternetLink.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/ConnectionSettingsText.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/InternetConnection.h"
#include "app/ui/dialogs/BusyDialogs.h"
#include "app/ui/dialogs/ValueExchange.h"
#include "libs/roverlink/export/Roverlink.h"
#include "platform/core/WideChar.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace marvek::gnss {

namespace {

constexpr int kNoConnectionText = 6238;
constexpr int kOfferSettingsText = 6239;
constexpr int kHangingUpText = 6245;
constexpr int kHttpPort = 80;
constexpr int kPhoneIdle = 0;

// The two pointers are only stored, compared and handed to the receiver library here; nothing in
// this state frees them, so whoever sets them must also reset them to null when the device or
// connection goes.
struct LinkState {
  bool internetWork = false;
  void* modem = nullptr;
  void* roverCorrections = nullptr;
  bool dialledHere = false;
};

LinkState& Link() {
  static LinkState state;
  return state;
}

}  // namespace

bool InternetWorkEnabled() { return Link().internetWork; }
void SetInternetWorkEnabled(bool on) { Link().internetWork = on; }
void* GnssModemDevice() { return Link().modem; }
void SetGnssModemDevice(void* modem) { Link().modem = modem; }
void* RoverCorrectionConnection() { return Link().roverCorrections; }
void SetRoverCorrectionConnection(void* connection) { Link().roverCorrections = connection; }

bool InternetSettingsAllowed() {
  const LinkState& s = Link();
  if (!s.internetWork || s.modem == nullptr) return false;
  if (Dialup().FindActiveConnection()) return true;
  // A modem whose connection is not the one carrying the rover's corrections does not block the
  // settings. When both are the same, the phone status below decides.
  if (rtkGetDeviceConnection(s.modem) != s.roverCorrections) return true;
  // Starts at -1, which differs from idle, and counts only when the query returns 1, so a failed
  // query means not allowed.
  int status = -1;
  return rtkGetPhoneStatus(s.modem, &status) == 1 && status == kPhoneIdle;
}

bool EnsureInternetConnection(const CString& host, bool& openedHere, bool offerSettings, bool allowDialling,
                              bool showMessages) {
  openedHere = false;
  // Runs at most twice: secondTry is false on the first pass and true after the settings dialog
  // was confirmed.
  for (bool secondTry = false;; secondTry = true) {
    bool inUse = false, dialled = false;
    // Read again on each pass, because the settings dialog may just have stored another entry. An
    // empty entry is passed when dialling is not allowed.
    const CString entry = allowDialling ? gAllSites.VRS.DefaultDialupConnection : CString();
    // The leading :: picks the global function that does the check and the dialling, not this one.
    if (::EnsureInternetConnection(ServerAddress{host, kHttpPort}, inUse, dialled, entry, true, showMessages, false)) {
      openedHere = dialled;
      // Set but never cleared here: a later call that finds the connection still up reports
      // openedHere false, yet the connection must still be hung up in the end.
      if (dialled) Link().dialledHere = true;
      return true;
    }
    // A second failure returns without a further message or offer, which keeps the user from being
    // caught in a loop of dialogs.
    if (!showMessages || secondTry) return false;
    if (!offerSettings) {
      ShowMessageById(kNoConnectionText, MB_OK);
      return false;
    }
    if (ShowMessageById(kOfferSettingsText, MB_OKCANCEL) != IDOK) return false;
    CFSInternetConnectionSettingsDlg settings(nullptr);
    if (settings.DoModal() != IDOK) return false;
  }
}

bool HangUpInternetConnection() {
  if (!Link().dialledHere) return false;
  // Cleared before hanging up, so a second call returns false until another connection is dialled.
  Link().dialledHere = false;
  // The wait text stays until the function returns, and so covers the hang-up.
  CWaitDialog busy(LoadResString(kHangingUpText), false, 0, 100);
  Dialup().HangUp();
  return true;
}

}  // namespace marvek::gnss

namespace {
constexpr int kEntryEdit = 2842;
constexpr UINT kUnknownEntryText = 7481;
constexpr UINT kConnectedText = 7482;
constexpr UINT kNotConnectedText = 7483;
constexpr int kAccessPointEdit = 2845, kUserEdit = 2847, kPasswordEdit = 2849, kCasterEdit = 2851, kPortEdit = 2853,
              kMountPointEdit = 2855;
constexpr UINT kCredentialsText = 7493;
constexpr int kCasterEdit2 = 2867, kVrsPortEdit = 2869, kVrsUserEdit = 2871, kVrsPasswordEdit = 2873, kStreamEdit = 2875;
constexpr UINT kVrsTitle = 7508, kNoCasterText = 7511;
constexpr int kNtripConnectionType = 1;

using marvek::settings::ConnectionEntries;
using marvek::settings::ConnectionSetting;
using marvek::settings::kStreamPasswordKey;
using marvek::settings::PutConnectionSetting;
using marvek::settings::ReadConnectionSettings;
using marvek::settings::WriteConnectionSettings;

}  // namespace

CFSInternetConnectionSettingsDlg::CFSInternetConnectionSettingsDlg(CWnd* parent)
    : CFSDialog(kTemplateId, parent), m_entry(gAllSites.VRS.DefaultDialupConnection) {}

void CFSInternetConnectionSettingsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_Text(dx, kEntryEdit, m_entry);
  if (dx->m_bSaveAndValidate) {
    m_entry.Trim();
    // An empty entry is accepted and means that none is configured. Trimming comes first, so an
    // entry of blanks counts as empty and stray blanks do not make a known name unknown.
    if (!m_entry.IsEmpty() && !marvek::Dialup().IsEntryKnown(m_entry)) FailFieldId(kUnknownEntryText, dx);
  }
}

bool CFSInternetConnectionSettingsDlg::SaveData() {
  // When the base class refuses, nothing is stored and the caller sees false.
  if (!CFSDialog::SaveData()) return false;
  SetSetting(gAllSites.VRS.DefaultDialupConnection, m_entry);
  return true;
}

BOOL CFSInternetConnectionSettingsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The check is not given the entry being edited, and handling the button here leaves the dialog
  // open.
  if (LOWORD(wParam) == kCheckButton) {
    const bool up = CheckInternetConnection(InternetCheckAddress());
    ShowMessageById(up ? kConnectedText : kNotConnectedText, MB_OK);
    return TRUE;
  }
  return CFSDialog::OnCommand(wParam, lParam);
}

// ---- CFSInternetBaseSettingsDlg ----

CFSInternetBaseSettingsDlg::CFSInternetBaseSettingsDlg(CWnd* parent)
    : CFSDialog(kTemplateId, parent),
      m_accessPoint(gSite.ZORL.APN),
      m_user(gSite.ZORL.Username),
      m_password(gAllSites.ZORL.Password),
      m_mountPoint(gSite.ZORL.NtripCasterMountPoint),
      m_caster(gSite.ZORL.NtripCaster),
      m_port(gSite.ZORL.NtripCasterPort) {}

void CFSInternetBaseSettingsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_Text(dx, kAccessPointEdit, m_accessPoint);
  DDX_Text(dx, kUserEdit, m_user);
  DDX_Text(dx, kPasswordEdit, m_password);
  // The check needs user and password together, so it follows both exchanges, and it is skipped
  // while the fields are being filled.
  if (dx->m_bSaveAndValidate && rtkNtripCredentialsSendable(m_user.GetString(), m_password.GetString()) != 1)
    FailFieldId(kCredentialsText, dx);
  DDX_Text(dx, kCasterEdit, m_caster);
  // The caster is stored as a number from 0 to 99, not as a host name.
  DDV_MinMaxInteger(m_caster, 0, 99, dx);
  DDX_Text(dx, kPortEdit, m_port);
  DDV_MinMaxInteger(m_port, 1, 65535, dx);
  DDX_Text(dx, kMountPointEdit, m_mountPoint);
}

bool CFSInternetBaseSettingsDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  SetSiteSetting(gSite.ZORL.APN, m_accessPoint);
  SetSiteSetting(gSite.ZORL.Username, m_user);
  // The password has its own setter because it is kept with the installation's settings, while the
  // other fields belong to the site.
  SetSiteZorlPassword(m_password);
  SetSiteSetting(gSite.ZORL.NtripCaster, m_caster);
  SetSiteSetting(gSite.ZORL.NtripCasterPort, m_port);
  SetSiteSetting(gSite.ZORL.NtripCasterMountPoint, m_mountPoint);
  return true;
}

// ---- CFSVrsConnectionSettingsDlg ----

CFSVrsConnectionSettingsDlg::CFSVrsConnectionSettingsDlg(CWnd* parent) : CFSDialog(kTemplateId, parent) {
  const ConnectionEntries stored = ReadConnectionSettings(gAllSites.VRS.LastStreamSettings);
  m_caster = ConnectionSetting(stored, u"Server");
  // _wtoi gives 0 for a missing or non-numeric port, and max raises a negative one to 0, so "abc"
  // and "-5" both end as 2101 below. A stored 70000 stays as it is and is refused by the range
  // check on saving.
  m_port = std::max(0, _wtoi(ConnectionSetting(stored, u"Port").GetString()));
  m_user = ConnectionSetting(stored, u"User");
  m_password = ConnectionSetting(stored, kStreamPasswordKey);
  m_stream = ConnectionSetting(stored, u"Stream");
  if (m_port == 0) m_port = 2101;
}

BOOL CFSVrsConnectionSettingsDlg::OnInitDialog() {
  const CString title = m_title.IsEmpty() ? LoadResString(kVrsTitle) : m_title;
  SetTitle(title.GetString());
  return CFSDialog::OnInitDialog();
}

void CFSVrsConnectionSettingsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_Text(dx, kCasterEdit2, m_caster);
  // Trim changes m_caster itself, so the caster is also stored without outer blanks, and one of
  // blanks alone is refused.
  if (dx->m_bSaveAndValidate && m_caster.Trim().IsEmpty()) FailFieldId(kNoCasterText, dx);
  DDX_Text(dx, kVrsPortEdit, m_port);
  DDV_MinMaxInteger(m_port, 1, 65535, dx);
  DDX_Text(dx, kVrsUserEdit, m_user);
  DDX_Text(dx, kVrsPasswordEdit, m_password);
  if (dx->m_bSaveAndValidate && rtkNtripCredentialsSendable(m_user.GetString(), m_password.GetString()) != 1)
    FailFieldId(kCredentialsText, dx);
  DDX_Text(dx, kStreamEdit, m_stream);
}

bool CFSVrsConnectionSettingsDlg::SaveData() {
  if (!CFSDialog::SaveData()) return false;
  // The stored settings are read again and only the six entries below are put into them, so the
  // others survive the rewrite.
  ConnectionEntries entries = ReadConnectionSettings(gAllSites.VRS.LastStreamSettings);
  CString type, port;
  type.Format(u"%d", kNtripConnectionType);
  port.Format(u"%d", m_port);
  PutConnectionSetting(entries, u"Type", type);
  PutConnectionSetting(entries, u"Server", m_caster);
  PutConnectionSetting(entries, u"Port", port);
  PutConnectionSetting(entries, u"User", m_user);
  PutConnectionSetting(entries, kStreamPasswordKey, m_password);
  PutConnectionSetting(entries, u"Stream", m_stream);
  SetSetting(gAllSites.VRS.LastStreamSettings, WriteConnectionSettings(entries));
  return true;
}
