#pragma once
// Named threads with a waitable handle.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Sync.h"
#include "platform/core/WinTypes.h"

namespace marvek {

// A thread that runs `body` once. Its name shows in debuggers and trace lines (the system shows
// the first 15 bytes). Handle() is signalled when the body has returned, so the end of a thread
// can be waited for with WaitForSingleObject/WaitForMultipleObjects among other objects.
// The destructor joins: stop the thread (an event, a flag) before the Thread goes away.
class Thread {
 public:
  Thread() noexcept;
  Thread(std::string_view name, std::function<void()> body);
  ~Thread();
  Thread(Thread&& other) noexcept;
  Thread& operator=(Thread&& other) noexcept;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Waits for the body to return. Nothing when there is no thread or it was joined already.
  void Join();
  bool Joinable() const;

  // Signalled once the body has returned; nullptr for an empty Thread.
  HANDLE Handle() const;
  // The thread's id as GetCurrentThreadId() reports it inside the thread; 0 for an empty Thread.
  DWORD Id() const;
  const std::string& Name() const;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

// The calling thread's name: the one given to its Thread or to SetCurrentThreadName, else empty.
const std::string& CurrentThreadName();
// Names a thread that was not started by Thread (the main thread, a thread of a library).
void SetCurrentThreadName(std::string_view name);

}  // namespace marvek

inline namespace marvek_platform {

// A small number, unique within the process, for the calling thread (never 0).
DWORD GetCurrentThreadId();

}  // inline namespace marvek_platform
