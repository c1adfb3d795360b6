// Mutexes: ownership within the process counted here, across processes through two lock files
// per name in the runtime folder (see Sync.h).

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/Clock.h"
#include "platform/core/Sync.h"
#include "platform/core/SyncObjects.h"
#include "platform/core/WaitDispatcher.h"
#include "platform/core/WinErrors.h"
#include "platform/core/system/SingleInstance.h"

namespace {

thread_local DWORD t_lastError = 0;

using marvek::detail::WaitableObject;

// The mutex of one name in this process, shared by all its handles here.
struct MutexState {
  std::string name;  // empty: a mutex without name
  std::string lockPath, ownerPath;
  int lockFd = -1;   // shared lock while any handle of this process is open
  int ownerFd = -1;  // exclusive lock while a thread of this process owns the mutex

  std::mutex mutex;
  std::condition_variable released;
  std::thread::id owner;     // none: not owned in this process
  unsigned recursion = 0;    // 0 with an owner: that thread is taking the file lock
  bool abandoned = false;    // an owning thread of this process ended without releasing

  ~MutexState();
};

struct MutexHandle : WaitableObject {
  std::shared_ptr<MutexState> state;
};

std::mutex g_namesMutex;
std::map<std::string, std::weak_ptr<MutexState>>& Names() {
  static auto* names = new std::map<std::string, std::weak_ptr<MutexState>>;
  return *names;
}

int Flock(int fd, int operation) {
  int r;
  do {
    r = ::flock(fd, operation);
  } while (r < 0 && errno == EINTR);
  return r;
}

bool SameFile(int fd, const std::string& path) {
  struct stat a {}, b {};
  return ::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

MutexState::~MutexState() {
  if (ownerFd >= 0) ::close(ownerFd);  // an owner's lock goes; its "held" byte stays: abandoned
  if (lockFd >= 0) {
    // The last handle anywhere: the files go. Taken exclusively, checked to be the named file.
    if (Flock(lockFd, LOCK_EX | LOCK_NB) == 0 && SameFile(lockFd, lockPath)) {
      ::unlink(ownerPath.c_str());
      ::unlink(lockPath.c_str());
    }
    ::close(lockFd);
  }
}

// Threads that own mutexes: when such a thread ends, its mutexes are abandoned.
struct OwnedByThread {
  std::vector<std::weak_ptr<MutexState>> owned;
  ~OwnedByThread() {
    for (auto& weak : owned) {
      auto state = weak.lock();
      if (!state) continue;
      std::lock_guard lock(state->mutex);
      if (state->owner != std::this_thread::get_id()) continue;
      state->owner = {};
      state->recursion = 0;
      state->abandoned = true;  // the process keeps the file lock; the next thread here takes it over
      state->released.notify_one();
    }
  }
};
thread_local OwnedByThread t_owned;

// A file name for a mutex name: letters, digits, ".", "-" and "_" as they are, other bytes of
// its UTF-8 form as "%XX".
std::string FileBase(const std::u16string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : marvek::Utf16ToUtf8(name)) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Opens the lock files of a name. `create` false: only when some process holds a handle.
// Sets the last error and returns null on failure.
std::shared_ptr<MutexState> OpenNamed(const std::u16string& name, bool create, bool& existed) {
  const std::string key = marvek::Utf16ToUtf8(name);
  std::lock_guard names(g_namesMutex);
  if (auto it = Names().find(key); it != Names().end()) {
    if (auto state = it->second.lock()) {
      existed = true;
      return state;
    }
  }
  const std::string folder = marvek::RuntimeFolder();
  if (folder.empty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const std::string base = FileBase(name);
  if (base.size() > 240) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return nullptr;
  }
  auto state = std::make_shared<MutexState>();
  state->name = key;
  state->lockPath = folder + "/" + base + ".mutex";
  state->ownerPath = folder + "/" + base + ".owner";
  for (int attempt = 0; attempt < 20; ++attempt) {
    const int fd = ::open(state->lockPath.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
    if (fd < 0) {
      SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
      return nullptr;
    }
    // Nobody else holds it when the exclusive lock is free.
    const bool alone = Flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (alone && !create) {
      if (SameFile(fd, state->lockPath)) {  // left by a process that died: clear it away
        ::unlink(state->ownerPath.c_str());
        ::unlink(state->lockPath.c_str());
      }
      ::close(fd);
      SetLastError(ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
    if (Flock(fd, LOCK_SH) != 0 || !SameFile(fd, state->lockPath)) {
      ::close(fd);  // removed by its last holder meanwhile: start again
      continue;
    }
    existed = !alone;
    state->lockFd = fd;
    state->ownerFd = ::open(state->ownerPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (state->ownerFd < 0) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    Names()[key] = state;
    return state;
  }
  SetLastError(ERROR_ACCESS_DENIED);
  return nullptr;
}

HANDLE NewHandle(std::shared_ptr<MutexState> state) {
  auto handle = std::make_shared<MutexHandle>();
  handle->kind = WaitableObject::Kind::Mutex;
  handle->state = std::move(state);
  return marvek::detail::AddHandle(std::move(handle));
}

// Takes the process-wide file lock of a named mutex within `timeoutMs`; reads and sets the
// "held" byte. True when taken; `abandoned` tells whether the byte was still set.
bool TakeFileLock(MutexState& s, DWORD timeoutMs, bool& abandoned) {
  if (timeoutMs == INFINITE) {
    if (Flock(s.ownerFd, LOCK_EX) != 0) return false;
  } else {
    marvek::Clock& clock = marvek::CurrentClock();
    const std::uint64_t deadline = clock.MonotonicMs() + timeoutMs;
    while (Flock(s.ownerFd, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK) return false;
      const std::uint64_t now = marvek::CurrentClock().MonotonicMs();
      if (now >= deadline) return false;
      marvek::detail::SleepOnClock(static_cast<std::uint32_t>(std::min<std::uint64_t>(10, deadline - now)));
    }
  }
  char held = 0;
  abandoned = ::pread(s.ownerFd, &held, 1, 0) == 1 && held == '1';
  const char mark = '1';
  if (::pwrite(s.ownerFd, &mark, 1, 0) != 1) {
    Flock(s.ownerFd, LOCK_UN);
    return false;
  }
  return true;
}

}  // namespace

namespace marvek::detail {

DWORD WaitForMutex(WaitableObject& object, DWORD timeoutMs) {
  MutexState& s = *static_cast<MutexHandle&>(object).state;
  const auto self = std::this_thread::get_id();
  std::unique_lock lock(s.mutex);
  if (s.owner == self && s.recursion > 0) {
    ++s.recursion;
    return WAIT_OBJECT_0;
  }
  // First the other threads of this process.
  auto free = [&] { return s.owner == std::thread::id(); };
  if (!free()) {
    if (timeoutMs == 0) return WAIT_TIMEOUT;
    if (timeoutMs == INFINITE) {
      s.released.wait(lock, free);
    } else if (!s.released.wait_for(lock, std::chrono::milliseconds(timeoutMs), free)) {
      return WAIT_TIMEOUT;
    }
  }
  s.owner = self;
  s.recursion = 0;
  bool abandoned = std::exchange(s.abandoned, false);
  if (!s.name.empty()) {
    // Then the other processes, without holding the lock of this process's state.
    lock.unlock();
    bool fileAbandoned = false;
    const bool taken = TakeFileLock(s, timeoutMs, fileAbandoned);
    lock.lock();
    if (!taken) {
      s.owner = {};
      s.abandoned = abandoned;
      s.released.notify_one();
      return timeoutMs == INFINITE ? WAIT_FAILED : WAIT_TIMEOUT;
    }
    abandoned = abandoned || fileAbandoned;
  }
  s.recursion = 1;
  t_owned.owned.push_back(static_cast<MutexHandle&>(object).state);
  std::erase_if(t_owned.owned, [](const std::weak_ptr<MutexState>& w) { return w.expired(); });
  return abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0;
}

}  // namespace marvek::detail

inline namespace marvek_platform {

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD error) { t_lastError = error; }

HANDLE CreateMutexW(void* security, BOOL initialOwner, LPCWSTR name) {
  if (security) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::shared_ptr<MutexState> state;
  bool existed = false;
  if (name && *name) {
    state = OpenNamed(name, true, existed);
    if (!state) return nullptr;
  } else {
    state = std::make_shared<MutexState>();
  }
  HANDLE handle = NewHandle(std::move(state));
  if (initialOwner && !existed) WaitForSingleObject(handle, INFINITE);
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

HANDLE OpenMutexW(DWORD, BOOL, LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  bool existed = false;
  std::shared_ptr<MutexState> state = OpenNamed(name, false, existed);
  if (!state) return nullptr;
  SetLastError(ERROR_SUCCESS);
  return NewHandle(std::move(state));
}

BOOL ReleaseMutex(HANDLE mutex) {
  auto object = marvek::detail::FromHandle(mutex);
  if (!object || object->kind != WaitableObject::Kind::Mutex) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  MutexState& s = *static_cast<MutexHandle&>(*object).state;
  std::lock_guard lock(s.mutex);
  if (s.owner != std::this_thread::get_id() || s.recursion == 0) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  if (--s.recursion > 0) return TRUE;
  if (!s.name.empty()) {
    const char mark = '0';
    [[maybe_unused]] const ssize_t written = ::pwrite(s.ownerFd, &mark, 1, 0);
    Flock(s.ownerFd, LOCK_UN);
  }
  s.owner = {};
  s.released.notify_one();
  return TRUE;
}

}  // inline namespace marvek_platform
