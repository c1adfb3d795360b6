#pragma once
// The e-mail set-up wizard: the provider, its POP3 server with the log-in, its SMTP server with
// a log-in of its own when it needs one, and the sender. The pages a provider does not need are
// passed over in both directions; Finish stores the account, its servers and both log-ins
// (passwords scrambled, or empty when not kept). Also the inbox's settings page.

#include <vector>

#include "app/comms/email/EmailLogin.h"
#include "app/ui/dialogs/NameExchange.h"
#include "app/ui/dialogs/Wizard.h"

namespace marvek::comms {

inline constexpr int kProviderList = 2279, kProviderDescription = 2740;
inline constexpr int kServerEdit = 2740, kPortEdit = 2561, kDeleteFromServerCheck = 2744, kRequireTlsCheck = 2746;
inline constexpr int kSmtpRequiresAuthCheck = 2773, kSmtpUsesPopLoginCheck = 2557;
inline constexpr int kFromAddressEdit = 2564, kFromDisplayNameEdit = 2568;
inline constexpr int kInboxCountEdit = 1000;

// A message to one control of `dialog`; 0 when it has no such control.
LRESULT ItemMessage(const CWnd* dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

// A page of the set-up: it edits the wizard's account and follows its provider.
class CFSEmailSettingsDlg : public CFSDialog {
 public:
  using CFSDialog::CFSDialog;
  virtual void SetAccount(const ZtRefPtr<CFSEmailAccount>& account);
  virtual void SetProvider(const ZtRefPtr<ZtEmailProvider>& provider);

 protected:
  ZtRefPtr<CFSEmailAccount> m_account;
};

class CFSEmailChooseProviderDlg : public CFSEmailSettingsDlg {
 public:
  static constexpr UINT kTemplateId = 20775;
  explicit CFSEmailChooseProviderDlg(CWnd* parent = nullptr) : CFSEmailSettingsDlg(kTemplateId, parent) {}

  bool LoadData(bool forward) override;
  bool SaveData() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The provider chosen when the page was last left (null before).
  ZtRefPtr<ZtEmailProvider> Selected() const { return m_selected; }

 private:
  void ShowDescription();

  std::vector<ZtRefPtr<ZtEmailProvider>> m_listed;  // the list's rows
  ZtRefPtr<ZtEmailProvider> m_selected;
};

class CFSEmailPopSettingsDlg : public CFSEmailSettingsDlg {
 public:
  static constexpr UINT kTemplateId = 20778;
  explicit CFSEmailPopSettingsDlg(CWnd* parent = nullptr) : CFSEmailSettingsDlg(kTemplateId, parent) {}

  void SetAccount(const ZtRefPtr<CFSEmailAccount>& account) override;
  void SetProvider(const ZtRefPtr<ZtEmailProvider>& provider) override;
  bool LoadData(bool forward) override;
  void DoDataExchange(CDataExchange* dx) override;

  MailServerEntry m_server;
  bool m_deleteFromServer = false;
  bool m_requireTls = false;

 private:
  bool m_userDefined = false;
};

class CFSEmailSmtpSettingsDlg : public CFSEmailSettingsDlg {
 public:
  static constexpr UINT kTemplateId = 20779;
  explicit CFSEmailSmtpSettingsDlg(CWnd* parent = nullptr) : CFSEmailSettingsDlg(kTemplateId, parent) {}

  void SetProvider(const ZtRefPtr<ZtEmailProvider>& provider) override;
  bool LoadData(bool forward) override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  MailServerEntry m_server;
  bool m_requiresAuth = true;
  bool m_usesPopLogin = true;

 private:
  void EnableControls();
  bool m_userDefined = false;
};

class CFSEmailFromInfoDlg : public CFSEmailSettingsDlg {
 public:
  static constexpr UINT kTemplateId = 20776;
  explicit CFSEmailFromInfoDlg(CWnd* parent = nullptr) : CFSEmailSettingsDlg(kTemplateId, parent) {}

  void SetAccount(const ZtRefPtr<CFSEmailAccount>& account) override;
  bool LoadData(bool forward) override;
  void DoDataExchange(CDataExchange* dx) override;

  MailAddressEntry m_address;
  CString m_displayName;
  bool m_addressLocked = false;
};

class CFSEmailSettingsFinishedDlg : public CFSEmailSettingsDlg {
 public:
  static constexpr UINT kTemplateId = 20780;
  explicit CFSEmailSettingsFinishedDlg(CWnd* parent = nullptr) : CFSEmailSettingsDlg(kTemplateId, parent) {}
};

class CFSEmailSetupWizard : public CFSWizard {
 public:
  explicit CFSEmailSetupWizard(CWnd* parent = nullptr);

  void OnPageChange(CFSDialog* oldPage, CFSDialog** newPage) override;
  void Finish() override;

  CFSEmailChooseProviderDlg m_providerPage;
  CFSEmailPopSettingsDlg m_popPage;
  CFSEmailPopLoginDlg m_popLoginPage;
  CFSEmailSmtpSettingsDlg m_smtpPage;
  CFSEmailSmtpLoginDlg m_smtpLoginPage;
  CFSEmailFromInfoDlg m_fromPage;
  CFSEmailSettingsFinishedDlg m_finishedPage;

 private:
  void ApplyProvider(const ZtRefPtr<ZtEmailProvider>& provider);
  ZtRefPtr<CFSEmailAccount> m_account;
};

// Shows the set-up wizard; true when it ended with Finish.
bool RunEmailSetupWizard(CWnd* parent);

// How many messages the inbox lists at a time, from 1 to 999; the caller stores a changed count.
class CFSEmailInboxSettingsDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20781;
  explicit CFSEmailInboxSettingsDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;

  UINT m_count = 10;
};

}  // namespace marvek::comms
