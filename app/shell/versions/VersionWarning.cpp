/*
 * Builds the warning text for a component kind and shows it in a modal dialog whose check box can
 * switch such warnings off. The message is handed over before DoModal, because OnInitDialog puts
 * it on the screen. The box is the inverse of the ShowWarning setting, read in the constructor and
 * written back in OnOK.
 */
#include "app/shell/versions/VersionWarning.h"

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {
constexpr int kMessageStatic = 1007;
constexpr int kNoWarningCheck = 1069;
constexpr unsigned kRequiredVersionText = 6888;
constexpr unsigned kUpdateText = 6889;
// The first line by kind, 0 to 5.
constexpr unsigned kKindTexts[] = {6890, 6891, 6892, 6893, 6894, 6894};
}  // namespace

namespace marvek::shell {

CString BuildVersionWarning(int kind, const CString& required) {
  if (kind < 0 || kind >= static_cast<int>(std::size(kKindTexts))) return CString();
  CString needed;
  // Text 6888 is a format that takes the version as its one string argument, so translations must
  // keep that placeholder.
  needed.Format(LoadResString(kRequiredVersionText).GetString(), required.GetString());
  return LoadResString(kKindTexts[kind]) + u" " + needed + u" " + LoadResString(kUpdateText);
}

void ShowVersionWarningDialog(int kind, const CString& required) {
  const CString text = BuildVersionWarning(kind, required);
  if (text.IsEmpty()) return;
  CVersionWarningMsgDlg dialog;
  dialog.SetMessage(text);
  dialog.DoModal();
}

}  // namespace marvek::shell

CVersionWarningMsgDlg::CVersionWarningMsgDlg(CWnd* parent) : CFSDialog(kTemplateId, parent) {
  m_noWarning = gAllSites.VersionCheck.ShowWarning ? 0 : 1;
}

BOOL CVersionWarningMsgDlg::OnInitDialog() {
  CFSDialog::OnInitDialog();
  if (CKeyBar* bar = GetKeyBar()) bar->HideCancelKey();
  SetDlgItemText(kMessageStatic, m_message);
  UpdateData(FALSE);
  return TRUE;
}

void CVersionWarningMsgDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_Check(dx, kNoWarningCheck, m_noWarning);
}

void CVersionWarningMsgDlg::OnOK() {
  // When the exchange fails, the dialog stays open and the setting is unchanged.
  if (!UpdateData(TRUE)) return;
  SetSetting(gAllSites.VersionCheck.ShowWarning, m_noWarning == 0);
  CFSDialog::OnOK();
}
