/*
 * Runs one sync engine operation on a worker thread while the calling thread keeps a progress
 * dialog alive. RunSyncStep makes the dialog and hands the work to RunSyncWorker, which waits for
 * the thread, cycles the bar and passes a cancel on through an event. Progress comes back as
 * window messages to WindowProc, which takes over the posted records and turns them into texts
 * through a table keyed by progress code. Both threads share the SYNC_RUN_CONTEXT, so RunSyncStep
 * reads its status only after the worker has been joined.
 */
#include "app/comms/sync/SyncWorker.h"

#include "app/comms/sync/SyncEngine.h"
#include "app/comms/sync/SyncSettings.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"
#include "platform/core/app/AppServices.h"

namespace marvek::comms {

namespace {

constexpr unsigned kTextWaitTitle = 13000, kTextConnecting = 15527, kTextFailed = 108, kTextFailedTitle = 109,
                   kTextLoginRefused = 42533, kTextLoginRefusedTitle = 15525;
constexpr DWORD kWaitStepMs = 1000;
constexpr int kCycleStep = 10;

// One row per progress code; `fill` tells which fields of the record go into the detail text and
// in which order.
struct ProgressTexts {
  int code;
  unsigned heading, detail;
  enum class Fill { kNone, kText, kTextOrEmpty, kCounts, kFolder } fill;
};
constexpr unsigned kTextReadingEmpty = 105;
constexpr ProgressTexts kProgressTexts[] = {
    {2, 58, 7416, ProgressTexts::Fill::kNone},         {3, 7417, 7418, ProgressTexts::Fill::kText},
    {4, 7417, 7419, ProgressTexts::Fill::kTextOrEmpty}, {5, 7420, 7421, ProgressTexts::Fill::kNone},
    {6, 60, 15522, ProgressTexts::Fill::kCounts},      {7, 60, 15523, ProgressTexts::Fill::kCounts},
    {8, 60, 42531, ProgressTexts::Fill::kCounts},      {9, 55, 15526, ProgressTexts::Fill::kNone},
    {10, 7422, 59, ProgressTexts::Fill::kFolder},      {11, 15516, 15517, ProgressTexts::Fill::kNone},
    {12, 15518, 15519, ProgressTexts::Fill::kNone},    {13, 7417, 15515, ProgressTexts::Fill::kNone},
    {14, 60, 42530, ProgressTexts::Fill::kNone},       {15, 106, 107, ProgressTexts::Fill::kNone},
};

CString Number(int value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}

// Without an engine the operation counts as failed and context.status keeps what it held, which
// RunSyncStep then goes by.
bool Run(SYNC_RUN_CONTEXT& context, bool (ZtVLTSyncEngine::*operation)(SYNC_RUN_CONTEXT&)) {
  return context.engine != nullptr && (context.engine->*operation)(context);
}

}  // namespace

// Both texts are emptied first, so a code without a row, such as 1, gives two empty strings and
// not the texts of an earlier record.
void GetSyncProgressTexts(const SYNC_PROGRESS& record, CString& heading, CString& detail) {
  heading.Empty();
  detail.Empty();
  for (const ProgressTexts& t : kProgressTexts) {
    if (t.code != record.code) continue;
    heading = LoadResString(t.heading);
    switch (t.fill) {
      case ProgressTexts::Fill::kNone: detail = LoadResString(t.detail); break;
      case ProgressTexts::Fill::kText: detail.FormatMessage(t.detail, record.text); break;
      case ProgressTexts::Fill::kTextOrEmpty:
        if (record.text.IsEmpty())
          detail = LoadResString(kTextReadingEmpty);
        else
          detail.FormatMessage(t.detail, record.text);
        break;
      // The inserts go by position: first 3, second 12 and text "plan.dxf" arrive as inserts 1, 2
      // and 3 in that order. A kFolder row passes the text first and the two numbers after it, so
      // a row's fill must match its resource string.
      case ProgressTexts::Fill::kCounts:
        detail.FormatMessage(t.detail, Number(record.first), Number(record.second), record.text);
        break;
      case ProgressTexts::Fill::kFolder:
        detail.FormatMessage(t.detail, record.text, Number(record.first), Number(record.second));
        break;
    }
    return;
  }
}

void CFSVLTSyncCancelDlg::OnSyncProgress(const SYNC_PROGRESS& record) {
  CString detail;
  GetSyncProgressTexts(record, m_heading, detail);
  SetTitle(m_heading.GetString());
  SetMessage(detail);
  if (m_showProgress) SetProgress(record.position);
}

void CFSVLTSyncCancelDlg::OnSyncPosition(const SYNC_PROGRESS& record) {
  if (m_showProgress) SetProgress(record.position);
}

void CFSVLTSyncCancelDlg::OnSyncRange(int count) {
  SetProgressRange(count);
  if (m_showProgress) SetProgress(0);
}

// A progress or position message owns the record behind lParam, so it is taken over before the
// kind is looked at; a message without a record is swallowed.
LRESULT CFSVLTSyncCancelDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgSyncProgress || message == kMsgSyncPosition) {
    const auto record = TakeSyncProgress(lParam);
    if (record) {
      if (message == kMsgSyncProgress)
        OnSyncProgress(*record);
      else
        OnSyncPosition(*record);
    }
    return 0;
  }
  // Here lParam is the count itself, so it must not go through TakeSyncProgress.
  if (message == kMsgSyncRange) {
    OnSyncRange(static_cast<int>(lParam));
    return 0;
  }
  return CCancelDialog::WindowProc(message, wParam, lParam);
}

int AnalyseThreadProc(SYNC_RUN_CONTEXT& context) { return Run(context, &ZtVLTSyncEngine::Analyse) ? 0 : 1; }
int ApplyThreadProc(SYNC_RUN_CONTEXT& context) { return Run(context, &ZtVLTSyncEngine::Apply) ? 0 : 1; }
int ListProjectsThreadProc(SYNC_RUN_CONTEXT& context) { return Run(context, &ZtVLTSyncEngine::ListProjects) ? 0 : 1; }
int ListWorkOrdersThreadProc(SYNC_RUN_CONTEXT& context) {
  return Run(context, &ZtVLTSyncEngine::ListWorkOrders) ? 0 : 1;
}
int ListDesignsThreadProc(SYNC_RUN_CONTEXT& context) { return Run(context, &ZtVLTSyncEngine::ListDesigns) ? 0 : 1; }

int& SyncCyclingValue() {
  static int value = 0;  // touched by the user-interface thread only
  return value;
}

int RunSyncWorker(const SyncThreadProc& proc, CFSVLTSyncCancelDlg& dialog, SYNC_RUN_CONTEXT& context,
                  HANDLE cancelEvent) {
  // The worker writes this through the captured reference and it is read after Join, so it needs
  // no lock; 1 stands until the operation has returned.
  int exitCode = 1;
  if (!dialog.m_cycle) SyncCyclingValue() = 0;
  marvek::Thread worker("SyncWorker", [&] { exitCode = proc(context); });
  // Only the end of the thread ends this wait: a cancel sets the event and the loop goes on until
  // the operation returns. A worker that finishes within the first second gets no cycling step.
  while (::WaitForSingleObject(worker.Handle(), kWaitStepMs) == WAIT_TIMEOUT) {
    if (dialog.m_cycle) {
      auto record = std::make_unique<SYNC_PROGRESS>();
      record->code = -1;
      record->position = SyncCyclingValue();
      PostSyncProgress(dialog.GetSafeHwnd(), kMsgSyncPosition, std::move(record));
      // The bar is sent 0, 10 and so on up to 100; then the sum of 110 passes the limit and the
      // next step sends 0 again.
      SyncCyclingValue() += kCycleStep;
      if (SyncCyclingValue() > 100) SyncCyclingValue() = 0;
    }
    if (dialog.CheckCancel() && cancelEvent) SetEvent(cancelEvent);
  }
  worker.Join();
  // The worker's last posts are shown (and their records freed) before the step goes on.
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  return exitCode;
}

namespace {

// Each new window has a new handle, so context.progressWindow must be renewed before a worker
// starts, on a retry as well.
bool CreateProgress(CFSVLTSyncCancelDlg& dialog, SYNC_RUN_CONTEXT& context) {
  dialog.m_cycle = true;
  const bool made = dialog.CreateById(kTextWaitTitle, kTextConnecting, true, 0, 100);
  context.progressWindow = dialog.GetSafeHwnd();
  return made;
}

}  // namespace

// The order of the tests matters: success comes first, so a run that finished in spite of a late
// cancel still counts, and the cancel comes before the status, so a cancelled run shows no failure
// message. Status -1 is reported, a refused log-in goes round the loop, and other statuses return
// false silently.
bool RunSyncStep(HANDLE cancelEvent, SYNC_RUN_CONTEXT& context, const SyncThreadProc& proc, ZtVLTSettings& runSettings,
                 CFSVLTSyncCancelDlg& dialog) {
  CreateProgress(dialog, context);
  while (true) {
    if (RunSyncWorker(proc, dialog, context, cancelEvent) == 0) return true;
    if (dialog.IsCancelled()) return false;
    if (context.status == -1) {
      ShowMessageByIds(kTextFailed, kTextFailedTitle, MB_OK);
      return false;
    }
    if (context.status != ZtVLTSyncEngine::kStatusLoginFailed) return false;
    dialog.DestroyWindow();
    ShowMessageByIds(kTextLoginRefused, kTextLoginRefusedTitle, MB_OK | MB_ICONSTOP);
    // The settings file is open for the dialog and left as the caller had it (a listing keeps it
    // open, a synchronisation closed it for its run).
    const bool wasOpen = IsAllSitesSettingsOpen();
    ReopenAllSitesFile();
    CFSVLTSettingsDlg settings(nullptr);
    const bool accepted = settings.DoModal() == IDOK;
    // Closed before the answer is looked at, so that OK and Cancel both leave the file as it was
    // found.
    if (!wasOpen) CloseAllSitesFile();
    if (!accepted) return false;
    runSettings = *settings.GetSettings();
    CreateProgress(dialog, context);
  }
}

}  // namespace marvek::comms
