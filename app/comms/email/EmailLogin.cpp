/*
 * Prompts for mail credentials and decides whether a prompt is needed at all. EnsureEmailLogin
 * picks the stored log-in that the SMTP server is to use, returns at once if it will do, and
 * otherwise takes the dialog through Fill, DoModal and Read. The dialog edits its own copy, so a
 * cancelled prompt leaves the stored accounts as they were.
 */
#include "app/comms/email/EmailLogin.h"

#include "app/foundation/util/AppBasics.h"
#include "app/ui/dialogs/NameExchange.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace marvek::comms {

CFSEmailLoginDlg::CFSEmailLoginDlg(Form form, bool forceSave, CWnd* parent)
    : CFSDialog(kTemplateId, parent), m_form(form), m_forceSave(forceSave) {}

void CFSEmailLoginDlg::Fill(const ZtEmailLogin& login, bool allowAddress) {
  m_login = login;
  // A password that is not to be kept is blanked in the dialog's copy, so the user has to type it
  // again.
  if (!m_login.savePassword) m_login.password.Empty();
  m_allowAddress = allowAddress;
}

BOOL CFSEmailLoginDlg::OnInitDialog() {
  m_caption = LoadResString(kTextLoginTitle) + (m_form == Form::kPop ? u" (POP3)" : u" (SMTP)");
  if (m_forceSave) m_login.savePassword = true;
  const BOOL result = CFSDialog::OnInitDialog();
  if (m_forceSave) {
    if (CWnd* box = GetDlgItem(kLoginSaveCheck)) box->EnableWindow(FALSE);
  }
  return result;
}

void CFSEmailLoginDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_MailLogin(dx, m_allowAddress, m_login.userName);
  DDX_Text(dx, kLoginPasswordEdit, m_login.password);
  int save = m_login.savePassword ? 1 : 0;
  DDX_Check(dx, kLoginSaveCheck, save);
  // With m_forceSave the flag ends up true even when the box reads 0.
  m_login.savePassword = save != 0 || m_forceSave;
}

bool EnsureEmailLogin(ZtEmailLogin& login, bool forceSave) {
  const ZtRefPtr<ZtEmailProvider> provider = gEmail.provider;
  if (!provider || !provider->servers.smtpRequiresAuth) return true;
  const bool usesPop = provider->servers.smtpUsesPopAuth;
  // When SMTP signs in with the POP account, that log-in is loaded here and the answer is stored
  // back to the same account below.
  login = usesPop ? gEmail.pop : gEmail.smtp;
  if (login.savePassword && !login.userName.IsEmpty()) return true;
  CFSEmailLoginDlg dialog(usesPop ? CFSEmailLoginDlg::Form::kPop : CFSEmailLoginDlg::Form::kSmtp, forceSave);
  dialog.Fill(login, provider->userDefined);
  if (dialog.DoModal() != IDOK) return false;
  login = dialog.Read();
  // Saved before the send starts: a failed send does not lose what was typed.
  if (usesPop)
    SetPopAccount(login);
  else
    SetSmtpAccount(login);
  return true;
}

}  // namespace marvek::comms
