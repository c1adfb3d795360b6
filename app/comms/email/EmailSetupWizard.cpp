/*
 * Edits the mail account page by page and stores it when the wizard finishes. The constructor
 * loads the stored settings into a CFSEmailAccount and hands it to the pages, which copy what they
 * show into members of their own. OnPageChange carries a newly chosen provider to the other pages,
 * derives the sender address and skips pages that do not apply. Finish gathers the pages' members,
 * updates the shared provider object and writes account and log-ins to the settings. A small
 * separate dialog edits the inbox's message count.
 */
#include "app/comms/email/EmailSetupWizard.h"

#include "app/comms/email/EmailProviders.h"
#include "app/foundation/util/AppBasics.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace marvek::comms {

namespace {

inline constexpr unsigned kTextNotUnsigned = 7368;

void EnableControl(CWnd* dialog, int id, bool enable) {
  if (CWnd* control = dialog->GetDlgItem(id)) control->EnableWindow(enable ? TRUE : FALSE);
}

// DDX_Check works on an int, so the flag passes through one and comes back as true for any
// non-zero state.
void ExchangeCheck(CDataExchange* dx, int id, bool& value) {
  int check = value ? 1 : 0;
  DDX_Check(dx, id, check);
  value = check != 0;
}

// True when `text` begins with `prefix`, letters compared without regard to case.
bool BeginsWithNoCase(const CString& text, const CString& prefix) {
  // The length test comes first, so a text shorter than the prefix never matches. An empty prefix
  // matches every text.
  return text.GetLength() >= prefix.GetLength() && text.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}

}  // namespace

// Gives 0 when the dialog has no such control, so callers need no null check of their own.
LRESULT ItemMessage(const CWnd* dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  const CWnd* control = dialog->GetDlgItem(id);
  return control ? control->SendMessage(message, wParam, lParam) : 0;
}

// ---- the pages -----------------------------------------------------------------------------------

void CFSEmailSettingsDlg::SetAccount(const ZtRefPtr<CFSEmailAccount>& account) {
  m_account = account;
  // An account without a provider passes null on, which the page versions of SetProvider ignore,
  // keeping their present values.
  SetProvider(account ? account->m_provider : ZtRefPtr<ZtEmailProvider>());
}

// The default for pages that show nothing of the provider.
void CFSEmailSettingsDlg::SetProvider(const ZtRefPtr<ZtEmailProvider>& provider) { (void)provider; }

bool CFSEmailChooseProviderDlg::LoadData(bool forward) {
  (void)forward;
  // Rows and m_listed are rebuilt together so that row n stands for m_listed[n]; this relies on
  // the list box keeping the order of insertion.
  m_listed.clear();
  ItemMessage(this, kProviderList, LB_RESETCONTENT, 0, 0);
  const CString current = m_account && m_account->m_provider ? m_account->m_provider->name : CString();
  int selection = -1;
  for (int i = 0; i < EmailProviderCount(); ++i) {
    ZtRefPtr<ZtEmailProvider> provider = GetEmailProvider(i);
    if (!provider) continue;
    // The row is counted from m_listed, not from i, because null providers are skipped: with a
    // null at index 1, the provider at index 2 lands in row 1.
    const int row = static_cast<int>(m_listed.size());
    ItemMessage(this, kProviderList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(provider->name.GetString()));
    // The first match wins. With no current provider the name is empty and matches at once, so the
    // first row is selected.
    if (selection < 0 && BeginsWithNoCase(provider->name, current)) selection = row;
    m_listed.push_back(provider);
  }
  if (selection < 0 && !m_listed.empty()) selection = 0;
  // With nothing listed the selection is still -1, which LB_SETCURSEL takes as no selection.
  ItemMessage(this, kProviderList, LB_SETCURSEL, static_cast<WPARAM>(selection), 0);
  ShowDescription();
  return true;
}

bool CFSEmailChooseProviderDlg::SaveData() {
  const auto row = static_cast<int>(ItemMessage(this, kProviderList, LB_GETCURSEL, 0, 0));
  // LB_GETCURSEL gives a negative value when nothing is selected; the page then refuses to save
  // and m_selected keeps its earlier value.
  if (row < 0 || row >= static_cast<int>(m_listed.size())) return false;
  m_selected = m_listed[static_cast<std::size_t>(row)];
  return true;
}

void CFSEmailChooseProviderDlg::ShowDescription() {
  const auto row = static_cast<int>(ItemMessage(this, kProviderList, LB_GETCURSEL, 0, 0));
  const bool listed = row >= 0 && row < static_cast<int>(m_listed.size());
  SetDlgItemText(kProviderDescription, listed ? m_listed[static_cast<std::size_t>(row)]->description.GetString() : u"");
}

BOOL CFSEmailChooseProviderDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kProviderList) {
    if (HIWORD(wParam) == LBN_SELCHANGE) {
      ShowDescription();
      return TRUE;
    }
    if (HIWORD(wParam) == LBN_DBLCLK) {
      PressOkKey();  // the wizard answers the OK key with Next
      return TRUE;
    }
  }
  return CFSEmailSettingsDlg::OnCommand(wParam, lParam);
}

void CFSEmailPopSettingsDlg::SetAccount(const ZtRefPtr<CFSEmailAccount>& account) {
  if (account) {
    m_deleteFromServer = account->m_deleteFromServer;
    m_requireTls = account->m_requireTls;
  }
  // The base call passes the account's provider on to SetProvider, which fills in the server
  // fields; the two flags above belong to the account, not to the provider.
  CFSEmailSettingsDlg::SetAccount(account);
}

void CFSEmailPopSettingsDlg::SetProvider(const ZtRefPtr<ZtEmailProvider>& provider) {
  if (!provider) return;
  m_server = {provider->servers.pop.address, provider->servers.pop.port};
  m_userDefined = provider->userDefined;
}

bool CFSEmailPopSettingsDlg::LoadData(bool forward) {
  const bool loaded = CFSEmailSettingsDlg::LoadData(forward);
  // Server and port can be edited only for a user-defined provider; a preset's values are shown
  // but greyed.
  EnableControl(this, kServerEdit, m_userDefined);
  EnableControl(this, kPortEdit, m_userDefined);
  return loaded;
}

void CFSEmailPopSettingsDlg::DoDataExchange(CDataExchange* dx) {
  CFSEmailSettingsDlg::DoDataExchange(dx);
  DDX_MailServer(dx, m_server);
  ExchangeCheck(dx, kDeleteFromServerCheck, m_deleteFromServer);
  ExchangeCheck(dx, kRequireTlsCheck, m_requireTls);
}

// Copies the provider's values into the page; the provider itself changes only in the wizard's
// Finish.
void CFSEmailSmtpSettingsDlg::SetProvider(const ZtRefPtr<ZtEmailProvider>& provider) {
  if (!provider) return;
  m_server = {provider->servers.smtp.address, provider->servers.smtp.port};
  m_requiresAuth = provider->servers.smtpRequiresAuth;
  m_usesPopLogin = provider->servers.smtpUsesPopAuth;
  m_userDefined = provider->userDefined;
}

bool CFSEmailSmtpSettingsDlg::LoadData(bool forward) {
  const bool loaded = CFSEmailSettingsDlg::LoadData(forward);
  EnableControl(this, kServerEdit, m_userDefined);
  EnableControl(this, kPortEdit, m_userDefined);
  // Comes after the base load, because it reads the state of the authentication box on screen.
  EnableControls();
  return loaded;
}

void CFSEmailSmtpSettingsDlg::EnableControls() {
  // Using the POP log-in makes sense only with authentication on. The control is asked instead of
  // m_requiresAuth, which does not change until the next data exchange.
  EnableControl(this, kSmtpUsesPopLoginCheck, IsDlgButtonChecked(kSmtpRequiresAuthCheck) == BST_CHECKED);
}

void CFSEmailSmtpSettingsDlg::DoDataExchange(CDataExchange* dx) {
  CFSEmailSettingsDlg::DoDataExchange(dx);
  DDX_MailServer(dx, m_server);
  ExchangeCheck(dx, kSmtpRequiresAuthCheck, m_requiresAuth);
  ExchangeCheck(dx, kSmtpUsesPopLoginCheck, m_usesPopLogin);
}

BOOL CFSEmailSmtpSettingsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kSmtpRequiresAuthCheck && HIWORD(wParam) == BN_CLICKED) {
    EnableControls();
    return TRUE;
  }
  return CFSEmailSettingsDlg::OnCommand(wParam, lParam);
}

void CFSEmailFromInfoDlg::SetAccount(const ZtRefPtr<CFSEmailAccount>& account) {
  if (account) {
    m_address = {account->m_address.user, account->m_address.domain};
    m_displayName = account->m_displayName;
  }
  CFSEmailSettingsDlg::SetAccount(account);
}

bool CFSEmailFromInfoDlg::LoadData(bool forward) {
  const bool loaded = CFSEmailSettingsDlg::LoadData(forward);
  // The lock is set by the wizard when the address follows from the POP user name; the display
  // name stays editable.
  EnableControl(this, kFromAddressEdit, !m_addressLocked);
  return loaded;
}

void CFSEmailFromInfoDlg::DoDataExchange(CDataExchange* dx) {
  CFSEmailSettingsDlg::DoDataExchange(dx);
  DDX_MailAddress(dx, kFromAddressEdit, m_address);
  DDX_Text(dx, kFromDisplayNameEdit, m_displayName);
}

// ---- the wizard ----------------------------------------------------------------------------------

CFSEmailSetupWizard::CFSEmailSetupWizard(CWnd* parent)
    : CFSWizard(parent), m_popLoginPage(false), m_smtpLoginPage(false), m_account(new CFSEmailAccount) {
  // OnPageChange depends on this order: it redirects the SMTP pages according to which neighbour
  // the user comes from.
  AddPage(&m_providerPage);
  AddPage(&m_popPage);
  AddPage(&m_popLoginPage);
  AddPage(&m_smtpPage);
  AddPage(&m_smtpLoginPage);
  AddPage(&m_fromPage);
  AddPage(&m_finishedPage);

  ZtRefPtr<ZtEmailProvider> provider;
  GetEmailAccountSettings(provider, m_account->m_address, m_account->m_displayName, m_account->m_deleteFromServer);
  m_account->SetProvider(provider);
  m_account->m_popLogin = gEmail.pop;
  m_account->m_smtpLogin = gEmail.smtp;
  // An account made here starts with TLS required; a stored one keeps what it has.
  m_account->m_requireTls = provider ? gEmail.requireTls : true;

  // With no stored provider the log-ins are treated as user-defined, so a whole address is
  // accepted as the user name.
  const bool userDefined = !provider || provider->userDefined;
  m_popLoginPage.Fill(m_account->m_popLogin, userDefined);
  m_smtpLoginPage.Fill(m_account->m_smtpLogin, userDefined);
  // The casts give the braced list a single element type, since the pages are of different
  // classes. The two log-in pages are not settings pages and were given their data by Fill above.
  for (CFSEmailSettingsDlg* page : {static_cast<CFSEmailSettingsDlg*>(&m_providerPage),
                                    static_cast<CFSEmailSettingsDlg*>(&m_popPage),
                                    static_cast<CFSEmailSettingsDlg*>(&m_smtpPage),
                                    static_cast<CFSEmailSettingsDlg*>(&m_fromPage),
                                    static_cast<CFSEmailSettingsDlg*>(&m_finishedPage)})
    page->SetAccount(m_account);
}

// Needs a non-null provider. The log-in pages keep what was typed and only change whether a whole
// address is allowed.
void CFSEmailSetupWizard::ApplyProvider(const ZtRefPtr<ZtEmailProvider>& provider) {
  m_account->SetProvider(provider);
  m_popPage.SetProvider(provider);
  m_popLoginPage.AllowAddress(provider->userDefined);
  m_smtpPage.SetProvider(provider);
  m_smtpLoginPage.AllowAddress(provider->userDefined);
  m_fromPage.SetProvider(provider);
  m_finishedPage.SetProvider(provider);
}

void CFSEmailSetupWizard::OnPageChange(CFSDialog* oldPage, CFSDialog** newPage) {
  CFSWizard::OnPageChange(oldPage, newPage);
  if (oldPage == &m_providerPage) {
    const ZtRefPtr<ZtEmailProvider> chosen = m_providerPage.Selected();
    // Compared by object, so passing the page again with the same provider does not overwrite
    // servers already typed on later pages.
    if (chosen && chosen.Get() != m_account->m_provider.Get()) ApplyProvider(chosen);
  }
  const ZtRefPtr<ZtEmailProvider> provider = m_account->m_provider;
  if (!provider) return;
  if (oldPage == &m_popLoginPage) {
    if (!provider->mailDomain.IsEmpty()) {
      // The provider's own domain: the address is the user name at that domain and not typed.
      const CString user = m_popLoginPage.Read().userName;
      EmailAddressRecord address;
      if (!address.Split(user + u"@" + provider->mailDomain)) address = {user, provider->mailDomain};
      m_fromPage.m_address = {address.user, address.domain};
      m_fromPage.m_addressLocked = true;
    } else {
      m_fromPage.m_addressLocked = false;
    }
  }
  if (!newPage || !*newPage) return;
  // A preset's SMTP pages are skipped both ways: Next from the POP log-in, aimed at the SMTP page,
  // goes to the sender page, and Back from there, aimed at the SMTP log-in, goes to the POP
  // log-in.
  if (!provider->userDefined) {
    if (*newPage == &m_smtpPage)
      *newPage = &m_fromPage;
    else if (*newPage == &m_smtpLoginPage)
      *newPage = &m_popLoginPage;
  }
  // The SMTP log-in is needed only with authentication on and a log-in separate from POP.
  // Otherwise Next from the SMTP page goes to the sender page, and Back from the sender page goes
  // to the SMTP page.
  if (*newPage == &m_smtpLoginPage && (!m_smtpPage.m_requiresAuth || m_smtpPage.m_usesPopLogin))
    *newPage = oldPage == &m_smtpPage ? static_cast<CFSDialog*>(&m_fromPage) : &m_smtpPage;
}

void CFSEmailSetupWizard::Finish() {
  CFSWizard::Finish();
  // What the pages hold is written even when the current page refused to finish: those values
  // passed their own pages' checks, and the next Finish writes them again.
  const ZtEmailLogin popLogin = m_popLoginPage.Read();
  const ZtEmailLogin smtpLogin = m_smtpLoginPage.Read();
  ZtMailServers servers;
  servers.pop = {m_popPage.m_server.server, m_popPage.m_server.port};
  servers.smtp = {m_smtpPage.m_server.server, m_smtpPage.m_server.port};
  servers.smtpRequiresAuth = m_smtpPage.m_requiresAuth;
  servers.smtpUsesPopAuth = m_smtpPage.m_usesPopLogin;
  ZtRefPtr<ZtEmailProvider> provider = m_providerPage.Selected();
  // Selected is null until the provider page has been saved once; the account's provider then
  // stands in, and with neither nothing is stored.
  if (!provider) provider = m_account->m_provider;
  if (!provider) return;
  // Changes the provider in place, so other holders of the same object, the registry included, see
  // the new servers. Name, description, domain and the remaining flags are passed back unchanged.
  provider->Set(provider->name, servers, provider->description, provider->mailDomain, provider->userDefined,
                provider->listFromMessage1);
  m_account->SetProvider(provider);
  m_account->m_address = {m_fromPage.m_address.user, m_fromPage.m_address.domain};
  m_account->m_displayName = m_fromPage.m_displayName;
  m_account->m_popLogin = popLogin;
  m_account->m_smtpLogin = smtpLogin;
  m_account->m_deleteFromServer = m_popPage.m_deleteFromServer;
  m_account->m_requireTls = m_popPage.m_requireTls;
  SetEmailAccountSettings(provider, m_account->m_address, m_account->m_displayName, m_account->m_deleteFromServer,
                          m_account->m_requireTls);
  // The log-ins are stored separately from the account settings, through the same setters that
  // EnsureEmailLogin uses.
  SetPopAccount(popLogin);
  SetSmtpAccount(smtpLogin);
}

bool RunEmailSetupWizard(CWnd* parent) {
  CFSEmailSetupWizard wizard(parent);
  return wizard.DoModal() == IDOK;
}

// ---- the inbox's settings ------------------------------------------------------------------------

CFSEmailInboxSettingsDlg::CFSEmailInboxSettingsDlg(CWnd* parent)
    : CFSDialog(kTemplateId, parent), m_count(static_cast<UINT>(gEmail.numberOfMessages)) {}

void CFSEmailInboxSettingsDlg::DoDataExchange(CDataExchange* dx) {
  CFSDialog::DoDataExchange(dx);
  DDX_TextWithFormat(dx, kInboxCountEdit, u"%u", kTextNotUnsigned, &m_count);
  // Accepts 1 to 999, so 0 and 1000 are refused. The check stands right after the exchange of the
  // field it belongs to.
  DDV_MinMaxUInt(dx, m_count, 1, 999);
}

}  // namespace marvek::comms
