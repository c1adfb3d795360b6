/*
 * Carries one message from the user interface to the SMTP session and back. SendWith is the common
 * path: log-in, connection, job, run, hang-up; SendEmail and SendEmailUnattended supply only the
 * run step, which names the window to notify and the condition for stopping. RunSend puts
 * EmailSendThreadProc on a worker thread, which reports by posting records to that window. The job
 * and session live on the caller's stack, so the worker has to be joined before SendWith returns.
 */
#include "app/comms/email/EmailSend.h"

#include <functional>

#include "app/comms/email/EmailNotify.h"
#include "app/foundation/util/AppBasics.h"
#include "app/gnss/InternetLink.h"
#include "app/ui/dialogs/MessageDlg.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"

namespace marvek::comms {

namespace {

constexpr unsigned kTextWaitTitle = 13000, kTextSending = 15227;

// Runs the worker and waits in slices of a second; `stop` answers whether to cancel.
int RunSend(EmailSendJob& job, const std::function<bool()>& stop) {
  // Manual reset keeps the event signalled once set, so each later check in the worker still sees
  // the cancel.
  marvek::Event cancel(marvek::EventReset::Manual);
  job.cancel = cancel.Handle();
  // Failure is the starting value; only a worker that returns 0 turns it into success.
  int exitCode = 1;
  marvek::Thread worker("EmailSend", [&] { exitCode = EmailSendThreadProc(job); });
  // `stop` is asked once per timed-out slice, so a cancel can take about a second to reach the
  // worker. The loop goes on until the worker itself ends.
  while (::WaitForSingleObject(worker.Handle(), 1000) == WAIT_TIMEOUT)
    if (stop()) cancel.Set();
  worker.Join();
  // The last progress and the result are shown before the send returns.
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
  return exitCode;
}

// Account values are copied here, on the calling thread, so the worker does not read gEmail.
// Without a provider the host stays empty and the port 0.
EmailSendJob MakeJob(ZtSmtpSession& session, const ZtRefPtr<ZtEmail>& message, const ZtEmailLogin& login) {
  EmailSendJob job;
  job.session = &session;
  job.message = message;
  job.login = login;
  job.sender = gEmail.from;
  job.displayName = gEmail.displayName;
  job.requireTls = gEmail.requireTls;
  if (gEmail.provider) {
    job.host = gEmail.provider->servers.smtp.address;
    job.port = gEmail.provider->servers.smtp.port;
    job.requiresAuth = gEmail.provider->servers.smtpRequiresAuth;
  }
  return job;
}

bool SendWith(const ZtRefPtr<ZtEmail>& message, bool unattended, const std::function<int(EmailSendJob&)>& run) {
  ZtEmailLogin login;
  if (!EnsureEmailLogin(login, unattended)) return false;
  const CString host = gEmail.provider ? gEmail.provider->servers.smtp.address : CString();
  // Set by the connection call when it had to dial; a link that was already up is left up
  // afterwards.
  bool openedHere = false;
  if (!marvek::gnss::EnsureInternetConnection(host, openedHere, !unattended, true, !unattended)) return false;
  ZtSmtpSession session;
  EmailSendJob job = MakeJob(session, message, login);
  const int exitCode = run(job);
  if (openedHere) marvek::gnss::HangUpInternetConnection();
  return exitCode == 0;
}

}  // namespace

// Codes 1 to 9 and 1000 to 1006 have texts. For example, 8, the cancelled result, gives title 7379
// and message 7376, while 0 gives no texts.
SendStatusTexts SendStatusTextsOf(int code) {
  switch (code) {
    case 1: return {7380, 7381};
    case 2: return {5277, 7370};
    case 3: return {5277, 7371};
    case 4: return {5277, 7372};
    case 5: return {5277, 7373};
    case 6: return {5277, 7374};
    case 7: return {5277, 7375};
    case 8: return {7379, 7376};
    case 9: return {7379, 7377};
    case 1000: return {7379, 31};
    case 1001: return {7379, 32};
    case 1002: return {7379, 15261};
    case 1003: return {7379, 15263};
    case 1004: return {7379, 15264};
    case 1005: return {7379, 15265};
    case 1006: return {7379, 15266};
    default: return {};
  }
}

int EmailSendThreadProc(EmailSendJob& job) {
  const auto& attachments = job.message->Attachments();
  if (attachments.GetSize() > 0) {
    auto* zip = dynamic_cast<ZtZipAttachment*>(attachments[0]);
    // Only the first attachment is looked at, and only if it is of the zip kind. A failed archive
    // ends the job before the session is used.
    if (zip != nullptr && !zip->CreateZipFile(kAttachmentArchiveName, job.window, job.cancel)) return 1;
  }
  return job.session->Send(job.message, job.window, job.cancel, job.login, job.displayName, job.requiresAuth, job.host,
                           job.port, job.sender, job.requireTls)
             ? 0
             : 1;
}

void CFSEmailSendCancelDlg::OnSendProgress(const ZtProgressRecord& record) {
  const SendStatusTexts texts = SendStatusTextsOf(record.first);
  SetTitle(LoadResString(texts.title).GetString());
  SetMessage(LoadResString(texts.message));
  SetProgress(record.second);
}

void CFSEmailSendCancelDlg::OnSendResult(const ZtProgressRecord& record) {
  m_lastResult = record.first;
  const SendStatusTexts texts = SendStatusTextsOf(record.first);
  // Text number 0 means no text, so it becomes an empty string instead of a resource look-up.
  const CString title = texts.title == 0 ? CString() : LoadResString(texts.title);
  const CString message = texts.message == 0 ? CString() : LoadResString(texts.message);
  if (m_inDialogResult) {
    SetTitle(title.GetString());
    SetMessage(message);
  } else {
    RunMessageDlg(message, MB_OK, CString(), CString(), &title);
  }
}

LRESULT CFSEmailSendCancelDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgSendProgress || message == kMsgSendFinished) {
    // Taking the record makes this handler its owner, and it is freed on leaving the block. Each
    // message must therefore be taken exactly once.
    const auto record = TakeEmailRecord<ZtProgressRecord>(lParam);
    if (message == kMsgSendProgress)
      OnSendProgress(*record);
    else
      OnSendResult(*record);
    return 0;
  }
  return CCancelDialog::WindowProc(message, wParam, lParam);
}

bool SendEmail(const ZtRefPtr<ZtEmail>& message, bool& cancelled) {
  // Stays false when the send ends before the dialog exists, as when the log-in prompt is
  // cancelled or no connection comes up.
  cancelled = false;
  return SendWith(message, false, [&](EmailSendJob& job) {
    CFSEmailSendCancelDlg dialog;
    dialog.CreateById(kTextWaitTitle, kTextSending, true, 0, 100);
    job.window = dialog.GetSafeHwnd();
    const int exitCode = RunSend(job, [&] { return dialog.CheckCancel(); });
    cancelled = dialog.IsCancelled();
    // The window must outlive RunSend, which dispatches the last posted records to it.
    dialog.DestroyWindow();
    // A cancel outranks the worker's result: even an exit code of 0 is then reported as not sent.
    return cancelled ? 1 : exitCode;
  });
}

bool SendEmailUnattended(MonitoringSendRun& run, const ZtRefPtr<ZtEmail>& message) {
  return SendWith(message, true, [&](EmailSendJob& job) {
    job.window = run.Window();
    const int exitCode = RunSend(job, [&] { return !run.Running(); });
    // The run is asked once more after the worker ends, so a run stopped in the meantime counts as
    // a failed send.
    return run.Running() ? exitCode : 1;
  });
}

}  // namespace marvek::comms
