/*
 * Offers the channel and the network as two lists and, on saving, takes one of four ways. For the
 * controller alone it writes the registry and the settings; without a connection, the settings
 * only; over a radio link, nothing; otherwise the instrument is asked first, and fields and
 * settings follow only once it has accepted. The list length and the starting values are fixed at
 * construction, while loading and saving each look up the current connection again.
 */
#include "app/totalstation/TsRadioChannelDlg.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/totalstation/TsConnection.h"
#include "app/totalstation/TsManager.h"
#include "platform/core/Clock.h"
#include "platform/core/app/AppServices.h"
#include "platform/ui/controls/Controls.h"

namespace {
constexpr int kChannelCombo = 1799;
constexpr int kNetworkCombo = 2512;
constexpr int kNetworkLabel = 2796;
constexpr int kRadioLinkHint = 1688;
constexpr unsigned kChannelOnlyTitle = 8029;
constexpr unsigned kRefusedText = 5884;
constexpr int kRefusedError = 16, kLinkLostError = 17;
constexpr int kOlderNetworkCount = 99, kNewerNetworkCount = 255;
constexpr std::uint32_t kSettleMs = 4000;  // the instrument's radio restarts on the new settings

// Row 0 shows 1, so a stored 7 selects row 6. Values below 1 fall back to the first row; one above
// `count` clears the selection, Chosen then gives 0 and SaveData refuses until a number is picked.
void Fill(CWnd* dialog, int id, int count, int selected) {
  HWND combo = ::GetDlgItem(dialog->GetSafeHwnd(), id);
  ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
  for (int n = 1; n <= count; ++n) {
    CString text;
    text.Format(u"%d", n);
    ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
  }
  ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(selected < 1 ? 0 : selected - 1), 0);
}

// The number chosen, or 0 when none is.
int Chosen(CWnd* dialog, int id) {
  const LRESULT row = ::SendMessage(::GetDlgItem(dialog->GetSafeHwnd(), id), CB_GETCURSEL, 0, 0);
  // CB_ERR is negative; row 0 stands for the number 1, which keeps 0 free for "no choice".
  return row < 0 ? 0 : static_cast<int>(row) + 1;
}

void StoreSettings(int channel, int network) {
  SetSetting(gAllSites.TotalStation.TsRadioChannel, channel);
  SetSetting(gAllSites.TotalStation.StationAddress, network);
}
}  // namespace

CFSTRadioChannelDlg::CFSTRadioChannelDlg(bool controllerOnly, CWnd* parent)
    : CFSDialog(kTemplateId, parent),
      m_channel(gAllSites.TotalStation.TsRadioChannel),
      m_network(gAllSites.TotalStation.StationAddress),
      m_controllerOnly(controllerOnly) {
  TSConnection* connection = CTsManager::CurrentConnection();
  m_networkCount = !connection || connection->IsNerixInstrument() ? kNewerNetworkCount : kOlderNetworkCount;
}

bool CFSTRadioChannelDlg::LoadData(bool forward) {
  (void)forward;
  Fill(this, kChannelCombo, kChannelCount, m_channel);
  Fill(this, kNetworkCombo, m_networkCount, m_network);
  for (int id : {kNetworkCombo, kNetworkLabel})
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(m_hideNetwork ? SW_HIDE : SW_SHOW);
  if (m_hideNetwork) SetTitle(LoadResString(kChannelOnlyTitle));
  // Settings cannot be changed over the link they concern.
  TSConnection* connection = CTsManager::CurrentConnection();
  // The lock matters only when the instrument would be told: with m_controllerOnly the lists stay
  // usable even over a radio link.
  const bool overRadio = !m_controllerOnly && connection && connection->IsRadioLink();
  for (int id : {kChannelCombo, kNetworkCombo})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(overRadio ? FALSE : TRUE);
  if (CWnd* hint = GetDlgItem(kRadioLinkHint)) hint->ShowWindow(overRadio ? SW_SHOW : SW_HIDE);
  return true;
}

bool CFSTRadioChannelDlg::SaveData() {
  const int channel = Chosen(this, kChannelCombo);
  // A hidden network list is still filled and read, so a page showing the channel alone sends the
  // network from m_network along.
  const int network = Chosen(this, kNetworkCombo);
  if (channel == 0 || network == 0) return false;
  if (m_controllerOnly) {
    WriteRadioLinkRegistry(static_cast<unsigned>(channel), static_cast<unsigned>(network));
    StoreSettings(channel, network);
    return true;
  }
  TSConnection* connection = CTsManager::CurrentConnection();
  if (!connection) {
    StoreSettings(channel, network);
    return true;
  }
  // LoadData disables both lists on such a link, so there is no choice to keep and the step counts
  // as done.
  if (connection->IsRadioLink()) return true;
  if (!connection->SetInstrumentRadioSettings(channel, network)) {
    // Only what the instrument accepted is stored: every refusal keeps the dialog.
    const int error = connection->GetLastError();
    if (error == kRefusedError)
      ShowMessageById(kRefusedText, MB_OK);
    else if (error == kLinkLostError)
      HandleTsFailure();
    else
      ShowMessage(connection->GetLastErrorText(), MB_OK);
    return false;
  }
  m_channel = channel;
  m_network = network;
  StoreSettings(channel, network);
  if (!connection->IsNerixInstrument())
    WriteRadioLinkRegistry(static_cast<unsigned>(channel), static_cast<unsigned>(network));
  // The settings are stored by now; the wait blocks this thread for four seconds, hence the wait
  // cursor.
  if (connection->HasCapability26()) {
    marvek::CWaitCursor wait;
    ::Sleep(kSettleMs);
  }
  return true;
}
