#pragma once
// The e-mail account the set-up edits (`CFSEmailAccount`) and the log-in prompt: a user name, a
// masked password and whether it is kept; `EnsureEmailLogin` asks for the SMTP log-in when the
// stored one cannot serve and saves the answer at once.

#include "app/foundation/settings/AccountSettings.h"
#include "app/ui/dialogs/FSDialog.h"
#include "common/values/RefCount.h"

namespace marvek::comms {

using ZtEmailLogin = EmailAccount;

inline constexpr unsigned kTextLoginTitle = 15301;
inline constexpr int kLoginUserNameEdit = 2559, kLoginPasswordEdit = 2560, kLoginSaveCheck = 2760;

class CFSEmailAccount : public ZtRefCount {
 public:
  virtual void SetProvider(const ZtRefPtr<ZtEmailProvider>& provider) { m_provider = provider; }

  ZtRefPtr<ZtEmailProvider> m_provider;
  EmailAddressRecord m_address;
  CString m_displayName;
  ZtEmailLogin m_popLogin, m_smtpLogin;
  bool m_deleteFromServer = true;
  bool m_requireTls = false;
};

class CFSEmailLoginDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20777;
  enum class Form { kPop, kSmtp };
  CFSEmailLoginDlg(Form form, bool forceSave, CWnd* parent = nullptr);

  // The log-in shown: the password only when it is kept; `allowAddress` lets the user name be a
  // whole address (a provider whose servers the user types).
  void Fill(const ZtEmailLogin& login, bool allowAddress);
  ZtEmailLogin Read() const { return m_login; }
  // Whether the user name may be a whole address, the log-in kept.
  void AllowAddress(bool allow) { m_allowAddress = allow; }

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  Form m_form;
  bool m_forceSave;
  bool m_allowAddress = false;
  ZtEmailLogin m_login;
};

class CFSEmailPopLoginDlg : public CFSEmailLoginDlg {
 public:
  explicit CFSEmailPopLoginDlg(bool forceSave, CWnd* parent = nullptr) : CFSEmailLoginDlg(Form::kPop, forceSave, parent) {}
};

class CFSEmailSmtpLoginDlg : public CFSEmailLoginDlg {
 public:
  explicit CFSEmailSmtpLoginDlg(bool forceSave, CWnd* parent = nullptr)
      : CFSEmailLoginDlg(Form::kSmtp, forceSave, parent) {}
};

// The log-in the current provider's SMTP server needs, asked for when it is not kept or has no
// user name (with `forceSave` the answer is always kept); false when the prompt is cancelled.
bool EnsureEmailLogin(ZtEmailLogin& login, bool forceSave);

}  // namespace marvek::comms
