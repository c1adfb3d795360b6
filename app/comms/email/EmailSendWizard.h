#pragma once
// The send wizard: the message (recipient, subject, text) and at most one item of site data
// attached to it, then the send. A failed send, or an account without an SMTP server, runs the
// set-up wizard and comes back with the same message; a cancelled send comes back at once.

#include "app/comms/email/Email.h"
#include "app/ui/dialogs/NameExchange.h"
#include "app/ui/dialogs/Wizard.h"

namespace marvek::comms {

inline constexpr int kSendToEdit = 1013, kSendSubjectEdit = 2581, kSendTextEdit = 1118;
inline constexpr int kAttachmentSummary = 2504, kChooseAttachmentButton = 1322, kRemoveAttachmentButton = 2030;
inline constexpr int kMaxMessageTextLength = 4999;

class CFSEmailSendMsgDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20772;
  explicit CFSEmailSendMsgDlg(CWnd* parent = nullptr) : CFSDialog(kTemplateId, parent) {}

  void SetEmail(const ZtRefPtr<ZtEmail>& email) { m_email = email; }
  bool LoadData(bool forward) override;
  bool SaveData() override;
  void DoDataExchange(CDataExchange* dx) override;

  MailAddressEntry m_to;
  CString m_subject, m_text;

 private:
  ZtRefPtr<ZtEmail> m_email;
};

class CFSEmailSendAttachmentDlg : public CFSDialog {
 public:
  static constexpr UINT kTemplateId = 20773;
  explicit CFSEmailSendAttachmentDlg(CWnd* parent = nullptr) : CFSDialog(kTemplateId, parent) {}

  void SetEmail(const ZtRefPtr<ZtEmail>& email) { m_email = email; }
  bool LoadData(bool forward) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The summary of what is attached, as the page shows it.
  CString Summary() const;

 private:
  void ChooseAttachment();
  ZtRefPtr<ZtEmail> m_email;
};

class CFSEmailSendWizard : public CFSWizard {
 public:
  explicit CFSEmailSendWizard(CWnd* parent = nullptr);
  // Hands the message to both pages (they share it).
  void SetEmail(const ZtRefPtr<ZtEmail>& email);
  // The pages' finish, then the recipient kept as the next message's.
  void Finish() override;

  CFSEmailSendMsgDlg m_messagePage;
  CFSEmailSendAttachmentDlg m_attachmentPage;

 private:
  ZtRefPtr<ZtEmail> m_email;
};

// A new message: the last recipient, the default subject naming the open site, and the open work
// order attached when there is one.
ZtRefPtr<ZtEmail> MakeNewEmail();
// Runs the send wizard over `email` (a new message when null) and sends it; true when it was sent.
bool SendEmailWithWizard(CWnd* parent, const ZtRefPtr<ZtEmail>& email);

}  // namespace marvek::comms
