/*
 * Runs a body on a std::thread and turns its end into a waitable object. The constructor puts that
 * object in the handle table before the thread starts; the new thread then adopts the id reserved
 * for it, names itself, runs the body and signals the object. Ids come from one process-wide
 * counter, drawn either here or by a foreign thread's first GetCurrentThreadId call, and stay in a
 * thread-local variable.
 */
#include "platform/core/Thread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "platform/core/SyncObjects.h"
#include "platform/core/ThreadPriority.h"

namespace marvek {

namespace {

std::atomic<DWORD> g_lastThreadId{0};

DWORD NextThreadId() {
  DWORD id;
  // When the counter wraps, the sum is 0; it is skipped because t_threadId uses 0 for "no id yet".
  do {
    id = g_lastThreadId.fetch_add(1) + 1;
  } while (id == 0);
  return id;
}

thread_local DWORD t_threadId = 0;
thread_local std::string t_threadName;

}  // namespace

struct Thread::State {
  std::string name;
  DWORD id = 0;
  std::shared_ptr<detail::WaitableObject> ended;
  HANDLE handle = nullptr;
  std::thread thread;
};

Thread::Thread() noexcept = default;

Thread::Thread(std::string_view name, std::function<void()> body) : m_state(std::make_unique<State>()) {
  State& state = *m_state;
  state.name = std::string(name);
  state.id = NextThreadId();
  state.ended = std::make_shared<detail::WaitableObject>();
  state.ended->kind = detail::WaitableObject::Kind::Thread;
  state.handle = detail::AddHandle(state.ended);
  // The closure holds its own copies and never refers to the Thread, which may be moved while the
  // body runs.
  state.thread = std::thread([name = state.name, id = state.id, ended = state.ended, body = std::move(body)] {
    t_threadId = id;
    SetCurrentThreadName(name);
    body();
    // The object is manual-reset by default, so later waits succeed too. Waiters can wake slightly
    // before the thread has exited; Join waits for the exit.
    detail::Signal(*ended);
  });
}

Thread::~Thread() {
  Join();
  if (m_state && m_state->handle != nullptr) CloseHandle(m_state->handle);
}

Thread::Thread(Thread&& other) noexcept = default;

Thread& Thread::operator=(Thread&& other) noexcept {
  if (this != &other) {
    // The destructor of `old` joins the previous thread and closes its handle, so assignment
    // blocks until that body returns.
    Thread old(std::move(*this));
    m_state = std::move(other.m_state);
  }
  return *this;
}

void Thread::Join() {
  if (m_state && m_state->thread.joinable()) m_state->thread.join();
}

bool Thread::Joinable() const { return m_state && m_state->thread.joinable(); }

HANDLE Thread::Handle() const { return m_state ? m_state->handle : nullptr; }

DWORD Thread::Id() const { return m_state ? m_state->id : 0; }

const std::string& Thread::Name() const {
  static const std::string empty;
  return m_state ? m_state->name : empty;
}

const std::string& CurrentThreadName() { return t_threadName; }

void SetCurrentThreadName(std::string_view name) {
  t_threadName = std::string(name);
  // The system keeps at most 15 bytes and the terminating zero.
  pthread_setname_np(pthread_self(), t_threadName.substr(0, 15).c_str());
}

bool LowerCurrentThreadPriority() {
  // On Linux a thread id names one thread to the priority calls.
  const id_t self = static_cast<id_t>(::syscall(SYS_gettid));
  // -1 is also a valid nice value, so only errno tells a failure apart.
  errno = 0;
  const int current = ::getpriority(PRIO_PROCESS, self);
  if (current == -1 && errno != 0) return false;
  return ::setpriority(PRIO_PROCESS, self, current + kBelowNormalNiceStep) == 0;
}

}  // namespace marvek

inline namespace marvek_platform {

DWORD GetCurrentThreadId() {
  if (marvek::t_threadId == 0) marvek::t_threadId = marvek::NextThreadId();
  return marvek::t_threadId;
}

}  // inline namespace marvek_platform
