// Message queues, sending across threads, timers, message and modal loops, the pre-translate
// chain and input.

#include <algorithm>
#include <map>

#include "platform/core/Clock.h"
#include "platform/core/Thread.h"
#include "platform/ui/Display.h"
#include "platform/ui/KernelState.h"
#include "platform/ui/MenuBarFrame.h"
#include "platform/ui/UiKernel.h"

namespace marvek::ui::detail {

namespace {
using Lock = std::lock_guard<std::recursive_mutex>;
thread_local std::shared_ptr<ThreadQueue> t_queue;
thread_local int t_inSentHandler = 0;
}  // namespace

namespace {
// When a thread with a queue ends, its queue goes: messages sent to its windows fail at once
// (0) instead of waiting for a thread that will never read them, and posting to them fails.
struct QueueGuard {
  DWORD threadId = 0;
  ~QueueGuard() {
    if (!threadId) return;
    std::vector<std::shared_ptr<SentMessage>> orphans;
    {
      Lock lock(K().mutex);
      auto it = K().queues.find(threadId);
      if (it == K().queues.end()) return;
      orphans.assign(it->second->sent.begin(), it->second->sent.end());
      it->second->sent.clear();
      K().queues.erase(it);
      for (auto& m : orphans) {
        m->dropped = true;
        m->done = true;
      }
    }
    for (auto& m : orphans) m->doneEvent.Set();
  }
};
thread_local QueueGuard t_guard;
}  // namespace

ThreadQueue& CurrentQueue() {
  if (!t_queue) {
    Lock lock(K().mutex);
    DWORD id = GetCurrentThreadId();
    auto& slot = K().queues[id];
    if (!slot) {
      slot = std::make_shared<ThreadQueue>();
      slot->threadId = id;
    }
    t_queue = slot;
    t_guard.threadId = id;
  }
  return *t_queue;
}

std::shared_ptr<ThreadQueue> QueueOf(DWORD threadId) {
  Lock lock(K().mutex);
  auto it = K().queues.find(threadId);
  return it == K().queues.end() ? nullptr : it->second;
}

void WakeThread(DWORD threadId) {
  if (auto q = QueueOf(threadId)) q->wake.Set();
}

}  // namespace marvek::ui::detail

using namespace marvek::ui::detail;
using marvek::ui::CurrentDisplay;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

bool InFilter(UINT message, UINT min, UINT max) {
  if (min == 0 && max == 0) return true;
  return message >= min && message <= max;
}

bool WindowMatches(HWND msgWindow, HWND filter) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return msgWindow == nullptr;
  return msgWindow == filter || IsChild(filter, msgWindow);
}

LONG g_lastTime = 0;

POINT CursorPos() {
  Lock lock(K().mutex);
  return K().cursorPos;
}

// Handles the sent messages waiting for the calling thread.
void HandleIncomingSent(ThreadQueue& q) {
  for (;;) {
    std::shared_ptr<SentMessage> m;
    {
      Lock lock(K().mutex);
      if (q.sent.empty()) return;
      m = q.sent.front();
      q.sent.pop_front();
    }
    ++t_inSentHandler;
    LRESULT r = CallProc(m->hwnd, m->message, m->wParam, m->lParam);
    --t_inSentHandler;
    Lock lock(K().mutex);
    m->result = r;
    m->done = true;
    m->doneEvent.Set();
  }
}

struct TakeResult {
  bool got = false;
  MSG msg{};
};

// Key messages update the thread's key state when they are read.
void NoteKeyRead(ThreadQueue& q, const MSG& m) {
  if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
    BYTE& s = q.keyState[m.wParam & 0xFF];
    if (!(s & 0x80)) s ^= 0x01;  // toggle state
    s |= 0x80;
  } else if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP) {
    q.keyState[m.wParam & 0xFF] &= static_cast<BYTE>(~0x80);
  }
}

// One message for GetMessage/PeekMessage, by priority: posted and input messages, quit, paint,
// timers. Sent messages are handled before.
TakeResult Take(ThreadQueue& q, HWND filter, UINT min, UINT max, bool remove) {
  TakeResult out;
  {
    Lock lock(K().mutex);
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
      if (!InFilter(it->message, min, max) || !WindowMatches(it->hwnd, filter)) continue;
      out.got = true;
      out.msg = *it;
      if (remove) {
        q.posted.erase(it);
        NoteKeyRead(q, out.msg);
      }
      return out;
    }
    if (q.quit && (filter == nullptr) && InFilter(WM_QUIT, min, max)) {
      out.got = true;
      out.msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, static_cast<DWORD>(GetTickCount()), CursorPos()};
      if (remove) q.quit = false;
      return out;
    }
  }
  HWND paint = nullptr;
  if (InFilter(WM_PAINT, min, max) && FindPaintWindow(q.threadId, filter, &paint)) {
    out.got = true;
    out.msg = MSG{paint, WM_PAINT, 0, 0, static_cast<DWORD>(GetTickCount()), CursorPos()};
    return out;
  }
  if (InFilter(WM_TIMER, min, max)) {
    Lock lock(K().mutex);
    std::uint64_t now = NowMs();
    TimerRec* best = nullptr;
    for (TimerRec& t : K().timers) {
      if (t.threadId != q.threadId || t.due > now || !WindowMatches(t.hwnd, filter)) continue;
      if (!best || t.due < best->due) best = &t;
    }
    if (best) {
      out.got = true;
      out.msg = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), static_cast<DWORD>(now), K().cursorPos};
      if (remove) best->due = now + std::max<UINT>(best->elapse, 1);
      return out;
    }
  }
  return out;
}

// Milliseconds until the thread's next timer runs out; INFINITE when none.
DWORD NextTimerWait(DWORD threadId) {
  Lock lock(K().mutex);
  std::uint64_t now = NowMs();
  std::uint64_t best = UINT64_MAX;
  for (const TimerRec& t : K().timers)
    if (t.threadId == threadId) best = std::min(best, t.due);
  if (best == UINT64_MAX) return INFINITE;
  if (best <= now) return 0;
  return static_cast<DWORD>(std::min<std::uint64_t>(best - now, INFINITE - 1));
}

bool HasInput(ThreadQueue& q) {
  Lock lock(K().mutex);
  return !q.posted.empty() || !q.sent.empty() || q.quit;
}

// Blocks the UI thread until something may have arrived or `timeoutMs` ran out.
void WaitForWork(ThreadQueue& q, DWORD timeoutMs) {
  if (marvek::ui::Display* d = CurrentDisplay()) {
    d->Present();
    d->WaitForInput(q.wake.Handle(), timeoutMs);
  } else {
    WaitForSingleObject(q.wake.Handle(), timeoutMs);
  }
}

std::map<int, marvek::ui::MessageHook>& Hooks() {
  static auto* hooks = new std::map<int, marvek::ui::MessageHook>();
  return *hooks;
}
int g_nextHook = 1;

}  // namespace

// ---- posting and sending ----

inline namespace marvek_platform {

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    std::vector<HWND> top;
    {
      Lock lock(K().mutex);
      top = K().topLevel;
    }
    for (HWND h : top) PostMessage(h, message, wParam, lParam);
    return TRUE;
  }
  if (!hwnd) return PostThreadMessage(GetCurrentThreadId(), message, wParam, lParam);
  std::shared_ptr<ThreadQueue> q;
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    if (!w) return FALSE;
    auto it = K().queues.find(w->threadId);
    if (it == K().queues.end()) return FALSE;
    q = it->second;
    q->posted.push_back(MSG{hwnd, message, wParam, lParam, static_cast<DWORD>(GetTickCount()), K().cursorPos});
  }
  q->wake.Set();
  return TRUE;
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<ThreadQueue> q;
  if (threadId == GetCurrentThreadId()) CurrentQueue();
  {
    Lock lock(K().mutex);
    auto it = K().queues.find(threadId);
    if (it == K().queues.end()) return FALSE;
    q = it->second;
    q->posted.push_back(MSG{nullptr, message, wParam, lParam, static_cast<DWORD>(GetTickCount()), K().cursorPos});
  }
  q->wake.Set();
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  ThreadQueue& q = CurrentQueue();
  {
    Lock lock(K().mutex);
    q.quit = true;
    q.quitCode = exitCode;
  }
  q.wake.Set();
  // A screen that opens again as soon as the script's end closed it shows here as quits posted
  // over and over.
  if (marvek::ui::Display* display = marvek::ui::CurrentDisplay()) display->script().NoteQuitPosted();
}

}  // inline namespace marvek_platform

namespace {

// Sends to a window of another thread and waits, handling messages sent to this thread
// meanwhile. False when the time-out ran out or the window went away.
bool SendAcross(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs, LRESULT* result) {
  auto m = std::make_shared<SentMessage>();
  m->hwnd = hwnd;
  m->message = message;
  m->wParam = wParam;
  m->lParam = lParam;
  m->senderThread = GetCurrentThreadId();
  std::shared_ptr<ThreadQueue> target;
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    if (!w) return false;
    auto it = K().queues.find(w->threadId);
    if (it == K().queues.end()) return false;
    target = it->second;
    target->sent.push_back(m);
  }
  target->wake.Set();
  ThreadQueue& own = CurrentQueue();
  const std::uint64_t start = NowMs();
  for (;;) {
    HandleIncomingSent(own);
    {
      Lock lock(K().mutex);
      if (m->done) {
        if (result) *result = m->result;
        return !m->dropped;
      }
      if (!Find(hwnd) || !K().queues.count(target->threadId)) {
        // The window or its thread went away before handling it: withdraw the message.
        auto& list = target->sent;
        list.erase(std::remove(list.begin(), list.end(), m), list.end());
        return false;
      }
    }
    DWORD wait = INFINITE;
    if (timeoutMs != INFINITE) {
      std::uint64_t elapsed = NowMs() - start;
      if (elapsed >= timeoutMs) {
        Lock lock(K().mutex);
        if (m->done) {
          if (result) *result = m->result;
          return true;
        }
        auto& list = target->sent;
        list.erase(std::remove(list.begin(), list.end(), m), list.end());
        return false;
      }
      wait = static_cast<DWORD>(timeoutMs - elapsed);
    }
    HANDLE handles[2] = {m->doneEvent.Handle(), own.wake.Handle()};
    // Wake at least now and then, in case the target window is destroyed while we wait.
    WaitForMultipleObjects(2, handles, FALSE, std::min<DWORD>(wait, 50));
  }
}

}  // namespace

inline namespace marvek_platform {

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD thread;
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    if (!w) return 0;
    thread = w->threadId;
  }
  if (thread == GetCurrentThreadId()) return CallProc(hwnd, message, wParam, lParam);
  LRESULT r = 0;
  SendAcross(hwnd, message, wParam, lParam, INFINITE, &r);
  return r;
}

LRESULT SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT, UINT timeoutMs,
                           DWORD_PTR* result) {
  DWORD thread;
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    if (!w) return 0;
    thread = w->threadId;
  }
  LRESULT r = 0;
  if (thread == GetCurrentThreadId()) {
    r = CallProc(hwnd, message, wParam, lParam);
  } else if (!SendAcross(hwnd, message, wParam, lParam, timeoutMs, &r)) {
    return 0;
  }
  if (result) *result = static_cast<DWORD_PTR>(r);
  return 1;
}

BOOL SendNotifyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD thread;
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    if (!w) return FALSE;
    thread = w->threadId;
  }
  if (thread == GetCurrentThreadId()) {
    CallProc(hwnd, message, wParam, lParam);
    return TRUE;
  }
  auto m = std::make_shared<SentMessage>();
  m->hwnd = hwnd;
  m->message = message;
  m->wParam = wParam;
  m->lParam = lParam;
  m->notify = true;
  auto q = QueueOf(thread);
  if (!q) return FALSE;
  {
    Lock lock(K().mutex);
    q->sent.push_back(m);
  }
  q->wake.Set();
  return TRUE;
}

BOOL InSendMessage() { return t_inSentHandler > 0; }

// ---- reading the queue ----

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT min, UINT max, UINT removeFlags) {
  ThreadQueue& q = CurrentQueue();
  HandleIncomingSent(q);
  ServeWaitSources();
  TakeResult r = Take(q, hwnd, min, max, (removeFlags & PM_REMOVE) != 0);
  if (!r.got) return FALSE;
  if (msg) *msg = r.msg;
  if (removeFlags & PM_REMOVE) {
    q.last = r.msg;
    g_lastTime = static_cast<LONG>(r.msg.time);
  }
  return TRUE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT min, UINT max) {
  ThreadQueue& q = CurrentQueue();
  for (;;) {
    HandleIncomingSent(q);
    ServeWaitSources();
    TakeResult r = Take(q, hwnd, min, max, true);
    if (r.got) {
      if (msg) *msg = r.msg;
      q.last = r.msg;
      g_lastTime = static_cast<LONG>(r.msg.time);
      return r.msg.message == WM_QUIT ? FALSE : TRUE;
    }
    WaitForWork(q, NextTimerWait(q.threadId));
  }
}

BOOL WaitMessage() {
  ThreadQueue& q = CurrentQueue();
  HandleIncomingSent(q);
  ServeWaitSources();
  if (HasInput(q)) return TRUE;
  WaitForWork(q, NextTimerWait(q.threadId));
  return TRUE;
}

DWORD GetQueueStatus(UINT flags) {
  ThreadQueue& q = CurrentQueue();
  DWORD status = 0;
  {
    Lock lock(K().mutex);
    for (const MSG& m : q.posted) {
      if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) status |= QS_KEY;
      else if (m.message == WM_MOUSEMOVE) status |= QS_MOUSEMOVE;
      else if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) status |= QS_MOUSEBUTTON;
      else status |= QS_POSTMESSAGE;
    }
    if (!q.sent.empty()) status |= QS_SENDMESSAGE;
  }
  HWND paint;
  if (FindPaintWindow(q.threadId, nullptr, &paint)) status |= QS_PAINT;
  if (NextTimerWait(q.threadId) == 0) status |= QS_TIMER;
  status &= flags;
  return (status << 16) | status;
}

LONG GetMessageTime() { return g_lastTime; }

DWORD GetMessagePos() {
  POINT p = CurrentQueue().last.pt;
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

DWORD MsgWaitForMultipleObjects(DWORD count, const void* const* handles, BOOL waitAll, DWORD timeoutMs, DWORD wakeMask) {
  ThreadQueue& q = CurrentQueue();
  const std::uint64_t start = NowMs();
  for (;;) {
    if (GetQueueStatus(wakeMask) & 0xFFFF) return WAIT_OBJECT_0 + count;
    std::vector<HANDLE> all(count);
    for (DWORD i = 0; i < count; ++i) all[i] = const_cast<HANDLE>(handles[i]);
    DWORD wait = timeoutMs;
    if (timeoutMs != INFINITE) {
      std::uint64_t elapsed = NowMs() - start;
      if (elapsed >= timeoutMs) return WAIT_TIMEOUT;
      wait = static_cast<DWORD>(timeoutMs - elapsed);
    }
    if (wakeMask & QS_TIMER) wait = std::min(wait, NextTimerWait(q.threadId));
    if (count == 0) {
      WaitForWork(q, wait);
      continue;
    }
    all.push_back(q.wake.Handle());
    DWORD r;
    if (waitAll) {
      r = WaitForMultipleObjects(count, all.data(), TRUE, std::min<DWORD>(wait, 10));
      if (r == WAIT_TIMEOUT) continue;
      return r;
    }
    r = WaitForMultipleObjects(count + 1, all.data(), FALSE, wait);
    if (r == WAIT_FAILED) return r;
    if (r < WAIT_OBJECT_0 + count) return r;
  }
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN) return FALSE;
  bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  char16_t ch = marvek::ui::CharFromVirtualKey(static_cast<UINT>(msg->wParam), shift);
  if (!ch) return FALSE;
  // A keyboard whose text comes on its own types no printable character by its keys, nor any
  // with Ctrl and Alt held (its text input gives what the keyboard's layout types then).
  if ((msg->lParam & marvek::ui::detail::kKeyWithoutText) && ((!control && ch >= 0x20) || GetKeyState(VK_MENU) < 0))
    return FALSE;
  if (control && ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - u'a' + 1);
  else if (control && ch >= u'A' && ch <= u'Z') ch = static_cast<char16_t>(ch - u'A' + 1);
  ThreadQueue& q = CurrentQueue();
  {
    Lock lock(K().mutex);
    // The character goes right after the key, before anything posted later.
    q.posted.push_front(MSG{msg->hwnd, WM_CHAR, ch, msg->lParam, msg->time, msg->pt});
  }
  return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(GetTickCount()));
    return 0;
  }
  if (!msg->hwnd || !IsWindow(msg->hwnd)) return 0;
  if (msg->message == WM_PAINT) {
    LRESULT r = CallProc(msg->hwnd, WM_PAINT, 0, 0);
    // A window that painted nothing would otherwise be asked again at once.
    Lock lock(K().mutex);
    if (WindowRec* w = Find(msg->hwnd)) {
      w->ncDirty = false;
      w->internalPaint = false;
    }
    return r;
  }
  // Before the pointer's move or press reaches a window that does not hold the capture, the
  // window may set the cursor (WM_SETCURSOR with the part under the pointer).
  if ((msg->message == WM_MOUSEMOVE || msg->message == WM_LBUTTONDOWN || msg->message == WM_RBUTTONDOWN) &&
      !GetCapture()) {
    const LRESULT hit = SendMessage(msg->hwnd, WM_NCHITTEST, 0, MAKELPARAM(msg->pt.x, msg->pt.y));
    SendMessage(msg->hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(msg->hwnd),
                MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(msg->message)));
    if (!IsWindow(msg->hwnd)) return 0;
  }
  return CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

UINT RegisterWindowMessage(LPCWSTR name) {
  if (!name || !name[0]) return 0;
  std::u16string key;
  for (const char16_t* p = name; *p; ++p) key += (*p >= u'a' && *p <= u'z') ? char16_t(*p - 32) : *p;
  Lock lock(K().mutex);
  auto& map = K().registeredMessages;
  auto it = map.find(key);
  if (it != map.end()) return it->second;
  UINT id = static_cast<UINT>(0xC000 + map.size());
  if (id > 0xFFFF) return 0;
  map[key] = id;
  return id;
}

// ---- timers ----

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  Lock lock(K().mutex);
  DWORD thread = GetCurrentThreadId();
  if (hwnd) {
    WindowRec* w = Find(hwnd);
    if (!w) return 0;
    thread = w->threadId;
  }
  CurrentQueue();
  auto& timers = K().timers;
  if (hwnd) {
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const TimerRec& t) { return t.hwnd == hwnd && t.id == id; }),
                 timers.end());
  } else {
    if (id == 0 || std::none_of(timers.begin(), timers.end(), [&](const TimerRec& t) { return !t.hwnd && t.id == id; }))
      id = ++K().nextThreadTimerId;
    else
      timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const TimerRec& t) { return !t.hwnd && t.id == id; }),
                   timers.end());
  }
  TimerRec t;
  t.hwnd = hwnd;
  t.id = id;
  t.elapse = std::max<UINT>(elapseMs, 1);
  t.proc = proc;
  t.due = NowMs() + t.elapse;
  t.threadId = thread;
  timers.push_back(t);
  WakeThread(thread);  // a waiting thread recomputes its time-out
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  Lock lock(K().mutex);
  auto& timers = K().timers;
  auto before = timers.size();
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const TimerRec& t) { return t.hwnd == hwnd && t.id == id; }),
               timers.end());
  return timers.size() != before ? TRUE : FALSE;
}

// ---- dialogs ----

BOOL EndDialog(HWND hwnd, INT_PTR result) {
  DWORD thread;
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    if (!w) return FALSE;
    w->modalState = 2;
    w->modalResult = result;
    thread = w->threadId;
  }
  // Wakes the loop, which checks its window after each message.
  PostThreadMessage(thread, WM_NULL, 0, 0);
  return TRUE;
}

// ---- input state ----

SHORT GetKeyState(int virtualKey) {
  ThreadQueue& q = CurrentQueue();
  Lock lock(K().mutex);
  auto state = [&](int vk) { return q.keyState[vk & 0xFF]; };
  BYTE s = state(virtualKey);
  if (virtualKey == static_cast<int>(VK_SHIFT)) s |= state(VK_LSHIFT) | state(VK_RSHIFT);
  if (virtualKey == static_cast<int>(VK_CONTROL)) s |= state(VK_LCONTROL) | state(VK_RCONTROL);
  return static_cast<SHORT>(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

BOOL GetKeyboardState(BYTE* state) {
  if (!state) return FALSE;
  ThreadQueue& q = CurrentQueue();
  Lock lock(K().mutex);
  std::copy(std::begin(q.keyState), std::end(q.keyState), state);
  return TRUE;
}

BOOL SetKeyboardState(const BYTE* state) {
  if (!state) return FALSE;
  ThreadQueue& q = CurrentQueue();
  Lock lock(K().mutex);
  std::copy(state, state + 256, std::begin(q.keyState));
  return TRUE;
}

SHORT GetAsyncKeyState(int virtualKey) {
  Lock lock(K().mutex);
  BYTE& s = K().asyncKeys[virtualKey & 0xFF];
  SHORT r = static_cast<SHORT>(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
  s &= static_cast<BYTE>(~0x01);
  return r;
}

BOOL GetCursorPos(POINT* p) {
  if (!p) return FALSE;
  *p = CursorPos();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  Lock lock(K().mutex);
  K().cursorPos = POINT{x, y};
  return TRUE;
}

HCURSOR LoadCursor(HINSTANCE, LPCWSTR name) {
  auto id = reinterpret_cast<std::uintptr_t>(name);
  if (id < 32512 || id > 32700) return nullptr;
  return reinterpret_cast<HCURSOR>(id);
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old;
  {
    Lock lock(K().mutex);
    old = K().cursor;
    K().cursor = cursor;
  }
  if (old != cursor)
    if (auto* d = CurrentDisplay()) d->CursorChanged(cursor);
  return old;
}

HCURSOR GetCursor() {
  Lock lock(K().mutex);
  return K().cursor;
}

UINT GetDoubleClickTime() { return 500; }

void MessageBeep(UINT type) {
  std::function<void(UINT)> observer;
  {
    Lock lock(K().mutex);
    observer = K().beepObserver;
  }
  if (observer) observer(type);
}

}  // inline namespace marvek_platform

namespace marvek::ui {

std::function<void(UINT)> SetBeepObserver(std::function<void(UINT)> observer) {
  Lock lock(K().mutex);
  std::swap(K().beepObserver, observer);
  return observer;
}

// ---- pre-translate chain and loops ----

int AddMessageHook(MessageHook hook) {
  Lock lock(K().mutex);
  int id = g_nextHook++;
  Hooks()[id] = std::move(hook);
  return id;
}

void RemoveMessageHook(int id) {
  Lock lock(K().mutex);
  Hooks().erase(id);
}

bool PreTranslate(MSG& msg) {
  std::vector<MessageHook> hooks;
  {
    Lock lock(K().mutex);
    for (auto& [id, h] : Hooks()) hooks.push_back(h);
  }
  for (auto& h : hooks)
    if (h(msg)) return true;
  for (HWND h = msg.hwnd; h;) {
    if (CWndPreTranslate(h, msg)) return true;
    Lock lock(K().mutex);
    WindowRec* w = Find(h);
    if (!w || !(w->style & WS_CHILD)) break;
    h = w->parent;
  }
  // What nothing else took of Alt and F10 goes to the menu bar, as default processing would.
  return detail::TranslateMenuBarKey(msg);
}

namespace {
void HandleMessage(MSG& msg) {
  if (!PreTranslate(msg)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

bool IsIdleMessage(const MSG& msg) {
  // Mouse moves to the same place and paint/timer messages do not restart idle processing.
  return msg.message != WM_PAINT && msg.message != WM_TIMER && msg.message != WM_NULL;
}
}  // namespace

bool PumpMessage() {
  MSG msg;
  if (!GetMessage(&msg, nullptr, 0, 0)) return false;
  HandleMessage(msg);
  return true;
}

std::size_t PumpPending() {
  std::size_t count = 0;
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    HandleMessage(msg);
    if (++count > 100000) break;  // a window that never validates; stop rather than spin
  }
  if (auto* d = CurrentDisplay()) d->Present();
  return count;
}

int RunMessageLoop(const IdleHandler& onIdle) {
  long idleCount = 0;
  bool idle = true;
  for (;;) {
    while (idle && onIdle && !PeekMessage(nullptr, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!onIdle(idleCount++)) idle = false;
    }
    do {
      MSG msg;
      if (!GetMessage(&msg, nullptr, 0, 0)) return static_cast<int>(msg.wParam);
      HandleMessage(msg);
      if (IsIdleMessage(msg)) {
        idle = true;
        idleCount = 0;
      }
    } while (PeekMessage(nullptr, nullptr, 0, 0, PM_NOREMOVE));
  }
}

void BeginModal(HWND hwnd) {
  Lock lock(K().mutex);
  if (WindowRec* w = Find(hwnd); w && w->modalState == 0) w->modalState = 1;
}

bool IsModalLoopRunning(HWND hwnd) {
  Lock lock(K().mutex);
  WindowRec* w = Find(hwnd);
  return w && w->modalState == 1;
}

int ModalLoopDepth() { return CurrentQueue().modalDepth; }

bool IsQuitPosted() {
  ThreadQueue& q = CurrentQueue();
  Lock lock(K().mutex);
  return q.quit;
}

namespace {
thread_local IdleHandler t_modalLoopIdle;
}  // namespace

IdleHandler SetModalLoopIdleHandler(IdleHandler handler) {
  IdleHandler previous = std::move(t_modalLoopIdle);
  t_modalLoopIdle = std::move(handler);
  return previous;
}

INT_PTR RunModalLoop(HWND hwnd) {
  BeginModal(hwnd);
  ThreadQueue& q = CurrentQueue();
  ++q.modalDepth;
  auto state = [&](INT_PTR* result) {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    if (!w) {
      *result = -1;
      return false;
    }
    if (w->modalState == 2) {
      *result = w->modalResult;
      return false;
    }
    return true;
  };
  INT_PTR result = -1;
  long idleCount = 0, appIdleCount = 0;
  bool idle = true, appIdle = true;
  while (state(&result)) {
    while ((idle || appIdle) && !PeekMessage(nullptr, nullptr, 0, 0, PM_NOREMOVE)) {
      if (idle && (!IsWindow(hwnd) || !SendMessage(hwnd, WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++))) idle = false;
      if (!state(&result)) break;
      if (appIdle) {
        const IdleHandler handler = t_modalLoopIdle;  // a copy: the handler may replace itself
        if (!handler || !handler(appIdleCount++)) appIdle = false;
      }
      if (!state(&result)) break;
    }
    if (!state(&result)) break;
    MSG msg;
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      result = -1;
      break;
    }
    HandleMessage(msg);
    if (IsIdleMessage(msg)) {
      idle = appIdle = true;
      idleCount = appIdleCount = 0;
    }
  }
  {
    Lock lock(K().mutex);
    if (WindowRec* w = Find(hwnd)) w->modalState = 0;
  }
  --q.modalDepth;
  return result;
}

INT_PTR DoModalWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return -1;
  HWND owner = GetWindow(hwnd, GW_OWNER);
  bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  BeginModal(hwnd);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  INT_PTR result = -1;
  if (!IsWindow(hwnd)) {
    result = -1;
  } else {
    bool endedEarly = false;
    {
      Lock lock(K().mutex);
      WindowRec* w = Find(hwnd);
      endedEarly = w && w->modalState == 2;
    }
    if (!endedEarly) {
      ShowWindow(hwnd, SW_SHOW);
      SetActiveWindow(hwnd);
    }
    result = RunModalLoop(hwnd);
  }
  if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(hwnd)) {
    bool wasActive = GetActiveWindow() == hwnd;
    if (wasActive && owner && IsWindow(owner)) SetActiveWindow(owner);
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return result;
}

// ---- input injection ----

char16_t CharFromVirtualKey(UINT vk, bool shift) {
  if (vk >= 'A' && vk <= 'Z') return shift ? static_cast<char16_t>(vk) : static_cast<char16_t>(vk + 32);
  if (vk >= '0' && vk <= '9') {
    if (!shift) return static_cast<char16_t>(vk);
    static const char16_t shifted[] = u")!@#$%^&*(";
    return shifted[vk - '0'];
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<char16_t>(u'0' + (vk - VK_NUMPAD0));
  switch (vk) {
    case VK_SPACE: return u' ';
    case VK_RETURN: return u'\r';
    case VK_ESCAPE: return 0x1B;
    case VK_BACK: return 0x08;
    case VK_TAB: return u'\t';
    case VK_DECIMAL: return u'.';
    case VK_OEM_PERIOD: return shift ? u'>' : u'.';
    case VK_OEM_COMMA: return shift ? u'<' : u',';
    case VK_SUBTRACT: return u'-';
    case VK_OEM_MINUS: return shift ? u'_' : u'-';
    case VK_ADD: return u'+';
    case VK_OEM_PLUS: return shift ? u'+' : u'=';
    case VK_MULTIPLY: return u'*';
    case VK_DIVIDE: return u'/';
    default: return 0;
  }
}

namespace {

HWND KeyTarget() {
  HWND focus = GetFocus();
  return focus ? focus : GetActiveWindow();
}

void PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<ThreadQueue> q;
  {
    Lock lock(K().mutex);
    WindowRec* w = Find(hwnd);
    if (!w) return;
    q = QueueOf(w->threadId);
    if (!q) return;
    q->posted.push_back(MSG{hwnd, message, wParam, lParam, static_cast<DWORD>(GetTickCount()), K().cursorPos});
  }
  q->wake.Set();
}

WPARAM MouseKeyFlags() {
  Lock lock(K().mutex);
  WPARAM f = 0;
  if (K().asyncKeys[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
  if (K().asyncKeys[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
  if (K().asyncKeys[VK_SHIFT] & 0x80) f |= MK_SHIFT;
  if (K().asyncKeys[VK_CONTROL] & 0x80) f |= MK_CONTROL;
  return f;
}

// The window that takes a mouse message at a screen point: the capture window, else the deepest
// window under the point; a disabled child passes it to its parent, a disabled top-level window
// drops it.
HWND MouseTarget(POINT screen) {
  if (HWND c = GetCapture()) return c;
  HWND h = WindowFromPoint(screen);
  Lock lock(K().mutex);
  WindowRec* w = Find(h);
  // A disabled window takes no mouse input, nor do the windows inside it (a modal window's
  // owner and everything on it): a disabled child leaves it to its parent, a disabled top-level
  // window drops it.
  WindowRec* target = w;
  for (WindowRec* a = w; a; a = (a->style & WS_CHILD) ? Find(a->parent) : nullptr) {
    if (!(a->style & WS_DISABLED)) continue;
    if (!(a->style & WS_CHILD)) return nullptr;
    target = Find(a->parent);
  }
  return target ? target->handle : nullptr;
}

bool IsAltKey(UINT vk) { return vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU; }

// A key goes down or up: the key state first, then the message to the focus window. Alt, and the
// keys pressed or let go while Alt is held without Ctrl, are the system's keys (WM_SYSKEYDOWN,
// WM_SYSKEYUP; the context bit set while Alt is down): the menu bar and DefWindowProc take them,
// and they type no character. With Ctrl too (AltGr on many keyboards) they stay ordinary keys.
void PostKey(UINT vk, bool down, LPARAM extra) {
  bool alt = false;
  bool control = false;
  {
    Lock lock(K().mutex);
    BYTE* keys = K().asyncKeys;
    const auto set = [keys, down](UINT key) {
      if (down) keys[key & 0xFF] |= 0x81;
      else keys[key & 0xFF] &= static_cast<BYTE>(~0x80);
    };
    set(vk);
    if (vk == VK_LSHIFT || vk == VK_RSHIFT) set(VK_SHIFT);
    if (vk == VK_LCONTROL || vk == VK_RCONTROL) set(VK_CONTROL);
    if (vk == VK_LMENU || vk == VK_RMENU) set(VK_MENU);
    alt = (keys[VK_MENU] & 0x80) != 0;
    control = (keys[VK_CONTROL] & 0x80) != 0;
  }
  HWND target = KeyTarget();
  if (!target) return;
  const bool system = !control && (alt || IsAltKey(vk));
  LPARAM lParam = (down ? 1 : static_cast<LPARAM>(0xC0000001u)) | extra;
  if (system && alt) lParam |= static_cast<LPARAM>(KF_ALTDOWN) << 16;
  const UINT message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  PostInput(target, message, vk, lParam);
}

}  // namespace

void InjectKey(UINT vk, bool down) { PostKey(vk, down, 0); }

void InjectKeyWithoutText(UINT vk, bool down) { PostKey(vk, down, detail::kKeyWithoutText); }

void InjectKeyTakenAway(UINT vk) { PostKey(vk, false, detail::kKeyTakenAway); }

void InjectMouseWheel(int delta, int x, int y) {
  SetCursorPos(x, y);
  HWND target = KeyTarget();
  if (!target) return;
  const WPARAM wParam = (static_cast<WPARAM>(static_cast<std::uint16_t>(static_cast<short>(delta))) << 16) |
                        static_cast<WPARAM>(MouseKeyFlags());
  PostInput(target, WM_MOUSEWHEEL, wParam, MAKELPARAM(x, y));
}

void InjectKeyPress(UINT vk) {
  InjectKey(vk, true);
  InjectKey(vk, false);
}

void InjectChar(char16_t ch) {
  if (HWND target = KeyTarget()) PostInput(target, WM_CHAR, ch, 1);
}

void InjectMouseMove(int x, int y) {
  POINT p{x, y};
  SetCursorPos(x, y);
  HWND target = MouseTarget(p);
  if (!target) return;
  ScreenToClient(target, &p);
  PostInput(target, WM_MOUSEMOVE, MouseKeyFlags(), MAKELPARAM(p.x, p.y));
}

void InjectMouseButton(MouseButton button, bool down, int x, int y) {
  const UINT vk = button == MouseButton::Left ? VK_LBUTTON : VK_RBUTTON;
  {
    Lock lock(K().mutex);
    BYTE& s = K().asyncKeys[vk];
    if (down) s |= 0x81;
    else s &= static_cast<BYTE>(~0x80);
  }
  POINT p{x, y};
  SetCursorPos(x, y);
  HWND target = MouseTarget(p);
  if (!target) return;
  UINT message;
  if (button == MouseButton::Left) message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
  else message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
  if (down) {
    // A press activates its top-level window.
    HWND root = GetAncestor(target, GA_ROOT);
    if (root && GetActiveWindow() != root && IsWindowEnabled(root) &&
        !(GetWindowLong(root, GWL_EXSTYLE) & WS_EX_NOACTIVATE))
      SetActiveWindow(root);
    // A second press on the same window within the double-click time and distance is a
    // double click for classes that ask for it.
    Lock lock(K().mutex);
    std::uint64_t now = NowMs();
    bool dbl = K().lastDownWindow == target && !K().lastDownWasDouble &&
               now - K().lastDownTime <= GetDoubleClickTime() &&
               std::abs(K().lastDownPos.x - x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
               std::abs(K().lastDownPos.y - y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    WindowRec* w = Find(target);
    if (dbl && w && (w->cls->wc.style & CS_DBLCLKS)) {
      message = button == MouseButton::Left ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK;
      K().lastDownWasDouble = true;
    } else {
      K().lastDownWasDouble = false;
    }
    K().lastDownWindow = target;
    K().lastDownTime = now;
    K().lastDownPos = POINT{x, y};
  }
  // A left press or release on a scroll bar that a control draws in its frame goes to it as the
  // non-client message, with the part hit; other frame presses stay client messages.
  // The release after a press on a window's close box goes to that window, wherever it is.
  if (button == MouseButton::Left && !down) {
    HWND pressed;
    {
      Lock lock(K().mutex);
      pressed = K().closePressed;
    }
    if (pressed && GetWindowThreadProcessId(pressed, nullptr) == GetCurrentThreadId()) {
      const LRESULT hit = SendMessage(pressed, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
      PostInput(pressed, WM_NCLBUTTONUP, static_cast<WPARAM>(hit), MAKELPARAM(p.x, p.y));
      return;
    }
  }
  if (button == MouseButton::Left && GetWindowThreadProcessId(target, nullptr) == GetCurrentThreadId()) {
    RECT client{};
    GetClientRect(target, &client);
    POINT local = p;
    ScreenToClient(target, &local);
    if (!PtInRect(&client, local)) {
      const LRESULT hit = SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
      if (hit == HTVSCROLL || hit == HTHSCROLL || hit == HTMENU || hit == HTCLOSE) {
        PostInput(target, down ? WM_NCLBUTTONDOWN : WM_NCLBUTTONUP, static_cast<WPARAM>(hit), MAKELPARAM(p.x, p.y));
        return;
      }
    }
  }
  ScreenToClient(target, &p);
  PostInput(target, message, MouseKeyFlags(), MAKELPARAM(p.x, p.y));
}

void InjectTap(int x, int y) {
  InjectMouseButton(MouseButton::Left, true, x, y);
  InjectMouseButton(MouseButton::Left, false, x, y);
}

void ResetWindowSystem() {
  for (;;) {
    HWND h = nullptr;
    {
      Lock lock(K().mutex);
      for (HWND t : K().topLevel)
        if (WindowRec* w = Find(t); w && w->threadId == GetCurrentThreadId()) h = t;
    }
    if (!h) break;
    DestroyWindow(h);
  }
  Lock lock(K().mutex);
  DWORD me = GetCurrentThreadId();
  auto& timers = K().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const TimerRec& t) { return t.threadId == me; }), timers.end());
  ThreadQueue& q = CurrentQueue();
  q.posted.clear();
  q.quit = false;
  std::fill(std::begin(q.keyState), std::end(q.keyState), BYTE{0});
  std::fill(std::begin(K().asyncKeys), std::end(K().asyncKeys), BYTE{0});
  K().focus = K().active = K().capture = K().closePressed = nullptr;
  K().lastDownWindow = nullptr;
}

}  // namespace marvek::ui
