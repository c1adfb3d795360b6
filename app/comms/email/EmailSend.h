#pragma once
// Sending one prepared message: the log-in ensured, the internet connection brought up (and
// closed again when this send opened it), the first attachment zipped and the SMTP session run on
// a worker thread, while the user-interface thread shows the progress with a Cancel button (or,
// unattended, watches the monitoring run's running flag).

#include "app/comms/email/Email.h"
#include "app/comms/email/EmailLogin.h"
#include "app/comms/email/EmailNotify.h"
#include "app/comms/email/Smtp.h"
#include "app/ui/dialogs/BusyDialogs.h"

namespace marvek::comms {

inline constexpr const char16_t* kAttachmentArchiveName = u"MarvekAttachment.scz";

// The title and message text numbers of a progress stage or result code; 0 and 0 for a code
// outside the table.
struct SendStatusTexts {
  unsigned title = 0, message = 0;
};
SendStatusTexts SendStatusTextsOf(int code);

// What the worker needs, made on the user-interface thread before it starts.
struct EmailSendJob {
  ZtSmtpSession* session = nullptr;
  ZtRefPtr<ZtEmail> message;
  ZtEmailLogin login;
  HWND window = nullptr;
  HANDLE cancel = nullptr;
  // The account as it stood when the send began.
  ZtEmailAddress sender;
  CString displayName;
  CString host;
  int port = 0;
  bool requiresAuth = true;
  bool requireTls = false;
};

// 0 when the message went out, 1 otherwise.
int EmailSendThreadProc(EmailSendJob& job);

class CFSEmailSendCancelDlg : public CCancelDialog {
 public:
  void OnSendProgress(const ZtProgressRecord& record);
  void OnSendResult(const ZtProgressRecord& record);
  // The result is shown in the dialog itself rather than in a box (point monitoring).
  bool m_inDialogResult = false;
  int m_lastResult = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A monitoring run as the unattended send sees it.
class MonitoringSendRun {
 public:
  virtual ~MonitoringSendRun() = default;
  virtual HWND Window() = 0;
  virtual bool Running() = 0;
};

// Sends with the progress dialog; `cancelled` tells whether the user cancelled.
bool SendEmail(const ZtRefPtr<ZtEmail>& message, bool& cancelled);
// Sends without a dialog, the log-in kept whatever it says; stopped when the run stops.
bool SendEmailUnattended(MonitoringSendRun& run, const ZtRefPtr<ZtEmail>& message);

}  // namespace marvek::comms
