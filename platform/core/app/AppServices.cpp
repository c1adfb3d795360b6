#include "platform/core/app/AppServices.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include "platform/core/lang/LanguageFile.h"

namespace marvek {

int EscapeResult(unsigned type) {
  switch (type & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_OKCANCEL: return IDCANCEL;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL: return IDNO;
    case MB_YESNO: return IDNO;
    case MB_RETRYCANCEL: return IDCANCEL;
    default: return 0;
  }
}

AppServices::~AppServices() = default;

namespace {

// The backend before the toolkit is up: boxes go to standard error and are answered as their
// Esc key would answer them, so that nothing is ever confirmed without an operator.
class QuietAppServices final : public AppServices {
 public:
  int ShowMessage(const MessageRequest& request) override {
    std::fprintf(stderr, "Marvek: %s\n", request.text.ToUtf8().c_str());
    return EscapeResult(request.type);
  }
  void PlayNotifySound(int) override {}
  void SetWaitCursor(bool) override {}
  int OpenWaitDialog(const CString&, const CString&, bool, int, int) override { return ++m_dialogs; }
  void SetWaitProgress(int, int) override {}
  void CloseWaitDialog(int) override {}
  void ShowLoadStatus(const CString&, const CString&) override {}
  void CloseLoadStatus() override {}

 private:
  int m_dialogs = 0;
};

QuietAppServices& Quiet() {
  static QuietAppServices quiet;
  return quiet;
}

std::atomic<AppServices*> g_services{nullptr};

std::atomic<long> g_uiThread{0};  // 0: the process's main thread

long CurrentThreadId() { return static_cast<long>(::syscall(SYS_gettid)); }

std::mutex g_waitMutex;
int g_waitCount = 0;

// The load status belongs to the user-interface thread and takes no lock.
int g_loadStatusDepth = 0;
bool g_loadStatusSuppressed = false;
CString g_loadStatusMain;  // the main text of the open window

}  // namespace

AppServices& Services() {
  AppServices* services = g_services.load();
  return services ? *services : Quiet();
}

AppServices* SetAppServices(AppServices* services) { return g_services.exchange(services); }

void MarkUiThread() { g_uiThread = CurrentThreadId(); }

bool OnUiThread() {
  const long ui = g_uiThread.load();
  return CurrentThreadId() == (ui != 0 ? ui : static_cast<long>(::getpid()));
}

void DoWaitCursor(int n) {
  bool wait = false;
  {
    std::lock_guard lock(g_waitMutex);
    if (n == 0) n = 1;
    g_waitCount += n;
    if (n > 0 && g_waitCount > 0) {
      wait = true;
    } else {
      g_waitCount = 0;
    }
  }
  Services().SetWaitCursor(wait);
}

int WaitCursorCount() {
  std::lock_guard lock(g_waitMutex);
  return g_waitCount;
}

void SetLoadStatusSuppressed(bool suppressed) { g_loadStatusSuppressed = suppressed; }

}  // namespace marvek

using marvek::MessageRequest;
using marvek::Services;

namespace {

int RunMessage(CString text, CString title, unsigned type, const CString& yesLabel, const CString& noLabel) {
  MessageRequest request;
  request.text = std::move(text);
  request.title = std::move(title);
  request.type = type;
  request.yesLabel = yesLabel;
  request.noLabel = noLabel;
  return Services().ShowMessage(request);
}

}  // namespace

inline namespace marvek_platform {

int ShowMessage(const char16_t* text, unsigned type, const CString& yesLabel, const CString& noLabel) {
  return RunMessage(CString(text), {}, type, yesLabel, noLabel);
}

int ShowMessageById(int textId, unsigned type, const CString& yesLabel, const CString& noLabel) {
  return RunMessage(marvek::LoadResText(static_cast<std::uint32_t>(textId)), {}, type, yesLabel, noLabel);
}

int ShowMessageByIds(int textId, int titleId, unsigned type, const CString& yesLabel, const CString& noLabel,
                     const char16_t*) {
  return RunMessage(marvek::LoadResText(static_cast<std::uint32_t>(textId)),
                    marvek::LoadResText(static_cast<std::uint32_t>(titleId)), type, yesLabel, noLabel);
}

void PlayNotifySound(int type) { Services().PlayNotifySound(type); }

void BeginLoadStatus(const CString& mainText, int detailId) {
  if (marvek::g_loadStatusSuppressed) return;
  ++marvek::g_loadStatusDepth;
  const CString detail = detailId != 0 ? CString(marvek::LoadResText(static_cast<std::uint32_t>(detailId))) : CString();
  marvek::g_loadStatusMain = mainText;
  Services().ShowLoadStatus(mainText, detail);
}

void SetLoadStatusDetail(const CString& detailText) {
  if (marvek::g_loadStatusSuppressed || marvek::g_loadStatusDepth == 0) return;
  Services().ShowLoadStatus(marvek::g_loadStatusMain, detailText);
}

void BeginLoadStatus(const CString& mainText) { BeginLoadStatus(mainText, 0); }

void EndLoadStatus() {
  if (marvek::g_loadStatusSuppressed || marvek::g_loadStatusDepth == 0) return;
  if (--marvek::g_loadStatusDepth == 0) {
    marvek::g_loadStatusMain.Empty();
    Services().CloseLoadStatus();
  }
}

}  // inline namespace marvek_platform

namespace {

constexpr std::uint32_t kWaitDialogTitle = 13000;

}  // namespace

inline namespace marvek_platform {

CWaitDialog::CWaitDialog(const CString& message, bool showProgress, int minimum, int maximum) {
  if (!marvek::OnUiThread()) {
    marvek::DoWaitCursor(1);
    return;
  }
  {
    std::lock_guard lock(marvek::g_waitMutex);
    if (marvek::g_waitCount > 0) --marvek::g_waitCount;
  }
  m_dialog = Services().OpenWaitDialog(marvek::LoadResText(kWaitDialogTitle), message, showProgress, minimum, maximum);
  marvek::DoWaitCursor(1);
}

CWaitDialog::CWaitDialog(const char16_t* message, bool showProgress, int maximum)
    : CWaitDialog(CString(message), showProgress, 0, maximum) {}

CWaitDialog::~CWaitDialog() {
  if (m_dialog != 0) Services().CloseWaitDialog(m_dialog);
  marvek::DoWaitCursor(-1);
}

void CWaitDialog::SetProgress(int position) {
  if (m_dialog != 0) Services().SetWaitProgress(m_dialog, position);
}

}  // inline namespace marvek_platform
