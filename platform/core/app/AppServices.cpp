#include "platform/core/app/AppServices.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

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

std::string ToUtf8(const std::u16string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

// The backend before the toolkit is up: boxes go to standard error and are answered as their
// Esc key would answer them, so that nothing is ever confirmed without an operator.
class QuietAppServices final : public AppServices {
 public:
  int ShowMessage(const MessageRequest& request) override {
    std::fprintf(stderr, "Marvek: %s\n", ToUtf8(request.text).c_str());
    return EscapeResult(request.type);
  }
  void PlayNotifySound(int) override {}
  void SetWaitCursor(bool) override {}
  int OpenWaitDialog(const std::u16string&, const std::u16string&, bool, int, int) override { return ++m_dialogs; }
  void SetWaitProgress(int, int) override {}
  void CloseWaitDialog(int) override {}
  void ShowLoadStatus(const std::u16string&, const std::u16string&) override {}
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

int RunMessage(std::u16string text, std::u16string title, unsigned type, std::u16string_view yesLabel,
               std::u16string_view noLabel) {
  MessageRequest request;
  request.text = std::move(text);
  request.title = std::move(title);
  request.type = type;
  request.yesLabel = std::u16string(yesLabel);
  request.noLabel = std::u16string(noLabel);
  return Services().ShowMessage(request);
}

}  // namespace

int ShowMessage(std::u16string_view text, unsigned type, std::u16string_view yesLabel, std::u16string_view noLabel) {
  return RunMessage(std::u16string(text), {}, type, yesLabel, noLabel);
}

int ShowMessageById(int textId, unsigned type, std::u16string_view yesLabel, std::u16string_view noLabel) {
  return RunMessage(marvek::LoadResText(static_cast<std::uint32_t>(textId)), {}, type, yesLabel, noLabel);
}

int ShowMessageByIds(int textId, int titleId, unsigned type, std::u16string_view yesLabel,
                     std::u16string_view noLabel) {
  return RunMessage(marvek::LoadResText(static_cast<std::uint32_t>(textId)),
                    marvek::LoadResText(static_cast<std::uint32_t>(titleId)), type, yesLabel, noLabel);
}

void PlayNotifySound(int type) { Services().PlayNotifySound(type); }

void BeginLoadStatus(std::u16string_view mainText, int detailId) {
  if (marvek::g_loadStatusSuppressed) return;
  ++marvek::g_loadStatusDepth;
  const std::u16string detail = detailId != 0 ? marvek::LoadResText(static_cast<std::uint32_t>(detailId)) : std::u16string();
  Services().ShowLoadStatus(std::u16string(mainText), detail);
}

void BeginLoadStatus(std::u16string_view mainText) { BeginLoadStatus(mainText, 0); }

void EndLoadStatus() {
  if (marvek::g_loadStatusSuppressed || marvek::g_loadStatusDepth == 0) return;
  if (--marvek::g_loadStatusDepth == 0) Services().CloseLoadStatus();
}

namespace {

constexpr std::uint32_t kWaitDialogTitle = 13000;

}  // namespace

CWaitDialog::CWaitDialog(std::u16string_view message, bool showProgress, int minimum, int maximum) {
  if (!marvek::OnUiThread()) {
    marvek::DoWaitCursor(1);
    return;
  }
  {
    std::lock_guard lock(marvek::g_waitMutex);
    if (marvek::g_waitCount > 0) --marvek::g_waitCount;
  }
  m_dialog = Services().OpenWaitDialog(marvek::LoadResText(kWaitDialogTitle), std::u16string(message), showProgress,
                                       minimum, maximum);
  marvek::DoWaitCursor(1);
}

CWaitDialog::CWaitDialog(const char16_t* message, bool showProgress, int maximum)
    : CWaitDialog(std::u16string_view(message ? message : u""), showProgress, 0, maximum) {}

CWaitDialog::~CWaitDialog() {
  if (m_dialog != 0) Services().CloseWaitDialog(m_dialog);
  marvek::DoWaitCursor(-1);
}

void CWaitDialog::SetProgress(int position) {
  if (m_dialog != 0) Services().SetWaitProgress(m_dialog, position);
}
