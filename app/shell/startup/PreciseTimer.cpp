#include "app/shell/startup/PreciseTimer.h"

#include <atomic>

#include "app/foundation/util/AppBasics.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WinUser.h"

namespace {
// Counts the starts of every precise timer of the process.
std::atomic<unsigned> g_generation{0};
}  // namespace

struct CPreciseTimer::Worker {
  Worker(HWND window, unsigned generation) : window(window), generation(generation) {}

  void Run() {
    const UINT checker = QueueCheckerMessage();
    DWORD spent = 0;
    for (;;) {
      const DWORD wait = kIntervalMs > spent ? kIntervalMs - spent : 0;
      if (stop.Wait(wait) != WAIT_TIMEOUT || !::IsWindow(window)) break;
      const std::uint32_t before = GetTickCountSafe();
      ::SendMessage(window, checker, 0, 0);
      if (stopped.load()) break;
      ::SendMessage(window, kTickMessage, generation, 0);
      spent = GetTickCountSafe() - before;
    }
  }

  HWND window;
  unsigned generation;
  marvek::Event stop{marvek::EventReset::Auto};
  std::atomic<bool> stopped{false};  // the stop as the worker reads it between its sends
  marvek::Thread thread;
};

CPreciseTimer::CPreciseTimer() = default;

CPreciseTimer::~CPreciseTimer() {
  Stop();
  // A worker may be inside a send to this thread's window: serve sends until each has ended.
  for (const auto& worker : m_workers) {
    const HANDLE ended = worker->thread.Handle();
    while (ended && !marvek::IsSignaled(ended)) {
      const void* handles[] = {ended};
      MsgWaitForMultipleObjects(1, handles, FALSE, INFINITE, QS_SENDMESSAGE);
      MSG msg;
      ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }
    worker->thread.Join();
  }
}

UINT CPreciseTimer::QueueCheckerMessage() {
  static const UINT message = RegisterWindowMessage(u"HDW Precise Timer Queue Checker");
  return message;
}

unsigned CPreciseTimer::Start(CWnd* owner) { return Start(owner ? owner->GetSafeHwnd() : nullptr); }

unsigned CPreciseTimer::Start(HWND owner) {
  if (m_running) return m_generation;
  if (!owner) return 0;
  // Workers that have ended are joined now.
  std::erase_if(m_workers, [](const std::shared_ptr<Worker>& worker) {
    if (!marvek::IsSignaled(worker->thread.Handle())) return false;
    worker->thread.Join();
    return true;
  });
  m_generation = ++g_generation;
  m_window = owner;
  auto worker = std::make_shared<Worker>(owner, m_generation);
  Worker* raw = worker.get();
  worker->thread = marvek::Thread("precise timer", [raw] { raw->Run(); });
  m_current = worker;
  m_workers.push_back(std::move(worker));
  m_running = true;
  return m_generation;
}

void CPreciseTimer::Stop() {
  if (!m_current || !m_running) return;
  m_current->stopped.store(true);
  m_current->stop.Set();
  m_current.reset();
  m_running = false;
}
