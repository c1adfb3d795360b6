// One run of the report: the progress dialog and the worker thread on the user-interface side,
// and the report driver that calls the sections in order on the worker.
#include <memory>
#include <system_error>

#include "platform/com/Activation.h"
#include "platform/core/Clock.h"
#include "platform/core/WinErrors.h"
#include "platform/ui/WinUser.h"
#include "tools/healthlog/FileChecks.h"
#include "tools/healthlog/ReportLines.h"
#include "tools/healthlog/ReportProgressDialog.h"
#include "tools/healthlog/ReportWorker.h"
#include "tools/healthlog/VersionText.h"

namespace marvek::healthlog {
namespace {

constexpr DWORD kWaitAbandonedInput = 129;
constexpr DWORD kNotEnoughMemory = 8;

// Turns the exception of a failed thread start into an empty Thread with the last error set, which
// Run tests through Handle() and puts into the report.
Thread StartThread(std::function<void()> body) {
  try {
    return Thread("report", std::move(body));
  } catch (const std::system_error&) {
    SetLastError(kNotEnoughMemory);
    return Thread();
  }
}

}  // namespace

bool MarkProductsDone(ReportProgress& progress, bool detailed) {
  progress.SetDetail(kStatusOtherFile, CString());
  progress.Mark(kRowProducts, true);
  // The standard report has no registry stage, so its row is left alone.
  if (detailed) progress.Mark(kRowRegistry, false);
  return progress.Cancelled();
}

bool MarkRegistryDone(ReportProgress& progress) {
  progress.SetDetail(kStatusRegistry, CString());
  progress.Mark(kRowRegistry, true);
  return progress.Cancelled();
}

// Runs on the worker thread and appends to m_text, which Run returns once the worker has been
// joined.
const CString& CReportWorker::Generate() {
  FileVersions own = ReadFileVersions(CString(m_programPath.string()));
  const std::int64_t now = CurrentClock().UtcNow();
  // FILETIME holds the 64-bit time as two halves: 0x0000000200000005 gives a low part of 5 and a
  // high part of 2.
  const FILETIME utc{static_cast<DWORD>(now), static_cast<DWORD>(static_cast<std::uint64_t>(now) >> 32)};
  CString header;
  header.Format(u"Corvane Diagnostic Report (v%s): %s  (local)\r\n\r\n", SUCCEEDED(own.result) ? own.file : u"?",
                FormatFileTime(utc));
  m_text += header;
  m_text += SystemInformation();
  m_text += DriveSpace();

  ReportProgress& progress = Progress();
  bool cancelled = false;
  // Each stage ends with the dialog's cancel flag read afresh.
  const auto stage = [&](auto&& work) {
    work();
    // A flag set by the section itself ends the run without asking the dialog again; otherwise the
    // dialog is asked once more, which catches a cancel made after the section's last check.
    return !cancelled && !(cancelled = progress.Cancelled());
  };
  // The && chain fixes the order of the stages and skips all that follow the first cancelled one.
  // Text gathered up to then is kept, and a cancel seen after the last section still gives the
  // aborted end line.
  const bool complete =
      stage([&] {
        progress.Mark(kRowSystemInformation, true);
        progress.Mark(kRowSystemFiles, false);
      }) &&
      stage([&] { m_text += SystemDlls(cancelled); }) &&
      stage([&] {
        progress.SetDetail(kStatusSystemFiles, CString());
        progress.Mark(kRowSystemFiles, true);
        progress.Mark(kRowSharedComponents, false);
      }) &&
      stage([&] { m_text += SharedComponents(cancelled); }) &&
      stage([&] {
        progress.Mark(kRowSharedComponents, true);
        progress.SetDetail(kStatusSharedComponents, CString());
        progress.Mark(Detailed() ? kRowCommonFiles : kRowProducts, false);
      }) &&
      (!Detailed() || (stage([&] { m_text += CommonFiles(cancelled); }) && stage([&] {
                         progress.SetDetail(kStatusListedFile, CString());
                         progress.Mark(kRowCommonFiles, true);
                         progress.Mark(kRowProducts, false);
                       }))) &&
      stage([&] { m_text += Products(cancelled); }) && !(cancelled = MarkProductsDone(progress, Detailed())) &&
      (!Detailed() ||
       (stage([&] { m_text += RegistryDump(cancelled); }) && !(cancelled = MarkRegistryDone(progress))));
  m_text += complete ? u"\r\n[End of Report]\r\n" : u"\r\n[Report Aborted]\r\n";
  return m_text;
}

HRESULT CReportWorker::ThreadProc() {
  const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // S_FALSE, for a thread already initialised, counts as success too and needs its own
  // CoUninitialize. On failure nothing is generated and the text stays as it was.
  if (SUCCEEDED(result)) {
    Generate();
    CoUninitialize();
  }
  return result;
}

CString CReportWorker::Run(HWND owner, ReportKind kind) {
  m_kind = kind;
  auto dialog = std::make_unique<ReportProgressDialog>(kind == ReportKind::kDetailed);
  if (!dialog->LoadTemplate(m_programPath, kReportProgressDialog, 0)) return m_text;
  dialog->Create(owner ? CWnd::FromHandle(owner) : nullptr);
  CentreOverOwner(*dialog, owner);
  if (owner) ::EnableWindow(owner, FALSE);

  ReportProgress* const before = m_progress;
  // Set before the thread starts, since Generate takes its progress target from here, and put back
  // only after the join, because the dialog lives no longer than this call.
  m_progress = dialog.get();
  Thread worker = m_startThread ? m_startThread([this] { ThreadProc(); }) : StartThread([this] { ThreadProc(); });
  bool quit = false;
  WPARAM quitCode = 0;
  if (worker.Handle()) {
    const void* handles[] = {worker.Handle()};
    for (;;) {
      const DWORD woke = ::MsgWaitForMultipleObjects(1, handles, FALSE, INFINITE, QS_ALLINPUT);
      // Any wake-up other than waiting input ends the loop, normally the worker's handle being
      // signalled. Until then this thread must keep dispatching, because the worker's SetDetail
      // and Mark calls wait for the dialog to answer.
      if (woke != WAIT_OBJECT_0 + 1 && woke != kWaitAbandonedInput) break;
      MSG msg;
      bool quitNow = false;
      // The queue is emptied completely: the wait wakes for new input only, so a message left
      // behind could lie there until the next one arrives.
      while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) {
        if (msg.message == WM_QUIT) {
          quitNow = true;
          quitCode = msg.wParam;
          // WM_QUIT is held back with its code, and the messages behind it are still dispatched.
          continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
      }
      if (quitNow && !quit) {
        // The program is ending: the worker is told to stop, and the wait goes on until it has,
        // so that it never reaches a destroyed dialog.
        quit = true;
        HWND cancel = ::GetDlgItem(*dialog, IDCANCEL);
        // Takes the same path as a click on Cancel, through OnCommand to OnCancel. `quit` keeps a
        // further WM_QUIT from sending it again.
        if (cancel) ::SendMessage(*dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), reinterpret_cast<LPARAM>(cancel));
      }
    }
      worker.Join();
  } else {
    m_text = u"Failed to create worker thread\r\n";
    m_text += GetErrorText(HRESULT_FROM_WIN32(GetLastError()));
  }
  m_progress = before;

  ::Sleep(1000);
  // The owner is enabled before the dialog is destroyed; otherwise Windows would activate some
  // other window, as a disabled one cannot take the focus.
  if (owner) ::EnableWindow(owner, TRUE);
  dialog->DestroyWindow();
  // Posted last, so that the caller's message loop receives the WM_QUIT taken out above.
  if (quit) ::PostQuitMessage(static_cast<int>(quitCode));
  return m_text;
}

}  // namespace marvek::healthlog
